#pragma once

#include <bit>
#include <cstddef>
#include <memory>

class ELineCarver;
class ETabIndex;

// The characters of a line: the pointer to its block. The line that holds it owns the block (or
// shares the chunk of the file it was loaded from), so this is only read through.
class ELineChars {
  public:
    char *get() const { return P; }
    char &operator[](std::size_t i) const { return P[i]; }
    explicit operator bool() const { return P != nullptr; }

  private:
    friend class ETextLine;
    friend class ELineCarver;
    friend struct LineStoreAccess;
    char *P = nullptr;
};

// One line of text. It owns its character block, which holds Capacity(Count) bytes: Count | 3 below
// 64 KB, so an empty line still owns three; the text is not NUL-terminated and may hold any byte. A
// line read from a file may instead live, with its characters, in large chunks shared by many lines
// (ELineCarver): its characters then have a place of their own size in a chunk of characters. A
// change that leaves them no longer keeps them in that place, and the line may grow back into what
// it gave up there; a longer one takes a new place, so the chunks hold little beyond the text; a
// chunk is freed with the last line that uses it, and chunks that changes have left mostly unused
// are emptied into new ones (compaction).
//
// How long a pointer into a line's characters reads that line's text: until the next change of
// any line (its deletion included) ends. While a change runs only the changed line's characters
// move; as it ends, a compaction may move every other line's and give back the chunks it emptied.
// So one change may take its text from another line (InsertChars copies it before anything else
// moves), but a caller that makes a change and then uses text it read from a line before it
// copies that text first. Each change below ends with the compaction it called for, and none
// starts one halfway; a new one must do the same (CompactIfDue in e_line.cpp).
//
// Every change of the characters goes through InsertChars, EraseChars, ReplaceChars or
// CharsChanged, which keep the tab hint: where the first tab is, so that columns left of it need no
// walk from the start. A long line with tabs also gets known columns inside it (ETabIndex), and a
// long highlighted line the highlighter's marks (e_hilit_marks.h), each held in a table beside the
// records, kept by the same four and dropped with the line.
class ETextLine {
  public:
    int Count = 0;
    unsigned short EndState = 0; // highlighter state at the end of the line

  private:
    friend class ELineCarver;
    // kIndexed: the line has an entry in the table of tab indexes. Set while asked for a column,
    // so the byte is mutable. kRoom: the bytes right after the place of carved characters are
    // unused and the line's to grow into (e_line.cpp).
    enum : unsigned char { kOwnChars = 1, kCarvedChars = 2, kIndexed = 4, kRoom = 8 };
    mutable unsigned char Where = kOwnChars;
    // The first tab's offset when below kFarTab; kFarTab: no tab before that offset; kNoTab: none
    // at all; kUnknownTab until asked after a change it cannot follow. One byte, so that the record
    // of a line stays 16 bytes.
    enum : unsigned char { kFarTab = 253, kNoTab = 254, kUnknownTab = 255 };
    mutable unsigned char TabHint = kUnknownTab;

  public:
    ELineChars Chars;

    // count characters copied from text, or count blanks when text is null.
    ETextLine(int count, const char *text);
    ~ETextLine();
    ETextLine(const ETextLine &) = delete;
    ETextLine &operator=(const ETextLine &) = delete;
    // Takes over a filled block of count characters that holds at least Capacity(count) bytes.
    static std::unique_ptr<ETextLine> Adopt(std::unique_ptr<char[]> chars, int count);

    // Makes room for count characters keeping those that fit: the block becomes Capacity(count)
    // bytes, or a line in a chunk keeps its place when it does not grow past what it gave up there
    // before. Called while Count still describes the old block; the caller sets Count afterwards.
    // Running out of memory is fatal, so this always gives 1.
    int Allocate(int count);

    // count characters of text (blanks when null, which must not point into this line) at ofs.
    void InsertChars(int ofs, int count, const char *text);
    // Removes count characters at ofs; both must lie in the line.
    void EraseChars(int ofs, int count);
    // The count characters at ofs (which lie in the line) become the newCount characters of text
    // (which must not point into this line). Text no longer than what it replaces is written where
    // the line is, so a line in a chunk keeps its place, as it does when longer text fits in what
    // the line gave up there before; other longer text moves the line at most once.
    void ReplaceChars(int ofs, int count, const char *text, int newCount);
    // To be called after characters were written in place, or moved without either of the above.
    void CharsChanged();
    // To be called after the count characters at ofs were overwritten in place.
    void CharsChanged(int ofs, int count);

