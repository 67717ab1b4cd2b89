#pragma once

#include <bit>
#include <memory>

// One line of text. It owns its character block, which holds Capacity(Count) bytes: Count | 3 below
// 64 KB, so an empty line still owns three; the text is not NUL-terminated and may hold any byte.
//
// Every change of the characters goes through InsertChars, EraseChars or CharsChanged, which keep
// the tab hint: where the first tab is, so that columns left of it need no walk from the start.
class ETextLine {
  public:
    int Count = 0;
    std::unique_ptr<char[]> Chars;
    unsigned short EndState = 0; // highlighter state at the end of the line

    // count characters copied from text, or count blanks when text is null.
    ETextLine(int count, const char *text);
    // Takes over a filled block of count characters that holds at least Capacity(count) bytes.
    static std::unique_ptr<ETextLine> Adopt(std::unique_ptr<char[]> chars, int count);

    // Reallocates the block to Capacity(count) bytes keeping the characters that fit. Called while
    // Count still describes the old block; the caller sets Count afterwards. Running out of memory
    // is fatal, so this always gives 1.
    int Allocate(int count);

    // count characters of text (blanks when null, which must not point into this line) at ofs.
    void InsertChars(int ofs, int count, const char *text);
    // Removes count characters at ofs; both must lie in the line.
    void EraseChars(int ofs, int count);
    // To be called after characters were written in place.
    void CharsChanged() { TabHint = kUnknown; }

    // The offset of the first tab; Count when the line has none.
    int FirstTab() const;

    // A long line gets room for up to a sixteenth more, so that typing into it does not copy the
    // whole line every fourth character.
    static int Capacity(int count) {
        return count < kLongLine ? count | 3 : count | int(std::bit_floor(unsigned(count)) / 16 - 1);
    }
    static constexpr int kLongLine = 65536;

  private:
    ETextLine() = default;
    static constexpr int kUnknown = -1;
    // The first tab's offset, INT_MAX for none, kUnknown until asked after a change it cannot follow.
    mutable int TabHint = kUnknown;
};
