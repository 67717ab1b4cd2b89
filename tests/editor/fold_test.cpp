// Folds: the table, levels and nesting, opening and closing with the visible rows, the moves, folds
// from a pattern and the undo records of the fold operations.
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "buffer_fixture.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

namespace {

// Lines are "l0", "l1", and so on, all distinct, so a test can tell which line ended up at which
// row.
std::vector<std::string> Lines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++)
        lines.push_back("l" + std::to_string(i));
    return lines;
}

// These are the rows the buffer's own visible-to-real map reports, in visible order, for
// comparison with RowsNotHidden.
std::vector<int> VisibleRows(const EBuffer &b) {
    std::vector<int> rows;
    for (int v = 0; v < b.VCount; v++)
        rows.push_back(b.VisToReal(v));
    return rows;
}

// The rows no closed fold hides, worked out from the fold table alone.
std::vector<int> RowsNotHidden(const EBuffer &b) {
    // For each closed fold, the scan finds the next fold at the same or a lower level. The closed
    // fold hides everything from its own line + 1 up to the line before that fold, or up to the
    // last row. With folds 2:0 and 5:1 in 10 lines and the fold at 2 closed, no later fold ends
    // it, so rows 3..9 are hidden and 0 1 2 stay visible.
    std::vector<bool> hidden(std::size_t(b.RCount), false);
    for (int f = 0; f < b.FoldCount(); f++) {
        if (b.FF[f].Open) continue;
        int j = f + 1;
        while (j < b.FoldCount() && b.FF[j].Level > b.FF[f].Level)
            j++;
        int last = j < b.FoldCount() ? b.FF[j].Line - 1 : b.RCount - 1;
        // Rows inside an outer range that is already hidden may be marked again, which does no
        // harm.
        for (int r = b.FF[f].Line + 1; r <= last; r++)
            hidden[std::size_t(r)] = true;
    }
    std::vector<int> rows;
    for (int r = 0; r < b.RCount; r++)
        if (!hidden[std::size_t(r)]) rows.push_back(r);
    return rows;
}

// "2:0+ 5:1-": line, level and open (+) or closed (-) of every fold.
std::string FoldsOf(const EBuffer &b) {
    std::string s;
    for (const EFoldEntry &f : b.FF)
        s += (s.empty() ? "" : " ") + std::to_string(f.Line) + ":" + std::to_string(f.Level) +
             (f.Open ? "+" : "-");
    return s;
}

std::string RowsText(const std::vector<int> &rows) {
    std::string s;
    for (int r : rows)
        s += (s.empty() ? "" : " ") + std::to_string(r);
    return s;
}

// The records of the last undo group, last first, as "kind(parameters)".
std::string LastGroup(const EBuffer &b) {
    // Top gives the end offset of the last group's bytes in Data. Records are read backwards from
    // that end.
    const char *data = b.US.Data[std::size_t(b.US.Num - 1)].get();
    int end = b.US.Top[std::size_t(b.US.Num - 1)];
    auto longAt = [&](int at) {
        int v;
        std::memcpy(&v, data + at, 4);
        return v;
    };
    std::string s;
    while (end > 0) {
        // Each record ends in its kind byte, read as unsigned so that a kind above 127 does not
        // come out negative.
        int kind = static_cast<unsigned char>(data[--end]);
        // The parameter count depends on the kind: none for Modified, two for Position and
        // FoldDestroy, and one for every other kind.
        int params = kind == uk::Modified ? 0 : kind == uk::Position || kind == uk::FoldDestroy ? 2 : 1;
        std::string p;
        for (int i = 0; i < params; i++) {
            end -= 4;
            // The parameters are four-byte ints read from the back, so each one is put in front to
            // print them in stored order.
            p = std::to_string(longAt(end)) + (p.empty() ? "" : "," + p);
        }
        s += (s.empty() ? "" : " ") + std::to_string(kind) + (params ? "(" + p + ")" : "");
    }
    return s;
}

class FoldTest : public BufferTest {
  protected:
    // A buffer of n lines with folds at the given rows and levels, all open.
    EBuffer &MakeFolded(int n, const std::vector<std::pair<int, int>> &folds) {
        Make(Lines(n));
        for (auto [row, level] : folds) {
            EXPECT_EQ(B->FoldCreate(row), 1);
            for (int i = 0; i < level; i++)
                EXPECT_EQ(B->FoldDemote(row), 1);
        }
        return *B;
    }
};

