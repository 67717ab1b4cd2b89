// Every edit primitive keeps every kind of stored position with the text it points at.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "temp_dir.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

namespace {

// Checks that each buffer edit primitive carries every stored position along with the text: saved
// and previous positions, block corners, bookmarks, fold starts, routine rows and other views'
// ports. Each case row names an edit, a block mode and a position before and after the edit. The
// test sets every kind of position to before, runs the edit and expects after, while the current
// view's port and the buffer's Cursor stay where they were. A second table does the same for
// another view with hidden rows. The last tests check positions left past a shrinking end.
struct ShiftCase {
    const char *name;
    int blockMode;
    std::function<int(EBuffer &)> op;
    EPos before, after;
    int lineAfter;         // where a routine row or fold start at before.Row goes
    bool foldGoes = false; // the fold's first line is deleted, so the fold is destroyed
};

// In the line-block (0) and column-block (2) cases, text edits leave columns alone. "join at a
// column" joins row 3 onto row 2 at column 12, so {3,4} becomes {2,16}, that is 12 plus 4. "join
// the next line" gives column 14 because the ten-character row 2 ends at column 10. The
// ShiftAllMarks cases discard its result and return 1 through the comma operator.
const ShiftCase kCases[] = {
    {"insert a line before", 1, [](EBuffer &b) { return b.InsertLine(5, 0, 1); }, {5, 3}, {6, 3}, 6},
    {"insert a line below", 1, [](EBuffer &b) { return b.InsertLine(5, 0, 1); }, {4, 3}, {4, 3}, 4},
    {"insert a line after", 1, [](EBuffer &b) { return b.InsertLine(5, 1, 1); }, {5, 3}, {5, 3}, 5},
    {"insert a line, line block", 0, [](EBuffer &b) { return b.InsertLine(5, 0, 1); }, {7, 3}, {8, 3}, 8},
    {"delete the line", 1, [](EBuffer &b) { return b.DeleteLine(5, 1); }, {5, 3}, {5, 0}, 5, true},
    {"delete the line above", 1, [](EBuffer &b) { return b.DeleteLine(5, 1); }, {6, 2}, {5, 2}, 5},
    {"delete a line below", 1, [](EBuffer &b) { return b.DeleteLine(5, 1); }, {4, 3}, {4, 3}, 4},
    {"delete the line, line block",
     0,
     [](EBuffer &b) { return b.DeleteLine(5, 1); },
     {5, 3},
     {5, 3},
     5,
     true},
    {"insert text before", 1, [](EBuffer &b) { return b.InsertText(5, 2, 3, "abc", 1); }, {5, 3}, {5, 6}, 5},
    {"insert text at", 1, [](EBuffer &b) { return b.InsertText(5, 2, 3, "abc", 1); }, {5, 2}, {5, 5}, 5},
    {"insert text after", 1, [](EBuffer &b) { return b.InsertText(5, 2, 3, "abc", 1); }, {5, 1}, {5, 1}, 5},
    {"insert text, other line",
     1,
     [](EBuffer &b) { return b.InsertText(5, 2, 3, "abc", 1); },
     {6, 3},
     {6, 3},
     6},
    {"insert text, line block",
     0,
     [](EBuffer &b) { return b.InsertText(5, 2, 3, "abc", 1); },
     {5, 3},
     {5, 3},
     5},
    {"insert text past the end",
     1,
     [](EBuffer &b) { return b.InsertText(5, 14, 2, "xy", 1); },
     {5, 14},
     {5, 16},
     5},
    {"insert a piece",
     1,
     [](EBuffer &b) { return b.InsertLinePiece(5, 2, 3, 0, b.RealLine(0)); },
     {5, 3},
     {5, 6},
     5},
    {"delete text over", 1, [](EBuffer &b) { return b.DeleteText(5, 2, 3, 1); }, {5, 3}, {5, 2}, 5},
    {"delete text before", 1, [](EBuffer &b) { return b.DeleteText(5, 2, 3, 1); }, {5, 9}, {5, 6}, 5},
    {"delete text after", 1, [](EBuffer &b) { return b.DeleteText(5, 2, 3, 1); }, {5, 1}, {5, 1}, 5},
    {"delete text, line block", 0, [](EBuffer &b) { return b.DeleteText(5, 2, 3, 1); }, {5, 9}, {5, 9}, 5},
    {"delete text, column block", 2, [](EBuffer &b) { return b.DeleteText(5, 2, 3, 1); }, {5, 3}, {5, 3}, 5},
    {"split before", 1, [](EBuffer &b) { return b.SplitLine(2, 5); }, {2, 7}, {3, 2}, 2},
    {"split after", 1, [](EBuffer &b) { return b.SplitLine(2, 5); }, {2, 3}, {2, 3}, 2},
    {"split at", 1, [](EBuffer &b) { return b.SplitLine(2, 5); }, {2, 5}, {3, 0}, 2},
    {"split above", 1, [](EBuffer &b) { return b.SplitLine(2, 5); }, {4, 1}, {5, 1}, 5},
    {"split, line block", 0, [](EBuffer &b) { return b.SplitLine(2, 5); }, {2, 7}, {3, 2}, 2},
    {"split at column 0", 1, [](EBuffer &b) { return b.SplitLine(2, 0); }, {2, 3}, {3, 3}, 3},
    {"join the next line", 1, [](EBuffer &b) { return b.JoinLine(2, 0); }, {3, 4}, {2, 14}, 2, true},
    {"join at a column", 1, [](EBuffer &b) { return b.JoinLine(2, 12); }, {3, 4}, {2, 16}, 2, true},
    {"join, line above", 1, [](EBuffer &b) { return b.JoinLine(2, 0); }, {4, 1}, {3, 1}, 3},
    {"join, the joined line", 1, [](EBuffer &b) { return b.JoinLine(2, 0); }, {2, 3}, {2, 3}, 2},
    {"join, line block", 0, [](EBuffer &b) { return b.JoinLine(2, 0); }, {3, 4}, {2, 4}, 2, true},
    {"delete two lines, in them",
     1,
     [](EBuffer &b) { return b.ShiftAllMarks(0, 3, 0, 2, 0), 1; },
     {4, 5},
     {3, 0},
     3},
    {"delete two lines, above",
     1,
     [](EBuffer &b) { return b.ShiftAllMarks(0, 3, 0, 2, 0), 1; },
     {6, 1},
     {4, 1},
     4},
    {"delete two lines, line block",
     0,
     [](EBuffer &b) { return b.ShiftAllMarks(0, 3, 0, 2, 0), 1; },
     {4, 5},
     {3, 5},
     3},
};

// Every row is ten characters long, so a join in the tables adds 10 to the column taken from the
// joined line.
std::vector<std::string> TenColumnLines() {
    return std::vector<std::string>(12, "abcdefghij");
}

TEST(ShiftMarks, EveryPrimitiveMovesEveryKindOfPosition) {
    for (const ShiftCase &c : kCases) {
        SCOPED_TRACE(c.name);
        EModel *ring = nullptr;
        auto b = MakeBuffer(&ring, TenColumnLines());
        b->BlockMode = c.blockMode;
        {
            // The views live in this block, so they are destroyed before the buffer they point at.
            EView other(b.get());
            EView current(b.get()); // the head of the view list: the buffer's own position
            auto *otherPort = static_cast<EEditPort *>(other.Port);
            auto *currentPort = static_cast<EEditPort *>(current.Port);
            // The view made last heads the buffer's view list, and the checks below rely on
            // current being that head.
            ASSERT_EQ(b->View, &current);
            // Starting every kind of position at the same place lets one expected value check them
            // all.
            b->SavedPos = b->PrevPos = b->BB = b->BE = c.before;
            b->Bookmarks.push_back({"mark", c.before.Row, c.before.Col});
            b->FF.push_back({c.before.Row, 0, 1, 0});
            // The routine row is expected at lineAfter, and so is the fold start unless foldGoes
            // says the fold is destroyed.
            b->RoutineRows.push_back(c.before.Row);
            otherPort->CurRow = otherPort->TopRow = c.before.Row;
            otherPort->CurCol = otherPort->TopCol = c.before.Col;
            currentPort->CurRow = currentPort->TopRow = c.before.Row;
            currentPort->CurCol = currentPort->TopCol = c.before.Col;
            b->Cursor = c.before;

            ASSERT_EQ(c.op(*b), 1);

            EXPECT_EQ(b->SavedPos, c.after) << "SavedPos";
            EXPECT_EQ(b->PrevPos, c.after) << "PrevPos";
            EXPECT_EQ(b->BB, c.after) << "BB";
            EXPECT_EQ(b->BE, c.after) << "BE";
            EXPECT_EQ((EPos{b->Bookmarks[0].Row, b->Bookmarks[0].Col}), c.after) << "bookmark";
            EXPECT_EQ((EPos{otherPort->CurRow, otherPort->CurCol}), c.after) << "other view's cursor";
            // The top keeps its column. After "insert text before", a top at {5,3} moves to row 5
            // but stays at column 3, while the cursor moves to column 6.
            EXPECT_EQ((EPos{otherPort->TopRow, otherPort->TopCol}), (EPos{c.after.Row, c.before.Col}))
                << "other view's top: only its row moves";
            EXPECT_EQ((EPos{currentPort->CurRow, currentPort->CurCol}), c.before) << "current view's port";
            EXPECT_EQ(b->Cursor, c.before) << "the buffer's own cursor is placed by the command";
            EXPECT_EQ(b->RoutineRows[0], c.lineAfter) << "routine row";
            if (c.foldGoes) {
                EXPECT_EQ(b->FoldCount(), 0) << "a fold starting on a deleted line goes";
            } else {
                ASSERT_EQ(b->FoldCount(), 1);
                EXPECT_EQ(b->FF[0].Line, c.lineAfter) << "fold start";
            }
        }
    }
}

// Rows 1 and 2 are hidden, so visible rows are real rows minus 2 below them. The other view's
// cursor shows real row 8, column 4, and its top real row 5.
struct HiddenCase {
    const char *name;
    std::function<int(EBuffer &)> op;
    EPos cur; // real row and column the other view's cursor shows afterwards
    int top;  // real row at its top afterwards
};

// The expected rows are real rows. "delete a line above both" removes row 4, so the cursor goes
// from 8 to 7 and the top from 5 to 4. "delete the top line" removes row 5, and the top stays on
// row 5, which now holds the old row 6. Edits on the hidden rows 1 and 2 leave the cursor where it
// was.
const HiddenCase kHiddenCases[] = {
    {"insert a line just above", [](EBuffer &b) { return b.InsertLine(7, 0, 1); }, {9, 4}, 5},
    {"insert a line above both", [](EBuffer &b) { return b.InsertLine(4, 0, 1); }, {9, 4}, 6},
    {"insert a line below", [](EBuffer &b) { return b.InsertLine(9, 0, 1); }, {8, 4}, 5},
    {"insert at the end", [](EBuffer &b) { return b.InsertLine(b.RCount, 0, 1); }, {8, 4}, 5},
    {"delete a line just above", [](EBuffer &b) { return b.DeleteLine(7, 1); }, {7, 4}, 5},
    {"delete a line above both", [](EBuffer &b) { return b.DeleteLine(4, 1); }, {7, 4}, 4},
    {"delete the top line", [](EBuffer &b) { return b.DeleteLine(5, 1); }, {7, 4}, 5},
    {"split a line just above", [](EBuffer &b) { return b.SplitLine(7, 3); }, {9, 4}, 5},
    {"split the cursor line", [](EBuffer &b) { return b.SplitLine(8, 2); }, {9, 2}, 5},
    {"join the cursor line up", [](EBuffer &b) { return b.JoinLine(7, 0); }, {7, 14}, 5},
    {"join a line above both", [](EBuffer &b) { return b.JoinLine(3, 0); }, {7, 4}, 4},
    {"insert text two lines up", [](EBuffer &b) { return b.InsertText(6, 0, 2, "xy", 1); }, {8, 4}, 5},
    {"insert text on the cursor line", [](EBuffer &b) { return b.InsertText(8, 0, 2, "xy", 1); }, {8, 6}, 5},
    {"delete text on a hidden line", [](EBuffer &b) { return b.DeleteText(1, 0, 3, 1); }, {8, 4}, 5},
    {"insert text on a hidden line", [](EBuffer &b) { return b.InsertText(2, 0, 3, "abc", 1); }, {8, 4}, 5},
};

TEST(ShiftMarks, OtherViewsStayOnTheirLineUnderClosedFolds) {
    for (const HiddenCase &c : kHiddenCases) {
        SCOPED_TRACE(c.name);
        EModel *ring = nullptr;
        auto b = MakeBuffer(&ring, TenColumnLines());
        HideRow(*b, 1);
        HideRow(*b, 2);
        EView other(b.get());
        EView current(b.get());
        auto *port = static_cast<EEditPort *>(other.Port);
        // The port holds visible rows, so real row 8 is stored as row 6 while rows 1 and 2 are
        // hidden.
        port->CurRow = b->RealToVis(8);
        port->CurCol = 4;
        port->TopRow = b->RealToVis(5);
        ASSERT_EQ(c.op(*b), 1);
        // The port's rows are turned back into real rows so they can be compared with the table.
        EXPECT_EQ((EPos{b->VisToReal(port->CurRow), port->CurCol}), c.cur) << "cursor (real row, column)";
        EXPECT_EQ(b->VisToReal(port->TopRow), c.top) << "top (real row)";
        EXPECT_EQ(b->RealToVis(1), -1) << "the hidden rows stay hidden";
    }
}

} // namespace

