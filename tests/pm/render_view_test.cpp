// The cell renderer into an image surface, checked by the colours of pixels at cell positions,
// and a view's cell operations on the editor's side (no window is needed for them).

#include <gtest/gtest.h>

#include "pm/pm_peer.h"
#include "pm/pm_render.h"
#include "views/gui.h"

namespace {

// Flushing first makes drawing done through cairo visible in the raw data. The row is found by the
// surface's stride, which can be more than four bytes per pixel. The mask drops the unused top
// byte of an RGB24 pixel so that the result compares with 0xRRGGBB values.
unsigned PixelAt(cairo_surface_t *s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char *row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t *>(row)[x] & 0xFFFFFF;
}

// Whether any pixel of the cell comes near the colour (glyph edges are smoothed).
bool CellHas(cairo_surface_t *s, const CellFont &f, int cx, int cy, unsigned rgb) {
    // Two colours count as near when each 8-bit channel differs by at most 0x40. For example,
    // 0xF0F0F0 against 0xFFFFFF differs by 0x0F per channel and passes, while 0x808080 differs by
    // 0x7F and fails.
    auto near = [](unsigned a, unsigned b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 0x40) return false;
        return true;
    };
    // Scans the cell whose top-left pixel is (cx * CellWidth, cy * CellHeight) and stops at the
    // first near pixel.
    for (int y = 0; y < f.CellHeight; y++)
        for (int x = 0; x < f.CellWidth; x++)
            if (near(PixelAt(s, cx * f.CellWidth + x, cy * f.CellHeight + y), rgb)) return true;
    return false;
}

// Attributes take the text colour from the low nibble and the background from the high one, as the
// checks show: 0x1F gives PaletteRgb(15) on PaletteRgb(1), 0x40 a PaletteRgb(4) background, and
// 0x0E PaletteRgb(14) on PaletteRgb(0).
TEST(PmRender, CellsShowTheirAttributeColours) {
    // The empty size gives the standard cell, which the font test below also expects for every
    // size it ignores.
    CellFont font("");
    constexpr int kCols = 6, kRows = 2;
    // Every cell is assigned below, so no default value of TCell is relied on.
    TCell cells[kRows][kCols];
    // Row 0: "AB" white on blue, then a blank on red, then "x" yellow on black; row 1 a full block
    // (0xDB in code page 437) bright green, and character 0 shown as a blank.
    const TAttr whiteOnBlue = 0x1F, onRed = 0x40, yellow = 0x0E, green = 0x0A;
    cells[0][0] = {U'A', whiteOnBlue};
    cells[0][1] = {U'B', whiteOnBlue};
    cells[0][2] = {U' ', onRed};
    cells[0][3] = {U'x', yellow};
    cells[0][4] = {U' ', 0x07};
    cells[0][5] = {0, 0x70};
    cells[1][0] = {Cp437Glyph(0xDB), green};
    for (int x = 1; x < kCols; x++)
        cells[1][x] = {U' ', 0x07};
    // The surface is exactly kCols by kRows cells, so a cell's pixels are found by multiplying by
    // the cell size.
    cairo_surface_t *s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCols * font.CellWidth, kRows * font.CellHeight);
    cairo_t *cr = cairo_create(s);
    RenderCells(cr, font, &cells[0][0], kCols, kCols, kRows);
    // The context is gone before any pixel is read; PixelAt's flush makes the surface data
    // current.
    cairo_destroy(cr);

    EXPECT_EQ(PixelAt(s, 0, 0), PaletteRgb(1)) << "blue background at the cell's corner";
    EXPECT_TRUE(CellHas(s, font, 0, 0, PaletteRgb(15))) << "white glyph pixels in A";
    // The pixel at x = 2 * CellWidth + 1, y = 1 lies inside the blank cell at column 2.
    EXPECT_EQ(PixelAt(s, 2 * font.CellWidth + 1, 1), PaletteRgb(4)) << "red background";
    // The blank must show no white, so a space draws only its background.
    EXPECT_FALSE(CellHas(s, font, 2, 0, PaletteRgb(15)));
    EXPECT_TRUE(CellHas(s, font, 3, 0, PaletteRgb(14))) << "yellow x";
    // This is the corner of cell 3, where attribute 0x0E has background 0.
    EXPECT_EQ(PixelAt(s, 3 * font.CellWidth, 0), PaletteRgb(0));
    // The cell's attribute 0x70 has foreground 0, so any black pixel would mean that character 0
    // drew something.
    EXPECT_FALSE(CellHas(s, font, 5, 0, PaletteRgb(0))) << "character 0 is a blank on light gray";
    // The sample is the centre of cell (0, 1); the block must paint it in bright green 10, taken
    // from attribute 0x0A.
    EXPECT_EQ(PixelAt(s, font.CellWidth / 2, font.CellHeight + font.CellHeight / 2), PaletteRgb(10))
        << "the block glyph fills its cell";
    cairo_surface_destroy(s);
}