    // The offset of the first tab; Count when the line has none.
    int FirstTab() const;

    // With tabs expanded to the next multiple of tabSize: the column at which the character at
    // offset starts (one column for each offset past the end), and the offset of the character that
    // covers column (Count + the columns past the width for a column at or past it; a column
    // inside a tab gives the tab).
    int ColumnOf(int offset, int tabSize) const;
    int OffsetOf(int column, int tabSize) const;
    // From this count of characters on a line with tabs keeps known columns inside it.
    static constexpr int kIndexedLine = 8192;

    // A long line gets room for up to a sixteenth more, so that typing into it does not copy the
    // whole line every fourth character.
    static int Capacity(int count) {
        return count < kLongLine ? count | 3 : count | int(std::bit_floor(unsigned(count)) / 16 - 1);
    }
    static constexpr int kLongLine = 65536;

    // A carved line goes back to its chunk, any other to the heap.
    static void *operator new(std::size_t size);
    static void *operator new(std::size_t, void *where) { return where; }
    static void operator delete(void *p);
    static void operator delete(void *, void *) {}

  private:
    friend struct LineStoreAccess;
    ETextLine() = default;
    void FreeChars();
    // Unused bytes after the first at of the line's place, room of them, or none.
    void SetRoom(std::size_t at, std::size_t room);
    // The hint for a first tab at offset at (INT_MAX for none).
    static unsigned char TabHintFor(int at);
    // The first tab at or after from, below to; to when there is none.
    int TabFrom(int from, int to) const;
    // The line's tab index for tabSize, made when there is none or it was made for another size.
    ETabIndex &TabIndex(int tabSize) const;
    // Brings the tab index, if any, in step after oldCount characters at ofs became newCount.
    void IndexReplaced(int ofs, int oldCount, int newCount);
    void DropTabIndex() const;
};

// Blocks of line characters on the C heap, so that a block built while reading can grow in place.
char *NewLineBlock(std::size_t n);
char *GrowLineBlock(char *block, std::size_t n);
// As GrowLineBlock, but null (the block unchanged) when the memory is not there.
char *TryGrowLineBlock(char *block, std::size_t n);
void FreeLineBlock(char *block);

// Makes the records and characters of loaded lines from large chunks in place of two heap blocks
// a line: chunks of records and chunks of characters, each freed when no line uses it any more.
// The chunks are the program's, shared by every load, so a line may outlive its carver and the
// buffer that loaded it.
class ELineCarver {
  public:
    ELineCarver() = default;
    ELineCarver(const ELineCarver &) = delete;
    ELineCarver &operator=(const ELineCarver &) = delete;

    // A line holding a copy of count bytes of text; null when the memory is not there, since a
    // file may be larger than memory and must not end the editor.
    ETextLine *Copy(const char *text, int count);
    // A line that takes over block (from NewLineBlock or GrowLineBlock) of count characters; null
    // (the block still the caller's) when the memory is not there.
    ETextLine *Adopt(char *block, int count);

    static constexpr std::size_t kChunkSize = std::size_t(1) << 20;
    // Longer lines get a block of their own, so that chunks stay small and fill well.
    static constexpr int kLongestCarved = int(kChunkSize / 16);
};

// Chunks that no line uses any more are kept, a few, to be filled again; this gives them back to
// the system. Called before a view is drawn.
void ReleaseRetiredLineChunks();

// For the tests: compaction at the end of every change that gives up a place, moving every line
// it can, the chunk being filled included from the next one on. A pointer into a line's text kept
// past a change then reads moved text, which the sanitizer build reports.
void CompactLinesAtEveryRelease(bool on);

// What the chunks hold, for the tests and benchmarks: Chunks of characters, of which Used counts
// the bytes taken, Live the bytes that lines use; Records, the chunks of line records; Retired
// chunks are the unused ones kept to be filled again until ReleaseRetiredLineChunks.
struct ELineStoreFigures {
    std::size_t Chunks = 0, Used = 0, Live = 0, Retired = 0, Records = 0;
    // Every byte the store holds from the system.
    std::size_t Mapped() const { return (Chunks + Records + Retired) * ELineCarver::kChunkSize; }
};
ELineStoreFigures LineStoreFigures();
