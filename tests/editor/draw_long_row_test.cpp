// A row whose end state is known is drawn only as far as its last cell: the cells, the end state and
// what the next row starts from must be those of the whole run, for every highlighter, whatever
// part of the line is shown, before and after edits.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "editor/e_cell.h"
#include "highlight/c_hilit.h"
#include "highlight/hilit_fixture.h"

namespace {

class DrawLongRow : public HilitTest {
  protected:
    // Draws a row twice, first as it comes, then with every state marked stale so that the whole
    // line is run, and compares the two.
    void Compare(int row, int firstCol, int width) {
        std::vector<TCell> fast(static_cast<std::size_t>(width)), whole(static_cast<std::size_t>(width));
        int fastChanged = -1, wholeChanged = -1;
        B->CatchUpHilit(B->RCount);
        B->DrawRow(fast.data(), row, firstCol, width, &fastChanged);
        const unsigned short fastState = B->RealLine(row)->EndState;
        B->MarkHilitDirty(0);
        B->DrawRow(whole.data(), row, firstCol, width, &wholeChanged);
        SCOPED_TRACE(testing::Message() << "row " << row << " columns " << firstCol << "+" << width);
        for (int i = 0; i < width; i++) {
            ASSERT_EQ(fast[std::size_t(i)].Ch, whole[std::size_t(i)].Ch) << "cell " << i;
            ASSERT_EQ(fast[std::size_t(i)].Attr, whole[std::size_t(i)].Attr) << "cell " << i;
        }
        EXPECT_EQ(fastChanged, wholeChanged);
        EXPECT_EQ(fastState, B->RealLine(row)->EndState) << "the state carried to the next row";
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
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; i++)
            B->DrawRow(cells.data(), 0, i, 80, &changed);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 0.25) << "each drawing ran over the whole line";
    }
}

} // namespace
