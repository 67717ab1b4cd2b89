// The shadow screen: colour conversion, the bytes of a difference, and writes that never leave it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/term_screen.h"

namespace {

// Renders bytes readably for failure messages: ESC as \e, any other control byte and every byte
// from 0x7F up as \xNN, so UTF-8 sequences show as hex too.
std::string Show(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        // The longest piece, "\xNN" and its terminator, takes five bytes.
        char buf[8];
        if (c == 0x1B)
            out += "\\e";
        else if (c < 0x20 || c >= 0x7F)
            std::snprintf(buf, sizeof buf, "\\x%02X", c), out += buf;
        else
            out += char(c);
    }
    return out;
}

TEST(TermScreen, PcColoursBecomeAnsiColours) {
    // PC: 1 blue, 2 green, 4 red; ANSI: 1 red, 2 green, 4 blue.
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int pc = 0; pc < 8; pc++)
        EXPECT_EQ(AnsiColor(pc), ansi[pc]) << "PC colour " << pc;
    struct Case {
        TAttr Attr;
        const char *Sgr;
    };
    // The expected strings read the low nibble as foreground and the high nibble as background,
    // with 8 choosing the bright range; for 0x4E the background 4 maps through the table to ANSI
    // 1, giving 41, and the foreground E, which is 8 plus 6, maps to 3, giving 93.
    const Case cases[] = {
        {0x07, "\x1b[37;40m"},  // grey on black
        {0x1F, "\x1b[97;44m"},  // bright white on blue
        {0x4E, "\x1b[93;41m"},  // yellow on red
        {0xF0, "\x1b[30;107m"}, // black on bright white
        {0x3A, "\x1b[92;46m"},  // bright green on cyan
        {0x85, "\x1b[35;100m"}, // magenta on dark grey
    };
    for (const Case &c : cases)
        EXPECT_EQ(Show(SgrOf(c.Attr)), Show(c.Sgr)) << "attribute " << int(c.Attr);
}

TEST(TermScreen, GlyphsThatCouldMoveTheCursorBecomeQuestionMarks) {
    // C0 and C1 controls, DEL, a surrogate, a value past U+10FFFF, a combining mark, a zero-width
    // space and two double-width characters: each is either acted on by a terminal or takes other
    // than one column, which shifts the cells after it.
    const char32_t unsafe[] = {0x00,   0x07,     0x0A,   0x1B,   0x7F,   0x9B,  0x9D,
                               0xD800, 0x110000, 0x0301, 0x200B, 0x4E00, 0xFF21};
    for (char32_t ch : unsafe)
        EXPECT_EQ(SafeGlyph(ch), U'?') << "U+" << std::hex << unsigned(ch);
    const char32_t safe[] = {U'a', 0xA0, 0xE9, 0x2500, 0x2591, 0x263A, 0x25B2};
    for (char32_t ch : safe)
        EXPECT_EQ(SafeGlyph(ch), ch) << "U+" << std::hex << unsigned(ch);
}

TEST(TermScreen, DiffWritesOnlyWhatChanged) {
    ShadowScreen s(10, 4);
    s.SetCursorVisible(false);
    // The first difference redraws the whole screen, so it resets attributes and selects grey on
    // black.
    std::string first = s.Diff();
    EXPECT_NE(first.find("\x1b[0m\x1b[37;40m"), std::string::npos) << Show(first);
    EXPECT_EQ(s.Diff(), "") << "nothing changed";
    TCell x{U'x', 0x07};
    s.WriteBox(5, 2, 1, 1, &x);
    // Positions go out 1-based as row;column, so column 5, row 2 becomes ESC[3;6H; no colour is
    // sent because 0x07 is still current.
    EXPECT_EQ(Show(s.Diff()), Show("\x1b[3;6Hx"));
    TCell two[2] = {{U'y', 0x07}, {U'z', 0x1F}};
    s.WriteBox(6, 2, 2, 1, two);
    // After x the terminal's cursor already stands at column 6, so y needs no move, and only z's
    // new attribute needs an SGR.
    EXPECT_EQ(Show(s.Diff()), Show("y\x1b[97;44mz")) << "the cursor is already there";
    TCell box{0x2500, 0x1F};
    s.WriteBox(0, 3, 1, 1, &box);
    // U+2500 goes out as its three UTF-8 bytes; 0x1F from z is still current, so only the move
    // comes first.
    EXPECT_EQ(Show(s.Diff()), Show("\x1b[4;1H\xe2\x94\x80"));
}

TEST(TermScreen, CursorPlaceVisibilityAndShape) {
    ShadowScreen s(10, 4);
    s.Diff();
    s.SetCursor(3, 1);
    s.SetCursorShape(90, 100);
    EXPECT_EQ(Show(s.Diff()), Show("\x1b[2;4H\x1b[3 q")) << "a low cursor is a line";
    s.SetCursorShape(0, 100);
    EXPECT_EQ(Show(s.Diff()), Show("\x1b[1 q")) << "a tall one a block";
    s.SetCursorVisible(false);
    EXPECT_EQ(Show(s.Diff()), Show("\x1b[?25l"));
    // Out-of-range coordinates are clamped to the 10x4 screen: column 9, row 0.
    s.SetCursor(99, -5);
    EXPECT_EQ(s.CursorX(), 9);
    EXPECT_EQ(s.CursorY(), 0);
    s.UseCursorStyles(false);
    s.SetCursorVisible(true);
    s.SetCursorShape(90, 100);
    // With styles off the shape change sends nothing; showing the cursor sends its position, row 1
    // column 10, then ESC[?25h.
    EXPECT_EQ(Show(s.Diff()), Show("\x1b[1;10H\x1b[?25h")) << "no shapes on the linux console";
}

