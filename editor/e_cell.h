#pragma once

#include <cstdint>

// One screen cell: a Unicode character and the PC attribute byte (foreground in the low four bits,
// background in the high four; 1 blue, 2 green, 4 red, 8 bright). Front ends convert when they talk
// to a terminal or a window.
using TAttr = std::uint8_t;

struct TCell {
    char32_t Ch = U' ';
    TAttr Attr = 0x07;

    friend bool operator==(const TCell &, const TCell &) = default;
};

// A row of a view's cells, as the drawing code fills it.
using PCell = TCell *;

// The glyph that shows a text byte: code page 437, control bytes included, so no control
// character ever reaches a cell. Inline: every drawn byte passes through it.
extern const char32_t Cp437Glyphs[256];
inline char32_t Cp437Glyph(unsigned char byte) {
    return Cp437Glyphs[byte];
}
// The line-drawing character at index 0 to 20 as both front ends hold it: the code page 437 box
// characters (corners, lines, tees, cross, arrows, dot, diamond, scroll-bar thumb and track).
char32_t Cp437DrawChar(int index);

// Row writers. The clipped ones take the row and its width: only columns 0 .. width - 1 are written;
// a negative x skips the first -x source items.
void PutCharCells(PCell cells, int x, int width, char32_t ch, TAttr attr, int count);
void PutTextCells(PCell cells, int x, int width, const char *text, TAttr attr, int count);
void PutStringCells(PCell cells, int x, int width, const char *string, TAttr attr, int max);
// "&" marks the next character as the hot key (shown in hotAttr); "&&" shows one "&" in hotAttr.
// max counts shown characters.
void PutHotStringCells(PCell cells, int x, int width, const char *string, TAttr attr, TAttr hotAttr, int max);
void SetCellAttrs(PCell cells, int x, int width, TAttr attr, int count);
// Keeps each cell's foreground and ORs attr into it.
void SetCellBackground(PCell cells, int x, int width, TAttr attr, int count);
// Unclipped: count cells from the start of the row.
void FillCells(PCell cells, char32_t ch, TAttr attr, int count);
// Characters of text that are not "&" (so "&&" counts as none).
int HotTextLength(const char *text);