// Positions left on a last line that goes, or past the end of a shorter text loaded in place,
// come back to the end of the line that is last now (its start, without stream blocks).
TEST(ShiftMarks, NoStoredPositionPointsPastTheLastLine) {
    // dir keeps the file for the whole loop, and the load case captures shorter by reference.
    TempDir dir;
    const std::string shorter = dir.Write("short.txt", "one\nabcdef\n");
    struct Case {
        const char *name;
        int blockMode;
        std::function<int(EBuffer &)> op;
        EPos after;
    };
    // Deleting row 11 of twelve leaves row 10, ten characters long, as the last line. The stream
    // case therefore ends at {10,10}, while the line-block case keeps column 3. After the shorter
    // load the expected position is {2,0}, on an empty last row.
    const Case cases[] = {
        {"delete the last line", 1, [](EBuffer &b) { return b.DeleteLine(11, 1); }, {10, 10}},
        {"delete the last line, line block", 0, [](EBuffer &b) { return b.DeleteLine(11, 1); }, {10, 3}},
        {"load a shorter text", 1, [&](EBuffer &b) { return b.LoadFrom(shorter.c_str()); }, {2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EModel *ring = nullptr;
        auto b = MakeBuffer(&ring, TenColumnLines());
        b->BlockMode = c.blockMode;
        const EPos last{11, 3};
        b->SavedPos = b->PrevPos = b->BB = b->BE = last;
        b->Bookmarks.push_back({"mark", last.Row, last.Col});
        b->RoutineRows.push_back(last.Row);
        ASSERT_EQ(c.op(*b), 1);
        EXPECT_EQ(b->SavedPos, c.after) << "SavedPos";
        for (EPos corner : {b->BB, b->BE}) {
            // A corner with row -1 is skipped, and only corners that are still set must match.
            if (corner.Row != -1) {
                EXPECT_EQ(corner, c.after) << "block corner";
            }
        }
        EXPECT_EQ((EPos{b->Bookmarks[0].Row, b->Bookmarks[0].Col}), c.after) << "bookmark";
        EXPECT_TRUE(b->RoutineRows.empty()) << "a routine line that went";
        EXPECT_LT(b->PrevPos.Row, b->RCount) << "PrevPos";
    }
}

TEST(ShiftMarks, AMoveFromBelowTheLastLineRemembersTheLastLine) {
    EModel *ring = nullptr;
    auto b = MakeBuffer(&ring, {"one", "two", "three"});
    // Deleting row 2 leaves rows 0 and 1, but the cursor stays at {2,1}, below the last line. The
    // move then records PrevPos on the last row, 1, with column 1 kept.
    b->Cursor = EPos{2, 1};
    ASSERT_EQ(b->DeleteLine(2, 1), 1); // the cursor is the command's to place, and stays
    ASSERT_EQ(b->MoveTo(0, 0, 0), 1);
    EXPECT_EQ(b->PrevPos, (EPos{1, 1}));
}
