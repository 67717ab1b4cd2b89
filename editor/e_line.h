#pragma once

#include <memory>

// One line of text. It owns its character block, which holds (Count | 3) bytes, so an empty line
// still owns three; the text is not NUL-terminated and may hold any byte.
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

    static int Capacity(int count) { return count | 3; }

  private:
    ETextLine() = default;
};
