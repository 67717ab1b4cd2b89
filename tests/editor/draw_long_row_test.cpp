// A row whose end state is known is drawn only as far as its last cell, and the plain highlighter
// starts near the row: the cells, the end state and what the next row starts from must be those of
// the whole run, for every highlighter, whatever part of the line is shown, before and after edits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/c_color.h"
#include "cpu_time.h"
#include "editor/e_cell.h"
#include "highlight/c_hilit.h"
#include "highlight/hilit_fixture.h"
#include "views/gui.h"

namespace {

class DrawLongRow : public HilitTest {
  protected:
    // Draws a row and compares it with the whole run of the highlighter over the line, from the
    // state the catch-up gives the row above, with the end-of-line marker after it.
    void Compare(int row, int firstCol, int width) {
        B->CatchUpHilit(B->RCount);
        std::vector<TCell> drawn(static_cast<std::size_t>(width)), whole(static_cast<std::size_t>(width));
        FillCells(whole.data(), U' ', ColorOf(UiColor::PlainBackground), width);
        unsigned short state = row > 0 ? B->RealLine(row - 1)->EndState : 0;
        int end = 0;
        B->Highlighter(B.get(), row, whole.data(), firstCol, width, B->RealLine(row), state, nullptr, end);
        PutCharCells(whole.data(), end - firstCol, width, GetDrawChar(row == B->RCount - 1 ? 13 : 12),
                     ColorOf(UiColor::PlainMarkers), 1);
        const bool stale = state != B->RealLine(row)->EndState;
        int changed = -1;
        B->DrawRow(drawn.data(), row, firstCol, width, &changed);
        SCOPED_TRACE(testing::Message() << "row " << row << " columns " << firstCol << "+" << width);
        for (int i = 0; i < width; i++) {
            ASSERT_EQ(drawn[std::size_t(i)].Ch, whole[std::size_t(i)].Ch) << "cell " << i;
            ASSERT_EQ(drawn[std::size_t(i)].Attr, whole[std::size_t(i)].Attr) << "cell " << i;
        }
        EXPECT_EQ(changed, stale ? 1 : 0);
        EXPECT_EQ(B->RealLine(row)->EndState, state) << "the state carried to the next row";
    }
};

TEST_F(DrawLongRow, SameCellsAndStatesAsTheWholeRun) {
    AddKeywords({"if", "int", "for", "while", "begin", "end", "abc"});
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 1;
    B->Settings.Num[bf::Undo] = 0;
    std::mt19937 rng(5);
    const char *const pieces[] = {"/*",  "*/",   "//",    "\"",  "'",     "\\", "#include <a>",
                                  "<b>", "<!--", "-->",   "if",  "int ",  "(",  ":",
                                  "::",  "0x1f", "12.5e", "$",   "{",     "}",  "(*",
                                  "*)",  "--",   "%",     "[",   "]",     "@@", "+",
                                  "-",   "!",    "<<EOF", "EOF", "=head", "\t", " "};
    auto randomLine = [&] {
        std::string s;
        for (int n = int(rng() % 60); n > 0; n--) {
            if (rng() % 3 == 0)
                s += char(rng() % 256);
            else
                s += pieces[rng() % std::size(pieces)];
        }
        return s;
    };
    for (const HilitEntry &h : HilitTable) {
        if (h.Id == 16) continue; // the configurable one has no machine here
        SCOPED_TRACE(h.Name);
        B->Highlighter = h.Proc;
        B->Settings.Num[bf::ExpandTabs] = h.Id % 2;
        while (B->RCount > 1)
            B->DeleteLine(1, 0);
        B->DeleteChars(0, 0, B->RealLine(0)->Count);
        for (int r = 0; r < 4; r++) {
            if (r > 0) B->InsertLine(r, 0, 0);
            std::string s = randomLine();
            B->InsertChars(r, 0, int(s.size()), s.data());
        }
        for (int round = 0; round < 40; round++) {
            const int row = int(rng() % 4);
            const int width = 1 + int(rng() % 40);
            const int firstCol = int(rng() % unsigned(B->LineWidth(row) + 10));
            Compare(row, firstCol, width);
            if (HasFatalFailure()) return;
            // An edit somewhere, so that the next rounds see changed and unchanged rows.
            const int at = int(rng() % 4);
            std::string s = randomLine().substr(0, 4);
            B->InsertChars(at, int(rng() % unsigned(B->RealLine(at)->Count + 1)), int(s.size()), s.data());
        }
    }
}

TEST_F(DrawLongRow, FarRightInALongPlainLine) {
    AddKeywords({"if", "abc", "b_1"});
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 1;
    B->Settings.Num[bf::Undo] = 0;
    B->Highlighter = HilitProcById(HilitModeByName("PLAIN"));
    std::mt19937 rng(3);
    const char *const words[] = {"if", "abc", "b_1", "x", " ",
                                 " ",  "9",   "_",   "-", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    std::string text;
    while (text.size() < 30000) {
        const char c = char(rng() % 256);
        if (rng() % 200 == 0)
            text += std::string(std::size_t(rng() % 6000), "xy_1"[rng() % 4]);
        else if (rng() % 4 == 0)
            text += c == '\t' ? ' ' : c;
        else
            text += words[rng() % std::size(words)];
    }
    for (int round = 0; round < 300; round++) {
        B->DeleteChars(0, 0, B->RealLine(0)->Count);
        // Sometimes a tab far right, so that the first tab lies inside or left of the row.
        std::string line = text;
        if (round % 3 == 0) line[std::size_t(5000 + rng() % 20000)] = '\t';
        B->InsertChars(0, 0, int(line.size()), line.data());
        B->Settings.Num[bf::TabSize] = 1 + int(rng() % 8);
        B->Settings.Num[bf::ExpandTabs] = rng() % 4 != 0;
        const int width = 1 + int(rng() % 100);
        const int firstCol = 4000 + int(rng() % 27000);
        Compare(0, firstCol, width);
        if (HasFatalFailure()) return;
    }
}

TEST_F(DrawLongRow, ARowOfATenMegabyteLineCostsItsCells) {
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    std::string text;
    while (text.size() < 10000000)
        text += "int x = f(10); ";
    B->InsertChars(0, 0, int(text.size()), text.data());
    for (const char *name : {"PLAIN", "C"}) {
        SCOPED_TRACE(name);
        B->Highlighter = HilitProcById(HilitModeByName(name));
        B->MarkHilitDirty(0);
        B->CatchUpHilit(B->RCount);
        std::vector<TCell> cells(80);
        int changed = 0;
        const CpuStopwatch start;
        for (int i = 0; i < 50; i++)
            B->DrawRow(cells.data(), 0, i % 2 || name[0] == 'C' ? i : 9999900 + i, 80, &changed);
        const double seconds = start.Seconds();
        EXPECT_LT(seconds, 0.25) << "each drawing ran over the whole line";
    }
}

} // namespace