TEST_F(FoldTest, NestedFoldsOpenAndCloseWithTheirRows) {
    struct Case {
        const char *Name;
        // A one-letter op gets row 0, which only 'c', 'o' and 'm' read.
        std::vector<std::string> Ops; // cR close, oR open, mR cursor to row R, n open nested, t toggle,
                                      // C close all, O open all
        std::vector<int> Results;
        const char *Visible;
        int CursorRow; // real
    };
    // All cases start from 10 lines with a fold at 2 (level 0) and a fold at 5 (level 1) nested in
    // it. In "close from inside the inner fold", row 7 closes the innermost fold around it, the
    // one at 5, hiding rows 6..9, and the cursor lands on row 5. The close cases in this table
    // leave the cursor on the first row of the fold they closed.
    const Case cases[] = {
        {"close the outer fold", {"c2"}, {1}, "0 1 2", 2},
        {"close and open it again", {"c2", "o2"}, {1, 1}, "0 1 2 3 4 5 6 7 8 9", 2},
        {"inner closed first stays closed", {"c5", "c2", "o2"}, {1, 1, 1}, "0 1 2 3 4 5", 2},
        {"open nested opens the inner too", {"c5", "c2", "m2", "n"}, {1, 1, 1, 1}, "0 1 2 3 4 5 6 7 8 9", 2},
        {"close from inside the inner fold", {"c7"}, {1}, "0 1 2 3 4 5", 5},
        {"no fold above the row", {"c1"}, {0}, "0 1 2 3 4 5 6 7 8 9", 0},
        {"open a row that starts no fold", {"o3"}, {0}, "0 1 2 3 4 5 6 7 8 9", 0},
        {"close all ends on the first fold", {"m9", "C"}, {1, 1}, "0 1 2", 2},
        {"close all then open all", {"C", "O"}, {1, 1}, "0 1 2 3 4 5 6 7 8 9", 2},
        {"the cursor keeps its line as rows come back",
         {"c5", "m9", "o5"},
         {1, 1, 1},
         "0 1 2 3 4 5 6 7 8 9",
         9},
        {"toggle closes the fold around the cursor", {"m6", "t"}, {1, 1}, "0 1 2 3 4 5", 5},
        {"toggle on a closed fold opens it", {"c5", "t"}, {1, 1}, "0 1 2 3 4 5 6 7 8 9", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MakeFolded(10, {{2, 0}, {5, 1}});
        std::vector<int> results;
        for (const std::string &op : c.Ops) {
            int row = op.size() > 1 ? std::stoi(op.substr(1)) : 0;
            switch (op[0]) {
            case 'c': results.push_back(B->FoldClose(row)); break;
            case 'o': results.push_back(B->FoldOpen(row)); break;
            case 'm': results.push_back(B->MoveToReal(0, row, 0)); break;
            case 'n': results.push_back(B->FoldOpenNested()); break;
            case 't': results.push_back(B->FoldToggleOpenClose()); break;
            case 'C': results.push_back(B->FoldCloseAll()); break;
            case 'O': results.push_back(B->FoldOpenAll()); break;
            }
        }
        EXPECT_EQ(results, c.Results);
        EXPECT_EQ(RowsText(VisibleRows(*B)), c.Visible);
        EXPECT_EQ(RowsText(RowsNotHidden(*B)), c.Visible);
        // Cursor.Row is a visible row, so it is mapped back to a real row before the comparison.
        EXPECT_EQ(B->VisToReal(B->Cursor.Row), c.CursorRow);
    }
}

TEST_F(FoldTest, ANewFoldHasLevelZeroAndEndsTheFoldAroundIt) {
    MakeFolded(10, {{2, 0}, {4, 0}});
    // Both folds are level 0, so the fold at 4 ends the fold at 2 instead of nesting in it.
    EXPECT_EQ(FoldsOf(*B), "2:0+ 4:0+");
    ASSERT_EQ(B->FoldClose(2), 1);
    // Closing the fold at 2 therefore hides only row 3.
    EXPECT_EQ(RowsText(VisibleRows(*B)), "0 1 2 4 5 6 7 8 9");
    // A fold created again where one starts changes nothing.
    EXPECT_EQ(B->FoldCreate(4), 1);
    EXPECT_EQ(FoldsOf(*B), "2:0- 4:0+");
}

TEST_F(FoldTest, AFoldCreatedInsideAClosedFoldComesOutOfItFirst) {
    // Were the row left hidden, the new fold would cut the closed one short and leave rows hidden
    // that no fold hides any more.
    MakeFolded(10, {{2, 0}});
    ASSERT_EQ(B->FoldClose(2), 1);
    EXPECT_EQ(B->FoldCreate(6), 1);
    // Row 6 was hidden by the closed fold at 2, and the table shows that fold open again with the
    // new fold beside it.
    EXPECT_EQ(FoldsOf(*B), "2:0+ 6:0+");
    EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
    EXPECT_EQ(B->InsertLine(7, 0, 1), 1);
    // After the insert there are 11 rows, numbered 0..10, so row 11 is past the end and no fold
    // can start there.
    EXPECT_EQ(B->FoldCreate(B->RCount), 0);
}

TEST_F(FoldTest, PromoteAndDemoteStayWithinTheLevelsOfOpenFolds) {
    struct Case {
        const char *Name;
        int Level;
        bool Closed;
        int Step; // -1 promote, +1 demote
        int Result;
        int LevelAfter;
    };
    // Levels 0 and 99 are the ends of the range, so the step is refused and the level stays put. A
    // closed fold refuses both steps.
    const Case cases[] = {
        {"promote level 0", 0, false, -1, 0, 0},      {"demote level 99", 99, false, +1, 0, 99},
        {"promote level 3", 3, false, -1, 1, 2},      {"demote level 3", 3, false, +1, 1, 4},
        {"promote a closed fold", 3, true, -1, 0, 3}, {"demote a closed fold", 3, true, +1, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Make(Lines(6));
        // The entry is pushed straight into the table to reach levels such as 99 that demoting one
        // step at a time from a new fold would take long to build.
        B->FF.push_back(EFoldEntry{2, static_cast<unsigned char>(c.Level), 1, 0});
        if (c.Closed) {
            ASSERT_EQ(B->FoldClose(2), 1);
        }
        EXPECT_EQ(c.Step < 0 ? B->FoldPromote(2) : B->FoldDemote(2), c.Result);
        EXPECT_EQ(B->FF[0].Level, c.LevelAfter);
    }
}

TEST_F(FoldTest, DemotingNextToAClosedFoldOpensTheFoldAbove) {
    // Raised a level, the fold at 5 would fall inside the closed fold at 2: that fold opens first.
    MakeFolded(10, {{2, 0}, {5, 0}});
    ASSERT_EQ(B->FoldClose(2), 1);
    ASSERT_EQ(B->MoveToReal(0, 5, 0), 1);
    // The fold at 5 is reached only after MoveToReal has put the cursor on it, which needs the row
    // visible while the fold at 2 is closed.
    EXPECT_EQ(B->FoldDemote(5), 1);
    EXPECT_EQ(FoldsOf(*B), "2:0+ 5:1+");
    EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
}

TEST_F(FoldTest, DeletingTheFirstLineOfAClosedFoldDestroysTheFold) {
    MakeFolded(8, {{2, 0}, {5, 0}});
    ASSERT_EQ(B->FoldClose(2), 1);
    // Rows from 3 on move up by one, so the fold at 5 becomes 4:0. The lines it used to cover
    // under the closed fold all show.
    ASSERT_EQ(B->DeleteLine(2, 1), 1);
    EXPECT_EQ(FoldsOf(*B), "4:0+");
    EXPECT_EQ(RowsText(VisibleRows(*B)), "0 1 2 3 4 5 6");
    // Row 2 now holds the text that was on row 3.
    EXPECT_EQ(Text()[2], "l3");
}

TEST_F(FoldTest, DestroyingFoldsOpensTheClosedOnes) {
    // The inner fold at 4 is closed first, while its row is still visible, then the outer fold at
    // 2 and the fold at 7.
    MakeFolded(10, {{2, 0}, {4, 1}, {7, 0}});
    ASSERT_EQ(B->FoldClose(4), 1);
    ASSERT_EQ(B->FoldClose(2), 1);
    ASSERT_EQ(B->FoldClose(7), 1);
    // Row 3 starts no fold, so nothing is destroyed.
    EXPECT_EQ(B->FoldDestroy(3), 0);
    EXPECT_EQ(B->FoldDestroy(2), 1);
    EXPECT_EQ(FoldsOf(*B), "4:1- 7:0-");
    // With the fold at 2 gone, the still-closed fold at 4 hides 5 and 6, and the closed fold at 7
    // hides 8 and 9.
    EXPECT_EQ(RowsText(VisibleRows(*B)), "0 1 2 3 4 7");
    EXPECT_EQ(B->FoldDestroyAll(), 1);
    EXPECT_EQ(FoldsOf(*B), "");
    EXPECT_EQ(B->VCount, 10);
}

TEST_F(FoldTest, MovesBetweenFolds) {
    struct Case {
        const char *Name;
        int From; // real row
        bool CloseFirst;
        int (EBuffer::*Move)();
        int Result;
        int To;
    };
    // Folds sit at 2 (level 0), 5 (level 1) and 8 (level 0). A move with no fold to reach returns
    // 0 and leaves the cursor where it was, as in "next from the last fold".
    const Case cases[] = {
        {"top inside the first fold", 3, false, &EBuffer::MoveFoldTop, 0, 3},
        {"prev inside the first fold", 3, false, &EBuffer::MoveFoldPrev, 0, 3},
        {"top inside a later fold", 6, false, &EBuffer::MoveFoldTop, 1, 5},
        {"top on the fold's first row", 5, false, &EBuffer::MoveFoldTop, 1, 5},
        {"prev from a fold's first row", 5, false, &EBuffer::MoveFoldPrev, 1, 2},
        {"prev from inside a fold", 9, false, &EBuffer::MoveFoldPrev, 1, 8},
        {"next with no fold above", 1, false, &EBuffer::MoveFoldNext, 0, 1},
        {"next from the first fold", 3, false, &EBuffer::MoveFoldNext, 1, 5},
        {"next from the last fold", 9, false, &EBuffer::MoveFoldNext, 0, 9},
        {"next skips a hidden fold", 2, true, &EBuffer::MoveFoldNext, 1, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MakeFolded(10, {{2, 0}, {5, 1}, {8, 0}});
        if (c.CloseFirst) {
            ASSERT_EQ(B->FoldClose(2), 1);
        }
        // Column 4 lies past the end of every "lN" line, and each move must keep it.
        ASSERT_EQ(B->MoveToReal(4, c.From, 0), 1);
        EXPECT_EQ((B.get()->*c.Move)(), c.Result);
        EXPECT_EQ(B->VisToReal(B->Cursor.Row), c.To);
        EXPECT_EQ(B->Cursor.Col, 4);
    }
}

TEST_F(FoldTest, FoldsFromAPattern) {
    struct Case {
        const char *Name;
        std::vector<std::string> Lines;
        const char *Pattern;
        const char *Folds;
    };
    const Case cases[] = {
        {"a pattern that does not compile", {"int a", "int b"}, "(", ""},
        {"case is matched", {"int a", "Int b", "INT c"}, "^Int", "1:0+"},
        {"a match right after a closing line", {"int a() {", "}", "int b() {", "}"}, "^int", "0:0+ 2:0+"},
        {"a gap of comments gets its own fold",
         {"x", "int a() {", "}", "", "// a", "// b", "int b() {", "}"},
         "^int",
         "1:0+ 3:0+ 6:0+"},
        {"the gap fold starts above the empty lines",
         {"int a() {", "}", "", "", "// a", "// b", "int b() {"},
         "^int",
         "0:0+ 2:0+ 6:0+"},
        {"no empty line or brace above", {"int a;", "// x", "// y", "// z", "int b;"}, "^int", "0:0+ 4:0+"},
        {"a gap reaching row 0 gets no fold",
         {"", "// x", "// y", "int a;", "// z", "int b;"},
         "^int",
         "3:0+ 5:0+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Make(c.Lines);
        EXPECT_EQ(B->FoldCreateByRegexp(c.Pattern), 1);
        EXPECT_EQ(FoldsOf(*B), c.Folds);
    }
}

TEST_F(FoldTest, FoldsAtRoutinesUseTheModesPattern) {
    Make({"sub a {", "}", "sub b {", "}"});
    // The default settings give no routine pattern, so nothing is folded and the result is 0.
    EXPECT_EQ(B->FoldCreateAtRoutines(), 0);
    // The text settings are stored from FirstText on, so the index is shifted by it.
    B->Settings.Str[bf::RoutinePattern - bf::FirstText] = "^sub";
    EXPECT_EQ(B->FoldCreateAtRoutines(), 1);
    EXPECT_EQ(FoldsOf(*B), "0:0+ 2:0+");
}

TEST_F(FoldTest, ReadOnlyRefusesEveryFoldChange) {
    MakeFolded(6, {{2, 0}});
    B->Settings.Num[bf::ReadOnly] = 1;
    // Every operation here would succeed without the read-only flag, since the fold at 2 and row 4
    // exist.
    const std::pair<const char *, std::function<int()>> ops[] = {
        {"create", [&] { return B->FoldCreate(4); }},
        {"destroy", [&] { return B->FoldDestroy(2); }},
        {"close", [&] { return B->FoldClose(2); }},
        {"demote", [&] { return B->FoldDemote(2); }},
        {"destroy all", [&] { return B->FoldDestroyAll(); }},
        {"by pattern", [&] { return B->FoldCreateByRegexp("l"); }},
    };
    for (const auto &[name, op] : ops) {
        SCOPED_TRACE(name);
        EXPECT_EQ(op(), 0);
        EXPECT_EQ(FoldsOf(*B), "2:0+");
    }
}

TEST_F(FoldTest, FoldOperationsRecordUndoData) {
    struct Case {
        // Record strings are read last record first. The kind number comes first, then its
        // parameters in stored order.
        const char *Name;
        std::function<int(EBuffer &)> Op;
        const char *Records; // the group, last record first
    };
    const Case cases[] = {
        {"create", [](EBuffer &b) { return b.FoldCreate(6); }, "11(6) 7(0,1)"},
        {"destroy keeps the level", [](EBuffer &b) { return b.FoldDestroy(4); }, "12(1,4) 7(0,1)"},
        {"destroy opens a closed fold first",
         [](EBuffer &b) { return b.FoldClose(2) && (b.StartUndoGroup(), b.FoldDestroy(2)); },
         "12(0,2) 15(2) 7(0,2)"},
        {"promote", [](EBuffer &b) { return b.FoldPromote(4); }, "13(4) 7(0,1)"},
        {"demote", [](EBuffer &b) { return b.FoldDemote(2); }, "14(2) 7(0,1)"},
        {"close moves the cursor first", [](EBuffer &b) { return b.FoldClose(5); }, "16(4) 7(0,1) 7(0,1)"},
        {"open", [](EBuffer &b) { return b.FoldClose(2) && (b.StartUndoGroup(), b.FoldOpen(2)); },
         "15(2) 7(0,2)"},
        {"close all from the last fold", [](EBuffer &b) { return b.FoldCloseAll(); },
         "16(2) 7(0,4) 16(4) 7(0,1) 7(0,1)"},
        {"destroy all from the first fold", [](EBuffer &b) { return b.FoldDestroyAll(); },
         "12(1,4) 12(0,2) 7(0,1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MakeFolded(8, {{2, 0}, {4, 1}});
        B->Settings.Num[bf::Undo] = 1;
        B->Modified = 1; // no record of the first change
        // The cursor on row 1 is the starting position in every case, so the position records are
        // the same for each.
        ASSERT_EQ(B->MoveToReal(0, 1, 0), 1);
        B->StartUndoGroup();
        EXPECT_EQ(c.Op(*B), 1);
        EXPECT_EQ(LastGroup(*B), c.Records);
    }
}

TEST_F(FoldTest, UndoAndRedoOfFoldCommands) {
    struct Case {
        const char *Name;
        std::function<int(EBuffer &)> Op;
    };
    const Case cases[] = {
        {"close from inside a nested fold", [](EBuffer &b) { return b.FoldClose(7); }},
        {"open", [](EBuffer &b) { return b.FoldOpen(9); }},
        {"close all", [](EBuffer &b) { return b.FoldCloseAll(); }},
        {"open all", [](EBuffer &b) { return b.FoldOpenAll(); }},
        {"open nested", [](EBuffer &b) { return b.MoveToReal(0, 2, 0) && b.FoldOpenNested(); }},
        {"toggle", [](EBuffer &b) { return b.FoldToggleOpenClose(); }},
        {"destroy a closed fold", [](EBuffer &b) { return b.FoldDestroy(9); }},
        {"destroy all", [](EBuffer &b) { return b.FoldDestroyAll(); }},
        {"demote below a closed fold", [](EBuffer &b) { return b.FoldDemote(12); }},
        {"create by pattern", [](EBuffer &b) { return b.FoldCreateByRegexp("^l1"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The fold at 11 is closed first, then the fold at 9. That leaves the fold at 11 hidden
        // inside a closed fold, as "destroy a closed fold" and "demote below a closed fold" need.
        MakeFolded(14, {{2, 0}, {5, 1}, {9, 0}, {11, 0}, {12, 0}});
        ASSERT_EQ(B->FoldClose(11), 1);
        ASSERT_EQ(B->FoldClose(9), 1);
        B->Settings.Num[bf::Undo] = 1;
        // The cursor starts inside the nested fold at 5, at real row 6, column 1.
        ASSERT_EQ(B->MoveToReal(1, 6, 0), 1);
        auto state = [&] {
            return FoldsOf(*B) + " | " + RowsText(VisibleRows(*B)) + " | " +
                   std::to_string(B->VisToReal(B->Cursor.Row));
        };
        const std::string before = state();
        B->StartUndoGroup();
        ASSERT_EQ(c.Op(*B), 1);
        const std::string after = state();
        // The operation must change something, or the undo and redo checks below would pass
        // without testing anything.
        ASSERT_NE(after, before);
        EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
        // A fresh group before Undo and before Redo keeps each step from joining the group before
        // it.
        B->StartUndoGroup();
        ASSERT_EQ(B->Undo(), 1);
        EXPECT_EQ(state(), before);
        B->StartUndoGroup();
        ASSERT_EQ(B->Redo(), 1);
        EXPECT_EQ(state(), after);
    }
}

// Undo gives back the fold table exactly, open and closed flags included, even where the command
// had to open folds around a hidden row first, and Redo the table the command left.
TEST_F(FoldTest, UndoGivesBackTheExactFoldTable) {
    struct Case {
        const char *Name;
        std::vector<std::pair<int, int>> Folds; // row, level
        std::vector<int> Closed;                // closed in this order
        std::function<int(EBuffer &)> Op;
        const char *Before, *After;
    };
    // Closes run innermost first, 3 then 2 then 1, so each fold's row is still visible when it is
    // closed.
    const Case cases[] = {
        {"close all with an open fold under closed ones",
         {{1, 0}, {2, 1}, {3, 2}, {6, 2}},
         {3, 2, 1},
         [](EBuffer &b) { return b.FoldCloseAll(); },
         "1:0- 2:1- 3:2- 6:2+",
         "1:0- 2:1- 3:2- 6:2-"},
        {"close a fold whose row three closed folds hide",
         {{1, 0}, {2, 1}, {3, 2}, {5, 3}},
         {3, 2, 1},
         [](EBuffer &b) { return b.FoldClose(5); },
         "1:0- 2:1- 3:2- 5:3+",
         "1:0+ 2:1+ 3:2+ 5:3-"},
        {"create a fold inside closed folds",
         {{1, 0}, {2, 1}},
         {2, 1},
         [](EBuffer &b) { return b.FoldCreate(4); },
         "1:0- 2:1-",
         "1:0+ 2:1+ 4:0+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MakeFolded(10, c.Folds);
        for (int row : c.Closed)
            ASSERT_EQ(B->FoldClose(row), 1);
        B->Settings.Num[bf::Undo] = 1;
        ASSERT_EQ(FoldsOf(*B), c.Before);
        B->StartUndoGroup();
        ASSERT_EQ(c.Op(*B), 1);
        EXPECT_EQ(FoldsOf(*B), c.After);
        // Two rounds check that a group given back by Redo can be undone again to the same table.
        for (int round = 0; round < 2; round++) {
            B->StartUndoGroup();
            ASSERT_EQ(B->Undo(), 1);
            EXPECT_EQ(FoldsOf(*B), c.Before);
            EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
            B->StartUndoGroup();
            ASSERT_EQ(B->Redo(), 1);
            EXPECT_EQ(FoldsOf(*B), c.After);
            EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
        }
    }
}

// Closing, opening or destroying every fold at once gives what doing it to them one by one gives:
// the same rows, cursor, port rows and undo records.
TEST_F(FoldTest, AllAtOnceMatchesOneByOne) {
    // A fixed seed repeats the same 200 rounds on every run.
    std::mt19937 rng(9);
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Buffers have 30..59 lines. Roughly every third row from 1 on starts a fold, and each
        // asks for 0..3 demotes, which may be refused.
        const int n = 30 + int(rng() % 30);
        std::vector<std::pair<int, int>> folds;
        for (int r = 1; r < n; r++)
            if (rng() % 3 == 0) folds.emplace_back(r, int(rng() % 4));
        std::vector<int> closeFirst;
        for (auto [row, level] : folds)
            if (rng() % 2) closeFirst.push_back(row);
        const int cursorRow = int(rng() % unsigned(n));
        const int mode = int(rng() % 3); // close, open or destroy
        const std::vector<std::pair<int, int>> ports = {{int(rng() % unsigned(n)), int(rng() % unsigned(n))},
                                                        {int(rng() % unsigned(n)), int(rng() % unsigned(n))}};

        struct Outcome {
            std::vector<int> Visible;
            std::string Folds, Undo;
            EPos Cursor;
            std::vector<int> PortRows;
            int Result;
        };
        // Both runs build the same buffer from the same random choices, so any difference comes
        // from the command alone.
        auto run = [&](bool atOnce) {
            EModel *ring = nullptr;
            auto b = MakeBuffer(&ring, Lines(n));
            for (auto [row, level] : folds) {
                b->FoldCreate(row);
                for (int i = 0; i < level; i++)
                    b->FoldDemote(row);
            }
            // Closing later rows first closes inner folds before an outer fold hides their rows.
            for (auto it = closeFirst.rbegin(); it != closeFirst.rend(); ++it)
                b->FoldClose(*it);
            b->MoveNearReal(3, cursorRow, 0);
            // Views with ports but no pane: their rows move with the folds.
            std::vector<EView *> views;
            for (auto [top, cur] : ports) {
                views.push_back(new EView(b.get()));
                EEditPort *port = b->PortOf(views.back());
                // Port rows are clamped into the visible range, which may be shorter than n once
                // folds are closed.
                port->TopRow = std::min(top, b->VCount - 1);
                port->CurRow = std::min(cur, b->VCount - 1);
            }
            b->Settings.Num[bf::Undo] = 1;
            b->StartUndoGroup();
            Outcome o;
            o.Result = 1;
            if (atOnce) {
                o.Result = mode == 0 ? b->FoldCloseAll() : mode == 1 ? b->FoldOpenAll() : b->FoldDestroyAll();
            } else if (mode == 0) {
                // One by one, folds are closed from the last back, opened from the first forward,
                // and always destroyed at index 0 because the table shrinks.
                for (int f = b->FoldCount() - 1; f >= 0; f--)
                    o.Result &= b->FoldClose(b->FF[f].Line);
            } else if (mode == 1) {
                for (int f = 0; f < b->FoldCount(); f++)
                    o.Result &= b->FoldOpen(b->FF[f].Line);
            } else {
                while (b->FoldCount() > 0)
                    o.Result &= b->FoldDestroy(b->FF[0].Line);
            }
            o.Visible = VisibleRows(*b);
            EXPECT_EQ(o.Visible, RowsNotHidden(*b));
            o.Folds = FoldsOf(*b);
            // LastGroup reads group Num - 1, so it is called only when at least one group exists.
            o.Undo = b->US.Num ? LastGroup(*b) : "";
            o.Cursor = b->Cursor;
            for (EView *v : views)
                o.PortRows.insert(o.PortRows.end(), {b->PortOf(v)->TopRow, b->PortOf(v)->CurRow});
            // The views are deleted here, while the buffer they point to still exists.
            for (EView *v : views)
                delete v;
            return o;
        };
        Outcome once = run(true), oneByOne = run(false);
        EXPECT_EQ(once.Result, oneByOne.Result);
        EXPECT_EQ(once.Visible, oneByOne.Visible);
        EXPECT_EQ(once.Folds, oneByOne.Folds);
        EXPECT_EQ(once.Undo, oneByOne.Undo);
        EXPECT_EQ(once.Cursor, oneByOne.Cursor);
        EXPECT_EQ(once.PortRows, oneByOne.PortRows);
    }
}

// Random fold commands, their undo and redo keep the visible rows exactly the rows that no closed
// fold hides, and the cursor on a visible row; undoing a command gives back the text and fold table
// it found, and redoing it those it left.
TEST_F(FoldTest, RandomFoldCommandsKeepTheVisibleRowsInStep) {
    std::mt19937 rng(4);
    for (int round = 0; round < 40; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        Make(Lines(40));
        B->Settings.Num[bf::Undo] = 1;
        std::ostringstream log;
        for (int step = 0; step < 60; step++) {
            // The row is drawn from the visible rows, so the cursor move to it always has a
            // target.
            int row = B->VisToReal(int(rng() % unsigned(B->VCount)));
            ASSERT_EQ(B->MoveToReal(0, row, 0), 1);
            // There are 13 ops: 0 and 1 both create a fold, making creates twice as likely as any
            // other op.
            int op = int(rng() % 13);
            // The log holds each op and its row, so a failure message replays the whole sequence.
            log << op << "@" << row << " ";
            auto state = [&] {
                std::string text;
                for (const std::string &line : Text())
                    text += line + "/";
                return FoldsOf(*B) + " | " + RowsText(VisibleRows(*B)) + " | " + text;
            };
            const std::string before = state();
            const int groups = B->US.Num;
            B->StartUndoGroup();
            switch (op) {
            case 0:
            case 1: B->FoldCreate(row); break;
            case 2: B->FoldClose(row); break;
            case 3: B->FoldOpen(row); break;
            case 4: B->FoldToggleOpenClose(); break;
            case 5: B->FoldOpenNested(); break;
            case 6: B->FoldDemote(row); break;
            case 7: B->FoldPromote(row); break;
            case 8: B->FoldDestroy(row); break;
            case 9: rng() % 2 ? B->FoldCloseAll() : B->FoldOpenAll(); break;
            // The cursor is moved near its own row again so it stays on a valid visible row after
            // the delete.
            case 10: B->DeleteLine(row, 1), B->MoveNear(0, B->Cursor.Row, 0); break;
            case 11: B->Undo(); break;
            case 12: B->Redo(); break;
            }
            ASSERT_EQ(VisibleRows(*B), RowsNotHidden(*B)) << log.str() << FoldsOf(*B);
            ASSERT_TRUE(B->Cursor.Row >= 0 && B->Cursor.Row < B->VCount) << log.str() << FoldsOf(*B);
            // Undo and redo steps, commands that added no group, and half of the others by chance
            // are not taken back. The random draw happens only when the earlier tests fail.
            if (op >= 11 || B->US.Num == groups || rng() % 2) continue;
            // The command opened a group of its own: take it back and put it back.
            const std::string after = state();
            B->StartUndoGroup();
            ASSERT_EQ(B->Undo(), 1) << log.str();
            ASSERT_EQ(state(), before) << log.str() << "undo";
            B->StartUndoGroup();
            ASSERT_EQ(B->Redo(), 1) << log.str();
            ASSERT_EQ(state(), after) << log.str() << "redo";
        }
    }
}

// Over many folds the visible-row array grows, shrinks and moves its gap far while rows are shown
// and hidden: undoing an all-folds command brings back the folds, rows and cursor it found, and
// redoing it what it left, each time.
TEST_F(FoldTest, UndoAndRedoOfAllFoldsCommandsOverManyFolds) {
    struct Case {
        const char *Name;
        std::function<int(EBuffer &)> Op;
    };
    const Case cases[] = {
        {"close all", [](EBuffer &b) { return b.FoldCloseAll(); }},
        {"open all", [](EBuffer &b) { return b.FoldOpenAll(); }},
        {"open nested", [](EBuffer &b) { return b.MoveToReal(0, b.FF[0].Line, 0) && b.FoldOpenNested(); }},
        {"destroy all", [](EBuffer &b) { return b.FoldDestroyAll(); }},
        {"create by pattern", [](EBuffer &b) { return b.FoldCreateByRegexp("^l[0-9]*5$"); }},
    };
    // With 600 rows and a fold on about every third, the visible-row array sees large shifts.
    constexpr int kRows = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 rng(11);
        Make(Lines(kRows));
        for (int r = 1; r < kRows; r++) {
            if (rng() % 3 != 0) continue;
            ASSERT_EQ(B->FoldCreate(r), 1);
            // Each fold is demoted 0, 1 or 2 times.
            for (unsigned i = rng() % 3; i > 0; i--)
                ASSERT_EQ(B->FoldDemote(r), 1);
        }
        // Closed folds hold no folds, so that no command has to reveal a fold's first row first.
        for (int f = 0; f < B->FoldCount(); f++) {
            // A fold is a leaf when it is the last fold or the next fold is no deeper, so no fold
            // is nested under it.
            bool leaf = f + 1 == B->FoldCount() || B->FF[f + 1].Level <= B->FF[f].Level;
            if (leaf && rng() % 2) {
                ASSERT_EQ(B->FoldClose(B->FF[f].Line), 1);
            }
        }
        // The cursor starts on the middle visible row, column 2.
        ASSERT_EQ(B->MoveToReal(2, B->VisToReal(B->VCount / 2), 0), 1);
        EView view(B.get());
        EEditPort *port = B->PortOf(&view);
        port->TopRow = B->VCount / 3;
        // The port's rows start a third of the way down and on the last visible row, so hidden and
        // shown ranges move them.
        port->CurRow = B->VCount - 1;
        auto state = [&] {
            // A port row inside rows that were hidden stays where they went, so ports cannot come back.
            EXPECT_TRUE(port->TopRow >= 0 && port->TopRow < B->VCount && port->CurRow >= 0 &&
                        port->CurRow < B->VCount)
                << port->TopRow << "," << port->CurRow << " of " << B->VCount;
            return "cursor " + std::to_string(B->Cursor.Row) + "," + std::to_string(B->Cursor.Col) + " | " +
                   FoldsOf(*B) + " | " + RowsText(VisibleRows(*B));
        };
        B->Settings.Num[bf::Undo] = 1;
        const std::string before = state();
        B->StartUndoGroup();
        ASSERT_EQ(c.Op(*B), 1);
        const std::string after = state();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; round++) {
            B->StartUndoGroup();
            ASSERT_EQ(B->Undo(), 1);
            EXPECT_EQ(state(), before);
            EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
            B->StartUndoGroup();
            ASSERT_EQ(B->Redo(), 1);
            EXPECT_EQ(state(), after);
            EXPECT_EQ(VisibleRows(*B), RowsNotHidden(*B));
        }
    }
}

// Lines inserted and deleted among closed folds, wherever the visible-row gap sits, keep the
// visible rows exactly the rows no closed fold hides.
TEST_F(FoldTest, LineEditsAmongClosedFoldsKeepTheVisibleRowsInStep) {
    // Each step picks a random real row and one of six ops, so inserts and deletes land inside,
    // before and after closed folds.
    std::mt19937 rng(5);
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        Make(Lines(120));
        std::ostringstream log;
        for (int step = 0; step < 150; step++) {
            int row = int(rng() % unsigned(B->RCount));
            int op = int(rng() % 6);
            log << op << "@" << row << " ";
            switch (op) {
            // The && makes the demote happen only when the draw is odd.
            case 0: B->FoldCreate(row), rng() % 2 && B->FoldDemote(row); break;
            case 1: B->FoldClose(row); break;
            case 2: B->FoldOpen(row); break;
            case 3: B->InsertLine(row, 0, 1); break;
            case 4: B->InsertLine(B->RCount, 0, 1); break; // under a closed fold at the end too
            case 5:
                // The buffer is kept at one line or more.
                if (B->RCount > 1) B->DeleteLine(row, 1);
                break;
            }
            ASSERT_EQ(VisibleRows(*B), RowsNotHidden(*B)) << log.str() << FoldsOf(*B);
        }
    }
}

TEST_F(FoldTest, ALineAddedInsideClosedFoldsShowsWithTheFoldsOpen) {
    struct Case {
        const char *Name;
        int Lines;
        std::vector<std::pair<int, int>> Folds; // closed from the last up
        // With Col -1, InsertLine(Row, 1, 1) adds the line after Row. Otherwise SplitLine breaks
        // Row at Col.
        int Row, Col;                           // a split there, or with Col -1 a new line after Row
        const char *FoldsAfter;
    };
    const Case cases[] = {
        {"below a one-line fold at the end", 2, {{1, 0}}, 1, -1, "1:0+"},
        {"split at the end of a one-line fold", 2, {{1, 0}}, 1, 8, "1:0+"},
        {"split in an outer fold over a closed inner one", 16, {{0, 0}, {11, 1}}, 0, 2, "0:0+ 12:1-"},
        {"new line in an outer fold over a closed inner one", 16, {{0, 0}, {11, 1}}, 0, -1, "0:0+ 12:1-"},
    };
    for (const Case &c : cases) {
        EBuffer &b = MakeFolded(c.Lines, c.Folds);
        // Folds are closed from the last one up, so an inner fold is closed before the outer one
        // hides its row.
        for (auto it = c.Folds.rbegin(); it != c.Folds.rend(); ++it)
            ASSERT_EQ(b.FoldClose(it->first), 1) << c.Name;
        ASSERT_EQ(c.Col < 0 ? b.InsertLine(c.Row, 1, 1) : b.SplitLine(c.Row, c.Col), 1) << c.Name;
        EXPECT_EQ(FoldsOf(b), c.FoldsAfter) << c.Name;
        EXPECT_EQ(RowsText(VisibleRows(b)), RowsText(RowsNotHidden(b))) << c.Name;
        // The new real row Row + 1 must be the visible row right after Row.
        EXPECT_EQ(b.RealToVis(c.Row + 1), b.RealToVis(c.Row) + 1) << c.Name << ": the new line shows";
    }
}

} // namespace
