// Drawing a buffer into its views through the headless front end: the rows with tabs, blocks,
// folds, markers and found text; the status line; scrolling at the borders; several views.
#include <functional>

#include "config/c_mode.h"
#include "highlight/c_hilit.h"
#include "view_fixture.h"

namespace {

// Three equal rows of digits, so the column range of a block reads straight off the counts in the
// attribute runs.
const std::vector<std::string> kDigits = {"0123456789", "0123456789", "0123456789"};
// Stands for the row of end-of-file marks under the text.
const std::string kMarkerRow = "<markers>";

class DrawTest : public BufferViewTest {};

// Each case shows fresh lines, applies its setup, marks every row for redraw and draws a pane 20
// columns wide. An attribute run reads as attribute*count: "abc" gives "0E*3 07*17", three cells
// of text and then 17 cells of the blank after it.
TEST_F(DrawTest, RowsAsTextAndAttributes) {
    struct Case {
        const char *Name;
        std::vector<std::string> Lines;
        std::function<void(EBuffer &)> Setup;
        std::vector<std::string> Text;  // rows 0 .. n - 1 of the pane
        std::vector<std::string> Attrs; // the same rows as headless::AttrRuns
    };
    auto none = [](EBuffer &) {};
    const Case cases[] = {
        {"plain text and the rows below it",
         {"abc", "", "de"},
         none,
         {"abc", "", "de", ""},
         {"0E*3 07*17", "07*20", "0E*2 07*18", "07*20"}},
        {"a tab expands to its stop",
         {"a\tb"},
         [](EBuffer &b) { b.Settings.Num[bf::TabSize] = 4; },
         {"a   b"},
         {"0E*5 07*15"}},
        {"ShowTabs shows the tab in its first cell",
         {"a\tb"},
         [](EBuffer &b) {
             b.Settings.Num[bf::TabSize] = 4;
             b.Settings.Num[bf::ShowTabs] = 1;
         },
         {"a\u25CB  b"},
         {"0E*5 07*15"}},
        {"without ExpandTabs a tab is one character",
         {"a\tb"},
         [](EBuffer &b) { b.Settings.Num[bf::ExpandTabs] = 0; },
         {"a\u25CBb"},
         {"0E*3 07*17"}},
        {"stream block",
         kDigits,
         [](EBuffer &b) {
             // From (0, 2) to (2, 5): row 0 from column 2 through the blank after the text (8E,
             // then 87), all of row 1, and row 2 up to but not including column 5.
             b.BB = {0, 2}, b.BE = {2, 5};
         },
         kDigits,
         {"0E*2 8E*8 87*10", "8E*10 87*10", "8E*5 0E*5 07*10"}},
        {"stream block on one row",
         kDigits,
         [](EBuffer &b) {
             // The end column is left out, so columns 2 to 4 are marked.
             b.BB = {1, 2}, b.BE = {1, 5};
         },
         kDigits,
         {"0E*10 07*10", "0E*2 8E*3 0E*5 07*10", "0E*10 07*10"}},
        {"line block leaves out its end row",
         kDigits,
         [](EBuffer &b) {
             // Rows 0 and 1 are marked whole, including the blank after the text, and end row 2 is
             // left out.
             b.BlockMode = 0;
             b.BB = {0, 0}, b.BE = {2, 0};
         },
         kDigits,
         {"8E*10 87*10", "8E*10 87*10", "0E*10 07*10"}},
        {"column block",
         kDigits,
         [](EBuffer &b) {
             // Columns 2 to 4 on rows 0 and 1, and the end row is again left out.
             b.BlockMode = 2;
             b.BB = {0, 2}, b.BE = {2, 5};
         },
         kDigits,
         {"0E*2 8E*3 0E*5 07*10", "0E*2 8E*3 0E*5 07*10", "0E*10 07*10"}},
        {"a block over the whole attribute",
         kDigits,
         [](EBuffer &b) {
             // With OverlayBackgroundOnly off, the block's attribute replaces the whole cell
             // attribute, 80 instead of 8E.
             b.Settings.Num[bf::OverlayBackgroundOnly] = 0;
             b.BB = {0, 2}, b.BE = {0, 5};
         },
         kDigits,
         {"0E*2 80*3 0E*5 07*10"}},
        {"found text",
         kDigits,
         [](EBuffer &b) { b.FoundRow = 1, b.FoundCol = 3, b.FoundWidth = 2; },
         kDigits,
         {"0E*10 07*10", "0E*3 4E*2 0E*5 07*10"}},
        {"a closed fold's line and an open fold's tag",
         {"l0", "l1", "l2", "l3", "l4"},
         [](EBuffer &b) {
             // Fold tags read (level:rows in the fold) when closed and [level] when open. The fold
             // at row 1 with level 2 runs up to the fold at row 4, so it takes rows 1 to 3 and
             // shows "(2:3)".
             b.FF = {{1, 2, 1, 0}, {4, 0, 1, 0}};
             b.FoldClose(1);
             b.MoveTo(0, 0, 0);
         },
         {"l0", "l1 (2:3)", "l4 [0]", ""},
         {"0E*2 07*18", "0A*20", "0E*2 07*1 0A*3 07*14", "07*20"}},
        {"markers at the line ends and below the text",
         {"ab", "c"},
         [](EBuffer &b) { b.Settings.Num[bf::ShowMarkers] = 1; },
         {"ab\u00B7", "c\u2666", kMarkerRow, ""},
         {"0E*2 03*1 07*17", "0E*1 03*1 07*18", "03*20", "07*20"}},
        {"a fold tag after the marker",
         {"ab", "c"},
         [](EBuffer &b) {
             // The fold tag follows the end marker after one blank, and the marker keeps its own
             // attribute 03.
             b.Settings.Num[bf::ShowMarkers] = 1;
             b.FF = {{0, 0, 1, 0}};
         },
         {"ab\u00B7 [0]"},
         {"0E*2 03*1 07*1 0A*3 07*13"}},
        {"the view scrolled right",
         {"abcdefghijklmnopqrstuvwxyz0123456789ABCD"},
         [](EBuffer &b) { b.MoveTo(30, 0, 0); },
         {"stuvwxyz0123456789AB"},
         {"0E*20"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Show(c.Lines);
        c.Setup(*B);
        // The setups write fields directly instead of going through edit calls, so every row must
        // be marked for redraw here.
        B->InvalidateRows(0, -1);
        Draw();
        for (std::size_t i = 0; i < c.Text.size(); i++) {
            // The row of end-of-file marks is compared with 20 box-drawing cells, the full width
            // of the pane.
            if (c.Text[i] == kMarkerRow) {
                std::string line;
                for (int x = 0; x < 20; x++)
                    line += "\u2500";
                EXPECT_EQ(headless::Row(int(i)), line) << "row " << i;
            } else {
                EXPECT_EQ(headless::Text(int(i)), c.Text[i]) << "row " << i;
            }
        }
        for (std::size_t i = 0; i < c.Attrs.size(); i++)
            EXPECT_EQ(headless::AttrRuns(int(i)), c.Attrs[i]) << "row " << i;
        // Frames, panes and views are dropped after each case, so the next Show starts with a
        // single fresh pane.
        while (frames)
            delete frames;
        Panes.clear();
        Views.clear();
    }
}

TEST_F(DrawTest, HighlightedWordsAndKeywordsOfTheColorizer) {
    // Both objects are static and made once, so the mode and its colorizer stay alive for every
    // later draw in the run.
    static EColorize *colorize = [] {
        auto *c = new EColorize("DRAWTEST", nullptr); // colorizers live for the whole run
        c->Colors[hc::Normal] = 0x0E;
        AddKeyword(c->keywords, 0x0C, "int");
        return c;
    }();
    static EMode *mode = [] {
        auto *m = new EMode(nullptr, nullptr, "DRAWTEST");
        m->fColorize = colorize;
        return m;
    }();
    Show({"int x; INT y; xy"});
    B->Mode = mode;
    B->AddHilitWord("xy");
    Draw();
    EXPECT_EQ(headless::Text(0), "int x; INT y; xy");
    // Both "int" and "INT" are drawn with the keyword attribute 0C, and the word added by
    // AddHilitWord gets 0D.
    EXPECT_EQ(headless::AttrRuns(0), "0C*3 0E*4 0C*3 0E*4 0D*2 07*4");
    // Set beforehand so the test can see that WordColor, returning 0, leaves the colour untouched.
    unsigned char colour = 0x55;
    EXPECT_EQ(B->WordColor(32, std::string(32, 'x').c_str(), &colour, 0), 0);
    EXPECT_EQ(B->WordColor(3, "INT", &colour, 0), 0);
    EXPECT_EQ(colour, 0x55);
}

TEST_F(DrawTest, CaretAndScrollBarsFollowTheCursor) {
    Show({"abc", "defgh", "i"});
    ASSERT_EQ(B->MoveTo(4, 1, 0), 1);
    Draw();
    headless::Caret caret = headless::CaretOf(Panes[0]);
    EXPECT_TRUE(caret.Visible);
    EXPECT_EQ(caret.X, 4);
    EXPECT_EQ(caret.Y, 1);
    EXPECT_EQ(caret.Start, CursorInsertStart);
    EXPECT_EQ(caret.End, CursorInsertEnd);
    EXPECT_EQ(headless::VScroll(Panes[0]), (headless::ScrollBar{0, 5, 3}));
    EXPECT_EQ(headless::HScroll(Panes[0]), (headless::ScrollBar{0, 20, 1024}));
    // Turning Insert off switches the caret to the overwrite shape.
    B->Settings.Num[bf::Insert] = 0;
    ScrollPastEnd = 1;
    Draw();
    caret = headless::CaretOf(Panes[0]);
    EXPECT_EQ(caret.Start, CursorOverStart);
    EXPECT_EQ(caret.End, CursorOverEnd);
    // With ScrollPastEnd on, the third value of the vertical bar grows from 3 to 3 + 4, and the
    // horizontal bar's third value becomes 20 + 1023.
    EXPECT_EQ(headless::VScroll(Panes[0]), (headless::ScrollBar{0, 5, 3 + 4}));
    EXPECT_EQ(headless::HScroll(Panes[0]), (headless::ScrollBar{0, 20, 20 + 1023}));
}

const char *const kLongName = "/a/rather/long/directory/name/that/will/not/fit/into/the/status/line/file.c";

// The pane is 60 by 3, and the status line is on its last row, row 2.
class StatusTest : public BufferViewTest {
  protected:
    StatusTest() : BufferViewTest(60, 3) {}
    // The status row as it should read: left text and file name, the right text at the end.
    std::string Expect(const std::string &left, const std::string &info) {
        // The right part is the info text and then the model number, each after a blank. The left
        // text is padded with blanks so that the right part ends at column 60.
        std::string right = " " + info + " " + std::to_string(B->ModelNo);
        std::string row = left;
        row.resize(60 - right.size(), ' ');
        return row + right;
    }
};

TEST_F(StatusTest, Fields) {
    struct Case {
        const char *Name;
        std::function<void(EBuffer &)> Setup;
        const char *Left;
        const char *Info;
    };
    // The left text is the one-based row and column, the mode flags, the mode name, a modified or
    // read-only mark and the file name. The info is the decimal and hex code of the character
    // under the cursor: at (1, 2) of "efg\tx" it is g, "103,67". Inside the tab it reads "  9,09",
    // and the info shows EOL, EOF or blanks at or past the ends.
    const Case cases[] = {
        {"defaults", [](EBuffer &) {}, "0001:01 IACS  TEST  /src/a.c", " 97,61"},
        {"row and column", [](EBuffer &b) { b.MoveTo(2, 1, 0); }, "0002:03 IACS  TEST  /src/a.c", "103,67"},
        {"modes off",
         [](EBuffer &b) {
             // A flag that is off leaves a blank in its place, so the flags read "   S".
             b.Settings.Num[bf::Insert] = b.Settings.Num[bf::AutoIndent] = b.Settings.Num[bf::MatchCase] = 0;
         },
         "0001:01    S  TEST  /src/a.c", " 97,61"},
        {"column block while marking",
         [](EBuffer &b) {
             // While the block still extends, the column mode flag shows as a lowercase c.
             b.BlockMode = 2;
             b.AutoExtend = 1;
         },
         "0001:01 IACc  TEST  /src/a.c", " 97,61"},
        {"line block and word wrap",
         [](EBuffer &b) {
             b.BlockMode = 0;
             // WordWrap 2 shows as W, and WordWrap 1 in the next case shows as w.
             b.Settings.Num[bf::WordWrap] = 2;
         },
         "0001:01 IACLW TEST  /src/a.c", " 97,61"},
        {"wrap while typing", [](EBuffer &b) { b.Settings.Num[bf::WordWrap] = 1; },
         "0001:01 IACSw TEST  /src/a.c", " 97,61"},
        {"modified", [](EBuffer &b) { b.Modified = 3; }, "0001:01 IACS  TEST */src/a.c", " 97,61"},
        {"read-only", [](EBuffer &b) { b.Settings.Num[bf::ReadOnly] = 1; }, "0001:01 IACS  TEST %/src/a.c",
         " 97,61"},
        {"end of a line", [](EBuffer &b) { b.MoveTo(5, 0, 0); }, "0001:06 IACS  TEST  /src/a.c", "   EOL"},
        {"end of the last line", [](EBuffer &b) { b.MoveTo(3, 2, 0); }, "0003:04 IACS  TEST  /src/a.c",
         "   EOF"},
        {"beyond the end", [](EBuffer &b) { b.MoveTo(9, 0, 0); }, "0001:10 IACS  TEST  /src/a.c", "      "},
        {"a tab", [](EBuffer &b) { b.MoveTo(7, 1, 0); }, "0002:08 IACS  TEST  /src/a.c", "  9,09"},
        {"a long file name", [](EBuffer &b) { b.FileName = kLongName; }, "0001:01 IACS  TEST  ", " 97,61"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Show({"abcde", "efg\tx", "xyz"});
        B->FileName = "/src/a.c";
        c.Setup(*B);
        Draw();
        std::string left = c.Left;
        // The right end of a name that does not fit is kept, and everything before it is cut off.
        if (B->FileName == kLongName) {
            // Only the end of the name fits between the two texts.
            std::size_t room =
                60 - left.size() - (std::string(" ") + c.Info + " " + std::to_string(B->ModelNo)).size();
            // Makes sure the long name really gets cut, so the case tests the cutting.
            ASSERT_LT(room, B->FileName.size());
            left += B->FileName.substr(B->FileName.size() - room);
        }
        EXPECT_EQ(headless::Row(2), Expect(left, c.Info));
        EXPECT_EQ(headless::AttrRuns(2), "70*60");
        while (frames)
            delete frames;
        Panes.clear();
        Views.clear();
    }
}

TEST_F(StatusTest, AMessageTakesTheStatusRow) {
    Show({"abc"});
    Views[0]->ShowMessage("File is read-only.");
    Draw();
    EXPECT_EQ(headless::Text(2), "File is read-only.");
}

// Closing the fold at row 1 hides rows 2 to 4, which leaves three visible rows. Visible row 2 is
// real row 6, "last", and column 4 is its end, so the status line counts real rows and shows EOF.
TEST_F(StatusTest, EndOfFileBelowClosedFolds) {
    Show({"a", "b", "c", "d", "e", "last"});
    B->FF = {{1, 0, 1, 0}, {5, 0, 1, 0}};
    ASSERT_EQ(B->FoldClose(1), 1);
    ASSERT_EQ(B->VCount, 3);
    ASSERT_EQ(B->MoveTo(4, 2, 0), 1);
    Draw();
    EXPECT_EQ(headless::Text(0), "b (0:4)");
    EXPECT_EQ(headless::Text(1), "last [0]");
    EXPECT_EQ(headless::Row(2).substr(0, 8), "0006:05 ");
    EXPECT_NE(headless::Row(2).find("   EOF"), std::string::npos);
}

class ScrollTest : public BufferViewTest {
  protected:
    // 20 rows of text above the status line.
    ScrollTest() : BufferViewTest(40, 21) {}
    std::vector<std::string> Numbered(int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; i++)
            lines.push_back("r" + std::to_string(i));
        return lines;
    }
};

TEST_F(ScrollTest, TheCursorStaysInsideTheBorders) {
    struct Case {
        const char *Name;
        int BorderY, JumpY, Lines;
        int From, To; // cursor rows
        int Top;      // expected TopRow
    };
    // "Down into the border": with 20 text rows and a border of 2, cursor row 18 may sit no lower
    // than screen row 17, so the top moves to 1. "Up into the border": row 42 with a border of 2
    // puts the top at 40. "To the end of the buffer": row 99 puts the top at 99 - 19 = 80.
    const Case cases[] = {
        {"down into the border", 2, 1, 100, 17, 18, 1},
        {"down within the border", 2, 1, 100, 16, 17, 0},
        {"down past the last row", 0, 1, 100, 19, 20, 1},
        {"a jump of five rows", 0, 5, 100, 19, 20, 5},
        {"up into the border", 2, 1, 100, 60, 42, 40},
        {"to the end of the buffer", 0, 1, 100, 0, 99, 80},
        {"a jump past the end stops at the end", 0, 10, 30, 19, 29, 10},
        {"a short buffer never scrolls", 2, 1, 10, 0, 9, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Show(Numbered(c.Lines));
        ScrollBorderY = c.BorderY;
        ScrollJumpY = c.JumpY;
        ASSERT_EQ(B->MoveTo(0, c.From, 0), 1);
        Draw();
        ASSERT_EQ(B->MoveTo(0, c.To, 0), 1);
        Draw();
        EXPECT_EQ(Port().TopRow, c.Top);
        EXPECT_EQ(headless::Text(0), "r" + std::to_string(c.Top));
        // Rows below the last line of the buffer are drawn empty.
        EXPECT_EQ(headless::Text(19), c.Top + 19 < c.Lines ? "r" + std::to_string(c.Top + 19) : "");
        EXPECT_EQ(headless::CaretOf(Panes[0]).Y, c.To - c.Top);
        while (frames)
            delete frames;
        Panes.clear();
        Views.clear();
    }
}

TEST_F(ScrollTest, ScrollingMovesTheDrawnRows) {
    Show(Numbered(100));
    Draw();
    // A cell that only a scroll can move: a redraw of row 5 would overwrite it.
    TCell mark{U'#', 0x4F};
    Panes[0]->WriteBox(39, 5, 1, 1, &mark);
    // Row 22 brings the top to 3, so a scroll moves every drawn row up by three, and the mark with
    // it from row 5 to row 2.
    ASSERT_EQ(B->MoveTo(0, 22, 0), 1);
    Draw();
    EXPECT_EQ(Port().TopRow, 3);
    EXPECT_EQ(headless::Cell(39, 2), mark);
    EXPECT_EQ(headless::Text(0), "r3");
    EXPECT_EQ(headless::Text(19).substr(0, 3), "r22");
}

TEST_F(ScrollTest, ReCenterAndColumns) {
    Show({std::string(200, 'x')});
    ASSERT_EQ(B->CenterAt(100, 0, 0), 1);
    Draw();
    // Each of these draws leaves the cursor at the same screen column: at column 100 the top is
    // 68, and at column 130 it is 98. Going back to column 10 brings the top down to 2, with the
    // caret on screen column 8.
    EXPECT_EQ(Port().TopCol, 100 - 40 + 8);
    // The request to re-center is cleared once the draw has used it.
    EXPECT_EQ(Port().ReCenter, 0);
    ASSERT_EQ(B->MoveTo(130, 0, 0), 1);
    Draw();
    EXPECT_EQ(Port().TopCol, 130 + 8 - 40);
    ASSERT_EQ(B->MoveTo(10, 0, 0), 1);
    Draw();
    EXPECT_EQ(Port().TopCol, 2);
    EXPECT_EQ(headless::CaretOf(Panes[0]).X, 8);
}

class OneRowTest : public BufferViewTest {
  protected:
    OneRowTest() : BufferViewTest(4, 2) {}
};

// The pane has one text row and four columns, and ScrollJumpX is 0. Column 6 of "cdefghij" must
// show as "fghi" with the caret in the last cell.
TEST_F(OneRowTest, APortOfOneRowAndFewColumnsKeepsTheCursorInSight) {
    // Half of one row (or of a few columns) leaves no jump: the cursor still moves the top.
    Show({"a", "b", "cdefghij"});
    ScrollJumpX = 0;
    for (int row = 0; row < 3; row++) {
        ASSERT_EQ(B->MoveTo(0, row, 0), 1);
        Draw();
        EXPECT_EQ(headless::Text(0), row == 2 ? "cdef" : std::string(1, char('a' + row)));
        EXPECT_EQ(headless::CaretOf(Panes[0]).Y, 0);
    }
    ASSERT_EQ(B->MoveTo(6, 2, 0), 1);
    Draw();
    EXPECT_EQ(headless::CaretOf(Panes[0]).X, 3);
    EXPECT_EQ(headless::Text(0), "fghi");
}

class WideTest : public BufferViewTest {
  protected:
    WideTest() : BufferViewTest(300, 3) {}
};

TEST_F(WideTest, RowsWiderThanTheOldWorkRow) {
    std::string line;
    for (int i = 0; i < 300; i++)
        line += char('a' + i % 26);
    Show({line, "x"});
    B->Settings.Num[bf::ShowMarkers] = 1;
    // Row 0 fills all 300 columns, so only its last 20 cells, from column 280, are in the block.
    // The end at column 0 of row 1 marks nothing there, and the end mark still follows "x".
    B->BB = {0, 280}, B->BE = {1, 0};
    B->InvalidateRows(0, -1);
    Draw();
    EXPECT_EQ(headless::Row(0).substr(0, 300), line);
    EXPECT_EQ(headless::AttrRuns(0), "0E*280 8E*20");
    EXPECT_EQ(headless::Text(1), "x\u2666");
}

// DrawRow is called directly with guard cells after the given width. Markers, a fold tag, a block
// and found text all reach past that width, and the cases include width 0 and row 2, past the last
// line. None of them may overwrite a guard.
TEST_F(DrawTest, ADrawnRowNeverWritesPastItsWidth) {
    Show({"abcdefghijklmnop", "q"});
    B->Settings.Num[bf::ShowMarkers] = 1;
    B->FF = {{0, 7, 0, 0}};
    B->BB = {0, 2}, B->BE = {1, 40};
    B->FoundRow = 0, B->FoundCol = 8, B->FoundWidth = 50;
    const TCell guard{U'G', 0x99};
    struct Case {
        int Row, FirstCol, Width;
    };
    for (Case c :
         {Case{0, 0, 10}, Case{0, 12, 3}, Case{0, 40, 5}, Case{1, 0, 1}, Case{2, 0, 4}, Case{0, 0, 0}}) {
        SCOPED_TRACE("row " + std::to_string(c.Row) + " from " + std::to_string(c.FirstCol));
        std::vector<TCell> cells(std::size_t(c.Width) + 8, guard);
        int changed = 0;
        B->DrawRow(cells.data(), c.Row, c.FirstCol, c.Width, &changed);
        for (std::size_t i = std::size_t(c.Width); i < cells.size(); i++)
            EXPECT_EQ(cells[i], guard) << "cell " << i;
    }
}

class TwoViewTest : public BufferViewTest {
  protected:
    // Each of the two panes shows four text rows, so the second pane's text starts at screen row
    // 5.
    TwoViewTest() : BufferViewTest(20, 10) {}
};

TEST_F(TwoViewTest, AnEditInOneViewRedrawsTheOther) {
    Show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    AddPane();
    Draw();
    EXPECT_EQ(Rows(0, 2), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Rows(5, 2), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(B->InsertText(1, 3, 4, " too", 1), 1);
    Draw();
    EXPECT_EQ(headless::Text(1), "two too");
    EXPECT_EQ(headless::Text(6), "two too");
    ASSERT_EQ(B->SplitLine(0, 1), 1);
    Draw();
    EXPECT_EQ(Rows(0, 4), (std::vector<std::string>{"o", "ne", "two too", "three"}));
    EXPECT_EQ(Rows(5, 4), (std::vector<std::string>{"o", "ne", "two too", "three"}));
}

// Closing the fold at row 1 hides rows 2 and 3. The view in the first pane moves its top from 5 to
// 3 and its cursor from 6 to 4, so it still shows real rows 5 to 8 from its top. Meanwhile the
// current view has its caret on the fold line.
TEST_F(TwoViewTest, TheOtherViewKeepsItsLineWhenAFoldAboveCloses) {
    Show({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    AddPane(); // the current view of the buffer
    frame->SelectNextView(0);
    Port(0).TopRow = 5;
    Port(0).CurRow = 6;
    B->FF = {{1, 0, 1, 0}, {4, 0, 1, 0}};
    Draw();
    EXPECT_EQ(headless::Text(0), "5");
    ASSERT_EQ(B->FoldClose(2), 1);
    Draw();
    EXPECT_EQ(Port(0).TopRow, 3);
    EXPECT_EQ(Port(0).CurRow, 4);
    EXPECT_EQ(Rows(0, 4), (std::vector<std::string>{"5", "6", "7", "8"}));
    EXPECT_EQ(Rows(5, 4), (std::vector<std::string>{"0", "1 (0:3)", "4 [0]", "5"}));
    EXPECT_EQ(headless::CaretOf(Panes[1]).Y, 1);
}

TEST_F(TwoViewTest, NestedFoldsOnTheScreen) {
    Show({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    B->FF = {{2, 0, 1, 0}, {5, 1, 1, 0}};
    ASSERT_EQ(B->MoveToReal(0, 7, 0), 1);
    ASSERT_EQ(B->FoldClose(7), 1);
    Draw();
    // With only the inner fold at row 5 closed, the fold at row 2 still shows as open with its [0]
    // tag.
    EXPECT_EQ(Rows(0, 4), (std::vector<std::string>{"0", "1", "2 [0]", "3"}));
    ASSERT_EQ(B->MoveToReal(0, 4, 0), 1);
    ASSERT_EQ(B->FoldClose(4), 1);
    Draw();
    // Closing the fold at row 2 takes in the closed fold at row 5 as well, so rows 2 to 9 fold
    // into one line, "(0:8)".
    EXPECT_EQ(Rows(0, 4), (std::vector<std::string>{"0", "1", "2 (0:8)", ""}));
    EXPECT_EQ(headless::CaretOf(Panes[0]).Y, 2);
    ASSERT_EQ(B->FoldOpen(2), 1);
    ASSERT_EQ(B->MoveToReal(0, 5, 0), 1);
    Draw();
    EXPECT_EQ(Rows(0, 7), (std::vector<std::string>{"0", "1", "2 [0]", "3", "4", "5 (1:5)", ""}));
    EXPECT_EQ(headless::CaretOf(Panes[0]).Y, 5);
}

TEST_F(TwoViewTest, RedrawAllTakesTheRowsEveryPortShows) {
    Show({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    AddPane();
    B->FF = {{1, 0, 1, 0}, {4, 0, 1, 0}};
    ASSERT_EQ(B->FoldClose(1), 1); // rows 2 and 3 hidden
    Port(0).TopRow = 3;            // real row 5; a port of four rows reaches real row 9
    Port(0).CurRow = 4;
    Draw();
    B->RedrawAll();
    EXPECT_EQ(B->RedrawFirst, 0);
    // Once the top moves to visible row 7 (real row 9), four rows run past the last line, 11, so
    // RedrawToEnd replaces a last row.
    EXPECT_EQ(B->RedrawLast, 9);
    EXPECT_EQ(B->RedrawToEnd, 0);
    Draw();
    Port(0).TopRow = Port(0).CurRow = 7;
    B->RedrawAll();
    EXPECT_EQ(B->RedrawFirst, 0);
    EXPECT_EQ(B->RedrawToEnd, 1);
}

TEST_F(TwoViewTest, AnotherViewWhoseTopFallsBackToItsCursorIsRedrawn) {
    Show({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    AddPane();
    Port(0).TopRow = 8;
    Port(0).CurRow = 9;
    Draw();
    EXPECT_EQ(Rows(0, 2), (std::vector<std::string>{"8", "9"}));
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(B->DeleteLine(7, 1), 1);
    Draw();
    // Three deletions leave rows 0 to 6. The view's top falls from 8 to 6, so that view must be
    // redrawn even though it was not the one edited.
    EXPECT_EQ(Port(0).TopRow, 6);
    EXPECT_EQ(Rows(0, 2), (std::vector<std::string>{"6", ""}));
}

} // namespace
