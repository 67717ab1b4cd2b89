/*
 * Checks the cell writers against a row of known width. Each writer clips its source to the row on
 * both sides, control bytes become printable glyphs, '&' in hot strings gives the next character
 * the hot attribute, and the attribute setters change attributes but leave characters alone. Every
 * case writes into a fresh row pre-filled with '.', so any cell a writer should not touch still
 * shows as '.'.
 */
#include "editor/e_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row of width cells pre-filled with '.' in attribute 0x01, so untouched cells show.
struct Row {
    std::vector<TCell> cells;
    explicit Row(int width) : cells(width, TCell{U'.', 0x01}) {}
    PCell data() { return cells.data(); }
    int width() const { return int(cells.size()); }
    // Characters outside ASCII show as '?', so a glyph cannot pass for a written letter when the
    // text is compared.
    std::string Text() const {
        std::string s;
        for (const TCell &c : cells)
            s += c.Ch < 0x80 ? char(c.Ch) : '?';
        return s;
    }
    // One hex digit per cell, taken from the low nibble of the attribute: cells written with 0x07
    // read '7', hot ones with 0x0E read 'E', and untouched ones read '1'.
    std::string Attrs() const {
        std::string s;
        for (const TCell &c : cells)
            s += "0123456789ABCDEF"[c.Attr & 0x0F];
        return s;
    }
};

} // namespace

TEST(Cells, ClippedWriters) {
    struct Case {
        const char *what;
        int width, x;
        const char *text;
        int count;
        const char *expect;
    } cases[] = {
        {"negative x skips the source", 3, -2, "abcdef", 6, "cde"},
        {"right edge clips", 5, 3, "abcdef", 6, "...ab"},
        {"x at the width writes nothing", 4, 4, "abc", 3, "...."},
        {"count 0 writes nothing", 4, 0, "abc", 0, "...."},
        {"fully left of the row", 4, -5, "abc", 3, "...."},
        {"inside", 6, 1, "abc", 3, ".abc.."},
    };
    // Both text writers must clip the same way. In the first case x = -2 skips "ab", so "cde"
    // fills the 3 cells.
    for (const Case &c : cases) {
        Row r(c.width);
        PutTextCells(r.data(), c.x, c.width, c.text, 0x07, c.count);
        EXPECT_EQ(r.Text(), c.expect) << c.what;
        Row s(c.width);
        PutStringCells(s.data(), c.x, c.width, c.text, 0x07, c.count);
        EXPECT_EQ(s.Text(), c.expect) << c.what << " (string)";
    }
    Row r(5);
    // x = -1 drops the first of the 3 characters, which leaves two 'x' in cells 0 and 1.
    PutCharCells(r.data(), -1, 5, U'x', 0x07, 3);
    EXPECT_EQ(r.Text(), "xx...");
    PutStringCells(r.data(), 2, 5, "ab", 0x07, 99); // stops at the NUL, not at max
    EXPECT_EQ(r.Text(), "xxab.");
}

TEST(Cells, ControlBytesBecomeGlyphs) {
    Row r(4);
    const char text[] = {'\0', '\t', '\x7f', '\xb3'};
    PutTextCells(r.data(), 0, 4, text, 0x07, 4);
    EXPECT_EQ(r.cells[0].Ch, U' ');
    EXPECT_EQ(r.cells[1].Ch, U'\u25CB');
    EXPECT_EQ(r.cells[2].Ch, U'\u2302');
    EXPECT_EQ(r.cells[3].Ch, U'\u2502');
    // Every byte, not only the four above, must map to a glyph outside the control ranges below
    // 0x20 and from 0x7F to 0x9F.
    for (int b = 0; b < 256; b++) {
        char32_t g = Cp437Glyph(static_cast<unsigned char>(b));
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "byte " << b;
    }
}

TEST(Cells, HotStrings) {
    struct Case {
        const char *text;
        int x, max;
        const char *shown, *attrs;
        int length;
    } cases[] = {
        {"&File", 0, 99, "File..", "E77711", 4},
        {"a&&b", 0, 99, "a&b...", "7E7111", 2},
        {"&File", 0, 2, "Fi....", "E71111", 4},
        {"&File", -1, 99, "File..", "777711", 4}, // the skipped byte was the mark
        {"ab&c", 4, 99, "....ab", "111177", 3},
    };
    // '&' is not shown and makes the next character hot, while "&&" shows as one '&'. With max 2
    // only "Fi" is written. Starting at x = -1 skips the '&' itself, so 'F' keeps the plain
    // attribute.
    for (const Case &c : cases) {
        Row r(6);
        PutHotStringCells(r.data(), c.x, 6, c.text, 0x07, 0x0E, c.max);
        EXPECT_EQ(r.Text(), c.shown) << c.text;
        EXPECT_EQ(r.Attrs(), c.attrs) << c.text;
        EXPECT_EQ(HotTextLength(c.text), c.length) << c.text;
    }
}

TEST(Cells, Attributes) {
    Row r(4);
    for (TCell &c : r.cells)
        c.Attr = 0x1E;
    // The background setter keeps the low nibble: 0x1E with 0x70 becomes 0x7E, on cells 1 and 2
    // only.
    SetCellBackground(r.data(), 1, 4, 0x70, 2);
    EXPECT_EQ(r.cells[0].Attr, 0x1E);
    EXPECT_EQ(r.cells[1].Attr, 0x7E);
    EXPECT_EQ(r.cells[2].Attr, 0x7E);
    // Starting at -1 with count 2 reaches only cell 0. That cell takes the whole 0x42 and its
    // character stays '.'.
    SetCellAttrs(r.data(), -1, 4, 0x42, 2);
    EXPECT_EQ(r.cells[0].Attr, 0x42);
    EXPECT_EQ(r.cells[1].Attr, 0x7E);
    EXPECT_EQ(r.cells[0].Ch, U'.');
    FillCells(r.data(), U'-', 0x05, 4);
    EXPECT_EQ(r.Text(), "----");
}
