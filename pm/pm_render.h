#pragma once

// Drawing a view's cells with Pango: a monospace font whose cell size the setting WindowFont
// ("WxH") can choose, the PC attribute colours on a 16-colour palette, and a run of cells of the
// same attribute drawn at once. Used by the window thread (and by tests on their own thread):
// one CellFont per thread that draws.

#include <cairo.h>
#include <pango/pango.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/e_cell.h"

// The cell sizes, in pixels, that a WindowFont may ask for.
constexpr int kMinCellPixels = 4;
constexpr int kMaxCellPixels = 64;

// Owns the font description, a Pango context, one layout and the glyph of each character met so
// far (found by Pango once, with fallback fonts, then drawn by cairo at fixed cell positions).
class CellFont {
  public:
    // windowFont is "WxH" or empty; a text that does not read so, or a size outside 4..64, gives
    // the default font.
    explicit CellFont(const std::string &windowFont);
    ~CellFont();
    CellFont(const CellFont &) = delete;
    CellFont &operator=(const CellFont &) = delete;

    int CellWidth = 8, CellHeight = 16;
    int Ascent = 12;
    PangoLayout *Layout = nullptr;

    struct Glyph {
        cairo_scaled_font_t *Font = nullptr; // none: a blank, or a character without a glyph
        unsigned long Index = 0;
    };
    const Glyph &GlyphOf(char32_t ch);

  private:
    std::unordered_map<char32_t, Glyph> Glyphs;
    std::vector<PangoFont *> Fonts; // held for their scaled fonts
    void Use(int pixelSize);
    PangoContext *Context = nullptr;
    PangoFontDescription *Description = nullptr;
};

// The RGB of palette entry 0 to 15 in PC order (1 blue, 2 green, 4 red, 8 bright).
unsigned PaletteRgb(int index);

// Cells row by row, stride cells apart; drawn at the surface origin. Character 0 is a blank.
void RenderCells(cairo_t *cr, CellFont &font, const TCell *cells, int stride, int columns, int rows);
// The caret over cell (x, y), given as it is drawn there: start and end are percent of the cell
// height from its top.
void RenderCaret(cairo_t *cr, CellFont &font, TCell cell, int x, int y, int start, int end);