// With the numbers 50 and 100, the test expects the top pixel row untouched and the bottom row
// white. With 0 and 100, the next test expects the top-left pixel covered as well.
TEST(PmRender, CaretShapeCoversItsPartOfTheCell) {
    CellFont font("");
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, font.CellWidth, font.CellHeight);
    cairo_t *cr = cairo_create(s);
    // The cell starts black, so an untouched pixel reads 0.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    RenderCaret(cr, font, TCell{U' ', 0x0F}, 0, 0, 50, 100);
    cairo_destroy(cr);
    EXPECT_EQ(PixelAt(s, 0, 0), 0u) << "the upper half stays";
    EXPECT_EQ(PixelAt(s, 0, font.CellHeight - 1), 0xFFFFFFu) << "the lower half is the caret";
    cairo_surface_destroy(s);
}

// The overtype caret covers the whole cell: its character must still show, inverted.
TEST(PmRender, TheCaretShowsTheCharacterItCoversInverted) {
    CellFont font("");
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, font.CellWidth, font.CellHeight);
    cairo_t *cr = cairo_create(s);
    const TCell cell{U'M', 0x1F}; // white on blue
    RenderCells(cr, font, &cell, 1, 1, 1);
    // The caret is drawn on the same context after the cell is finished, so it paints over the
    // glyph and must draw the glyph again in swapped colours.
    RenderCaret(cr, font, cell, 0, 0, 0, 100);
    cairo_destroy(cr);
    EXPECT_EQ(PixelAt(s, 0, 0), PaletteRgb(15)) << "the background takes the text's colour";
    EXPECT_TRUE(CellHas(s, font, 0, 0, PaletteRgb(1))) << "the M drawn in the background's colour";
    cairo_surface_destroy(s);
}

TEST(PmRender, WindowFontPicksTheClosestCell) {
    CellFont standard("");
    CellFont small("6x10");
    // For 6x10 the summed distance may be at most 3: a 7x12 cell gives 1 + 2 = 3 and passes, while
    // 8x12 gives 4 and fails.
    EXPECT_LE(std::abs(small.CellWidth - 6) + std::abs(small.CellHeight - 10), 3)
        << small.CellWidth << "x" << small.CellHeight;
    CellFont big("16x32");
    EXPECT_GT(big.CellHeight, standard.CellHeight);
    // Zero, negative, too small and too large sizes, a missing second number, letters, and
    // trailing text must all leave the standard size.
    for (const char *ignored : {"0x0", "-5x10", "3x10", "65x20", "10", "axb", "10x20x"}) {
        CellFont f(ignored);
        EXPECT_EQ(f.CellWidth, standard.CellWidth) << ignored;
        EXPECT_EQ(f.CellHeight, standard.CellHeight) << ignored;
    }
}

