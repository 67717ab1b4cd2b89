#pragma once

// The cells the editor wants on the terminal, and what the terminal shows now. Writes go to the
// shadow only (clipped to the screen, so no write can ever land outside it); Diff gives the bytes
// that bring the terminal up to date: cursor moves, SGR colours converted from the PC order, the
// glyphs as UTF-8, then the cursor's place, visibility and shape.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/e_cell.h"

// ANSI colour number of a PC colour (1 blue, 2 green, 4 red become 4, 2, 1).
constexpr int AnsiColor(int pc) {
    return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}
// The SGR sequence of a PC attribute: bright colours as 90-97 and 100-107.
std::string SgrOf(TAttr attr);
// The glyph as the terminal gets it: control characters, surrogates and characters that do not
// take exactly one cell become "?", so a cell never moves the terminal's cursor by other than one.
char32_t SafeGlyph(char32_t ch);
void AppendUtf8(std::string &out, char32_t ch);

class ShadowScreen {
  public:
    static constexpr int kMaxWidth = 2000;
    static constexpr int kMaxHeight = 1000;

    ShadowScreen(int width = 80, int height = 25);

    // Sizes are clamped into 1 .. kMax*. The content is kept where it overlaps; the terminal is
    // then written in full.
    void Resize(int width, int height);
    int Width() const { return W; }
    int Height() const { return H; }

    // Rectangles in screen cells; cells hold w * h cells row after row. Parts outside the screen
    // are left out.
    void WriteBox(int x, int y, int w, int h, const TCell *cells);
    void WriteLineRepeat(int x, int y, int w, int h, const TCell *row); // one row of w, h times
    void FillBox(int x, int y, int w, int h, TCell cell);
    void ReadBox(int x, int y, int w, int h, TCell *cells) const; // outside: blanks in 0x07
    // way 0 up, 1 down, 2 left, 3 right by n; the uncovered cells become blanks in attr.
    void ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n);
    TCell At(int x, int y) const;
    // Changes whenever row y is written or the screen resized, so a writer that remembers it
    // knows whether the row still holds what it wrote. 0 outside the screen.
    std::uint64_t RowWritten(int y) const { return y >= 0 && y < H ? Written[std::size_t(y)] : 0; }

    void SetCursor(int x, int y); // clamped to the screen
    int CursorX() const { return CurX; }
    int CursorY() const { return CurY; }
    void SetCursorVisible(bool visible) { CurVisible = visible; }
    bool CursorVisible() const { return CurVisible; }
    // Start and end in percent of the cell height: a tall cursor is a block, a low one a line.
    void SetCursorShape(int start, int end);
    void UseCursorStyles(bool use) { Styles = use; } // DECSCUSR; the linux console has none

    // The terminal's content is unknown (a new screen, a resize, a resume): Diff writes it all.
    void Invalidate();
    // The bytes, valid until the next call: the buffer is kept from frame to frame.
    const std::string &Diff();

  private:
    // A cell as one number, so that rows compare and move as plain memory.
    using Packed = std::uint64_t;
    static Packed Pack(TCell c) {
        // The cell's own bytes with its padding masked off, where that is the same number.
        if constexpr (std::endian::native == std::endian::little && sizeof(TCell) == sizeof(Packed) &&
                      offsetof(TCell, Attr) == 4) {
            Packed p;
            std::memcpy(&p, &c, sizeof p);
            return p & 0xFF'FFFF'FFFF;
        } else {
            return Packed(c.Ch) | Packed(c.Attr) << 32;
        }
    }
    static TCell Unpack(Packed p) { return TCell{char32_t(p & 0xFFFFFFFF), TAttr(p >> 32)}; }
    static char32_t ChOf(Packed p) { return char32_t(p & 0xFFFFFFFF); }
    static int AttrOf(Packed p) { return int(p >> 32); }

    std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(W) + std::size_t(x); }
    void MoveTo(std::string &out, int x, int y);
    void TouchRows(int y, int h) { // rows y .. y + h - 1, clipped to the screen
        int y0 = std::clamp(y, 0, H), y1 = std::clamp(y + std::max(0, h), y0, H);
        std::fill(Dirty.begin() + y0, Dirty.begin() + y1, char(1));
        std::fill(Written.begin() + y0, Written.begin() + y1, ++Writes);
    }

    int W = 0, H = 0;
    std::vector<Packed> Cells;          // wanted
    std::vector<Packed> Shown;          // on the terminal (unless Full)
    std::string Out;                    // the last Diff
    std::vector<char> Dirty;            // rows written since the last Diff; the others show what they hold
    std::vector<std::uint64_t> Written; // per row, the number of the write that touched it last
    std::uint64_t Writes = 0;
    bool Full = true;

    int CurX = 0, CurY = 0;
    bool CurVisible = true;
    int Shape = 1; // DECSCUSR number
    bool Styles = true;

    // What the terminal has; -1 unknown.
    int TermX = -1, TermY = -1;
    int TermAttr = -1;
    int TermVisible = -1;
    int TermShape = -1;
};