// Writes at every place around the screen, on screens down to 1x1 and up to 500 columns: only cells
// on the screen change, and nothing is written past the end of the buffers (the sanitizers watch).
TEST(TermScreen, WritesAreClippedToTheScreen) {
    struct Size {
        int W, H;
    };
    // Zero, negative and oversized requests check that Resize keeps at least 1x1 and at most
    // kMaxWidth columns.
    const Size sizes[] = {{1, 1}, {2, 1}, {80, 25}, {500, 3}, {0, 0}, {-4, 7}, {5000, 5000}};
    // Holds exactly the 600x30 cells that each write below reads.
    std::vector<TCell> big(600 * 30, TCell{U'#', 0x4F});
    for (const Size &size : sizes) {
        ShadowScreen s(80, 25);
        s.Resize(size.W, size.H);
        int w = s.Width(), h = s.Height();
        EXPECT_GE(w, 1);
        EXPECT_GE(h, 1);
        EXPECT_LE(w, ShadowScreen::kMaxWidth);
        const int places[][2] = {{0, 0}, {-3, -3}, {w - 1, h - 1}, {w, h}, {-600, 0}, {0, -30}, {w - 2, -1}};
        for (const auto &at : places) {
            s.WriteBox(at[0], at[1], 600, 30, big.data());
            s.WriteLineRepeat(at[0], at[1], 600, 30, big.data());
            s.FillBox(at[0], at[1], 600, 30, TCell{U'*', 0x07});
            for (int way = 0; way < 4; way++)
                s.ScrollBox(way, at[0], at[1], 600, 30, 0x07, 7);
        }
        // Two cells of margin on each side; reading from (-2,-2) puts back[0] outside the screen.
        std::vector<TCell> back(std::size_t(w + 4) * std::size_t(h + 4));
        s.ReadBox(-2, -2, w + 4, h + 4, back.data());
        EXPECT_EQ(back[0], TCell{}) << "outside the screen reads as a blank";
        std::string bytes = s.Diff();
        int rows = 0;
        for (std::size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
            int y = 0, x = 0;
            char final = 0;
            // Only cursor moves end in H; SGR sequences end in m, and ESC[0m or ESC[?25l stop
            // sscanf early, so they are not counted.
            if (std::sscanf(bytes.c_str() + i, "\x1b[%d;%d%c", &y, &x, &final) == 3 && final == 'H') {
                EXPECT_GE(x, 1);
                EXPECT_LE(x, w) << w << "x" << h;
                EXPECT_GE(y, 1);
                EXPECT_LE(y, h) << w << "x" << h;
                rows++;
            }
        }
        // Every size must yield at least one cursor move, all within bounds.
        EXPECT_GE(rows, 1);
    }
}

TEST(TermScreen, ScrollingFillsWithTheGivenAttribute) {
    ShadowScreen s(4, 3);
    const TCell rows[12] = {{U'a', 7}, {U'b', 7}, {U'c', 7}, {U'd', 7}, {U'e', 7}, {U'f', 7},
                            {U'g', 7}, {U'h', 7}, {U'i', 7}, {U'j', 7}, {U'k', 7}, {U'l', 7}};
    auto text = [&] {
        std::string t;
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < 4; x++)
                t += char(s.At(x, y).Ch);
            t += '|';
        }
        return t;
    };
    struct Case {
        int Way, X, Y, W, H, N;
        const char *Text;
    };
    // Ways 0 to 3 move the box up, down, left and right; the fifth case scrolls the 2x2 box at
    // (1,1) up, so its top row takes j k and its bottom row turns blank; a count past the box
    // clears it, and the last box clips to row 2 alone, which one scroll down clears.
    const Case cases[] = {
        {0, 0, 0, 4, 3, 1, "efgh|ijkl|    |"},  {1, 0, 0, 4, 3, 1, "    |abcd|efgh|"},
        {2, 0, 0, 4, 3, 1, "bcd |fgh |jkl |"},  {3, 0, 0, 4, 3, 2, "  ab|  ef|  ij|"},
        {0, 1, 1, 2, 2, 1, "abcd|ejkh|i  l|"},  {0, 0, 0, 4, 3, 9, "    |    |    |"},
        {1, -2, 2, 9, 9, 1, "abcd|efgh|    |"},
    };
    for (const Case &c : cases) {
        // Each case starts from the same a to l text, since ScrollBox changes the screen.
        s.WriteBox(0, 0, 4, 3, rows);
        s.ScrollBox(c.Way, c.X, c.Y, c.W, c.H, 0x1E, c.N);
        EXPECT_EQ(text(), c.Text) << "way " << c.Way << " box " << c.X << "," << c.Y << " " << c.W << "x"
                                  << c.H << " by " << c.N;
    }
    s.WriteBox(0, 0, 4, 3, rows);
    s.ScrollBox(0, 0, 0, 4, 3, 0x1E, 1);
    EXPECT_EQ(s.At(0, 2), (TCell{U' ', 0x1E})) << "the uncovered row takes the attribute";
    EXPECT_EQ(s.At(0, 1), (TCell{U'i', 7}));
}

TEST(TermScreen, ResizeKeepsTheOverlapAndRedrawsEverything) {
    ShadowScreen s(4, 2);
    TCell c{U'q', 0x2F};
    s.WriteBox(1, 1, 1, 1, &c);
    s.Diff();
    s.Resize(6, 3);
    EXPECT_EQ(s.At(1, 1), c);
    EXPECT_EQ(s.At(5, 2), TCell{});
    std::string all = s.Diff();
    int glyphs = 0;
    for (char ch : all)
        glyphs += ch == ' ' || ch == 'q';
    // The 6x3 screen has 18 cells, each sent as a space or q.
    EXPECT_GE(glyphs, 18) << "every cell is written again: " << Show(all);
}

} // namespace