// A view without a frame: its cells, caret and bars, as the editor thread works them.
TEST(PmView, CellOperationsKeepToTheView) {
    // The view has no frame and an 80 by 25 grid; its Peer holds the cells and the caret that the
    // checks read.
    GView view(nullptr, 80, 25);
    TCell row[81];
    for (TCell &c : row)
        c = {U'z', 0x1E};
    // WriteBox(x, y, w, h, cells) needs x >= 0, w and h not negative, x + w <= 80 and y + h <= 25.
    // Here 0 + 80 = 80 and 24 + 1 = 25 fit, while 1 + 80 = 81 gives -1.
    EXPECT_EQ(view.WriteBox(0, 24, 80, 1, row), 0) << "x + w = Width, y + h = Height";
    EXPECT_EQ(view.WriteBox(1, 24, 80, 1, row), -1) << "one column more";
    EXPECT_EQ(view.WriteBox(0, 24, 80, 2, row), -1) << "one row more";
    EXPECT_EQ(view.WriteBox(5, 5, -3, 1, row), -1) << "a negative width";
    EXPECT_EQ(view.WriteBox(5, 5, 1, -3, row), -1) << "a negative height";
    EXPECT_EQ(view.WriteBox(-1, 0, 1, 1, row), -1);
    EXPECT_EQ(view.WriteLineRepeat(0, 0, 10, 25, row), 0);
    // The first argument picks the direction, as the scrolling test shows: 0 is up and 3 is right.
    // A count of 30 rows, more than the 25 in the box, is still accepted, and 7 names no
    // direction.
    EXPECT_EQ(view.ScrollBox(0, 0, 0, 80, 25, 0x07, 30), 0) << "more than the box: all blank";
    EXPECT_EQ(view.ScrollBox(7, 0, 0, 80, 25, 0x07, 1), -1) << "no such way";

    // The caret is clamped into the grid: -5 becomes column 0 and 1000 becomes the last row, 24.
    EXPECT_EQ(view.SetCaret(-5, 1000), 1);
    EXPECT_EQ(view.Peer->CaretX, 0);
    EXPECT_EQ(view.Peer->CaretY, 24);

    int w = 0, h = 0;
    view.QueryGridSize(&w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 25);
    // A null pointer for a size the caller does not want is accepted.
    view.QueryGridSize(nullptr, &h);

    // A scroll setter returns 1 when its three values equal the stored ones and 0 when any of them
    // changes. With no frame there is no bar, yet the repeated call shows that the new values are
    // still stored.
    EXPECT_EQ(view.SetVScroll(0, 0, 0), 1) << "the stored values start at 0: nothing to do";
    EXPECT_EQ(view.SetVScroll(10, 25, 100), 0) << "no frame for the bar";
    EXPECT_EQ(view.SetVScroll(10, 25, 100), 1) << "the same values again";
    EXPECT_EQ(view.SetHScroll(10, 25, 100), 0) << "the horizontal bar keeps numbers of its own";
    EXPECT_EQ(view.SetHScroll(10, 25, 100), 1);
    EXPECT_EQ(view.SetVScroll(10, 25, 101), 0) << "a new total alone";
    EXPECT_EQ(view.SetVScroll(10, 25, 101), 1);
    EXPECT_EQ(view.GrowHeight(2), -1) << "not in a frame";
}

TEST(PmView, ScrollingMovesCells) {
    GView view(nullptr, 4, 3);
    TCell cells[12];
    // The grid is filled row by row: row 0 is abcd, row 1 efgh, row 2 ijkl.
    for (int i = 0; i < 12; i++)
        cells[i] = {char32_t(U'a' + i), 0x07};
    ASSERT_EQ(view.WriteBox(0, 0, 4, 3, cells), 0);
    auto at = [&](int x, int y) { return view.Peer->CellAt(x, y)->Ch; };
    // One row up: efgh moves to row 0, and the freed bottom row gets character 0 with the given
    // attribute 0x17.
    ASSERT_EQ(view.ScrollBox(0, 0, 0, 4, 3, 0x17, 1), 0); // up
    EXPECT_EQ(at(0, 0), U'e');
    EXPECT_EQ(at(0, 2), 0u);
    EXPECT_EQ(view.Peer->CellAt(0, 2)->Attr, 0x17);
    // The box is x 1, y 0, width 3, height 1, and row 0 is now e f g h. Its columns 1 to 3 move
    // right by one and become blank, f, g; h drops out and column 0 keeps e.
    ASSERT_EQ(view.ScrollBox(3, 1, 0, 3, 1, 0x07, 1), 0); // right, inside a part of row 0
    EXPECT_EQ(at(0, 0), U'e');
    EXPECT_EQ(at(1, 0), 0u);
    EXPECT_EQ(at(2, 0), U'f');
    EXPECT_EQ(at(3, 0), U'g');
}

} // namespace
