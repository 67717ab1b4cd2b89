// Block selection: the validity check, marking and extending in the three modes, selecting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Block = BufferTest;

// Rows and columns are clamped to a six-line buffer, so row 9 becomes row 5. In line mode
// {7,1}-{9,3} becomes {5,0}-{5,0}, one line, and is invalid. In stream mode {2,0}-{9,3} becomes
// {2,0}-{5,3} and stays valid.
TEST_F(Block, CheckBlockNormalisesAndTestsTheCorners) {
    // Each case gives the mode, the two corners, the expected return and the corners expected
    // after the check.
    struct Case {
        int mode;
        EPos bb, be;
        int valid;
        EPos bbAfter, beAfter;
    };
    // A corner is unset when both its row and its column are -1.
    const EPos unset{-1, -1};
    const Case cases[] = {
        {0, {3, 0}, {3, 0}, 0, {3, 0}, {3, 0}}, // a line block needs a second line
        {0, {3, 2}, {4, 5}, 1, {3, 0}, {4, 0}}, // and covers whole lines
        {1, {2, 4}, {2, 4}, 0, {2, 4}, {2, 4}}, // an empty stream
        {1, {2, 4}, {2, 5}, 1, {2, 4}, {2, 5}}, //
        {1, {3, 0}, {2, 9}, 0, {3, 0}, {2, 9}}, // the end before the begin
        {2, {1, 3}, {4, 3}, 0, {1, 3}, {4, 3}}, // a column block without width
        {2, {1, 3}, {1, 5}, 0, {1, 3}, {1, 5}}, // or without height
        {2, {1, 3}, {4, 4}, 1, {1, 3}, {4, 4}}, //
        {1, unset, {2, 2}, 0, unset, {2, 2}},   // a corner unset
        {1, {2, 2}, unset, 0, {2, 2}, unset},   //
        {1, {2, 0}, {9, 3}, 1, {2, 0}, {5, 3}}, // a corner past the last line comes back
        {0, {7, 1}, {9, 3}, 0, {5, 0}, {5, 0}}, //
        {5, {3, 0}, {1, 0}, 1, {3, 0}, {1, 0}}, // an unknown mode counts as valid
    };
    // Every case gets a fresh buffer, so no corner or mode carries over.
    for (const Case &c : cases) {
        EBuffer &b = Make(Lines(6, "0123456789"));
        // Mode and corners are set directly, without the marking commands, so only CheckBlock's
        // own normalising is seen. Mode 0 is lines, 1 stream and 2 columns.
        b.BlockMode = c.mode;
        b.BB = c.bb;
        b.BE = c.be;
        EXPECT_EQ(b.CheckBlock(), c.valid) << "mode " << c.mode << " " << testing::PrintToString(c.bb) << "-"
                                           << testing::PrintToString(c.be);
        EXPECT_EQ(b.BB, c.bbAfter) << "mode " << c.mode;
        EXPECT_EQ(b.BE, c.beAfter) << "mode " << c.mode;
    }
}

// One step of a marking script.
struct Step {
    char op; // S L C: BlockMark{Stream,Line,Column}; m: MoveTo; b e u: BlockBegin, BlockEnd,
             // BlockUnmark; [ ]: BlockExtendBegin, BlockExtendEnd
    int row = 0, col = 0;
};

// Returns the command's own result. An unknown op records a failure and returns 0, so the caller's
// assert fails too.
int RunStep(EBuffer &b, Step s) {
    switch (s.op) {
    case 'S': return b.BlockMarkStream();
    case 'L': return b.BlockMarkLine();
    case 'C': return b.BlockMarkColumn();
    // Step holds row then column, while MoveTo takes the column first.
    case 'm': return b.MoveTo(s.col, s.row, 0);
    case 'b': return b.BlockBegin();
    case 'e': return b.BlockEnd();
    case 'u': return b.BlockUnmark();
    case '[': return b.BlockExtendBegin();
    case ']': return b.BlockExtendEnd();
    }
    ADD_FAILURE() << "unknown step " << s.op;
    return 0;
}

// A case starts the cursor at start, runs the steps and expects these corners, mode and
// AutoExtend. For the stream case that turns back, marking at {2,5}, moving to {2,8} and then to
// {1,3} leaves {1,3}-{2,5}: the anchor becomes the end.
TEST_F(Block, MarkingAndExtendingInEachMode) {
    struct Case {
        const char *name;
        EPos start;
        std::vector<Step> steps;
        EPos bb, be;
        int mode, autoExtend;
    };
    const EPos unset{-1, -1};
    const Case cases[] = {
        {"stream: a move anchors the block where it leaves",
         {1, 2},
         {{'S'}, {'m', 1, 6}},
         {1, 2},
         {1, 6},
         1,
         1},
        {"stream: marking again ends it, block kept",
         {1, 2},
         {{'S'}, {'m', 3, 4}, {'S'}},
         {1, 2},
         {3, 4},
         1,
         0},
        {"stream: marking twice without a move", {1, 2}, {{'S'}, {'S'}}, unset, unset, 1, 0},
        {"stream: marking afresh over a finished block",
         {1, 2},
         {{'S'}, {'m', 1, 6}, {'S'}, {'S'}},
         unset,
         unset,
         1,
         1},
        {"stream: back past the anchor turns it around",
         {2, 5},
         {{'S'}, {'m', 2, 8}, {'m', 1, 3}},
         {1, 3},
         {2, 5},
         1,
         1},
        {"line: up from the anchor", {4, 3}, {{'L'}, {'m', 2, 1}}, {2, 0}, {4, 0}, 0, 1},
        {"line: up, then below the anchor", {4, 3}, {{'L'}, {'m', 2, 1}, {'m', 6, 0}}, {4, 0}, {6, 0}, 0, 1},
        {"line: a stream block shown gives way",
         {1, 2},
         {{'S'}, {'m', 1, 6}, {'S'}, {'L'}},
         unset,
         unset,
         0,
         1},
        {"column: down and right", {2, 3}, {{'C'}, {'m', 5, 7}}, {2, 3}, {5, 7}, 2, 1},
        {"column: rows and columns turn separately",
         {2, 3},
         {{'C'}, {'m', 5, 7}, {'m', 1, 1}},
         {1, 1},
         {2, 3},
         2,
         1},
        {"column: from the begin corner past the end",
         {4, 6},
         {{'C'}, {'m', 2, 2}, {'m', 6, 8}},
         {4, 6},
         {6, 8},
         2,
         1},
        {"corners set by hand", {1, 2}, {{'b'}, {'m', 3, 4}, {'e'}}, {1, 2}, {3, 4}, 1, 0},
        {"extending from the end corner",
         {1, 2},
         {{'b'}, {'m', 3, 4}, {'e'}, {'['}, {'m', 5, 1}, {']'}},
         {1, 2},
         {5, 1},
         1,
         0},
        {"extending from the begin corner past the end",
         {1, 2},
         {{'b'}, {'m', 3, 4}, {'e'}, {'m', 1, 2}, {'['}, {'m', 6, 0}, {']'}},
         {3, 4},
         {6, 0},
         1,
         0},
        {"extending away from the corners starts afresh",
         {1, 2},
         {{'b'}, {'m', 3, 4}, {'e'}, {'m', 6, 6}, {'['}, {'m', 7, 2}, {']'}},
         {6, 6},
         {7, 2},
         1,
         0},
        {"extension ends marking",
         {1, 2},
         {{'S'}, {'m', 1, 5}, {'['}, {'m', 2, 0}, {']'}},
         {1, 2},
         {2, 0},
         1,
         0},
        {"unmark", {1, 2}, {{'S'}, {'m', 3, 4}, {'u'}}, unset, unset, 1, 0},
    };
    for (const Case &c : cases) {
        // Eight rows of ten digits, so every move in the scripts lands on real text.
        EBuffer &b = Make(Lines(8, "0123456789"));
        b.Cursor = c.start;
        for (Step s : c.steps)
            ASSERT_EQ(RunStep(b, s), 1) << c.name << ": step " << s.op;
        if (b.BlockMode == 0) b.CheckBlock(); // line blocks have their columns put to 0 here
        EXPECT_EQ(b.BB, c.bb) << c.name;
        EXPECT_EQ(b.BE, c.be) << c.name;
        EXPECT_EQ(b.BlockMode, c.mode) << c.name;
        EXPECT_EQ(b.AutoExtend, c.autoExtend) << c.name;
        // ExtendEnds must be 0 after each script, including the ones that extend with [ and ].
        EXPECT_EQ(b.ExtendEnds, 0) << c.name;
    }
}

// Moving the end from row 4 to row 7 redraws just rows 4 to 7. In column mode, moving the begin
// corner's column redraws every row from 2 to 7.
TEST_F(Block, CornerChangesRedrawTheRowsBetween) {
    EBuffer &b = Make(Lines(10, "0123456789"));
    b.BB = EPos{2, 0};
    b.BE = EPos{4, 0};
    ASSERT_EQ(b.SetBE(EPos{7, 3}), 1);
    EXPECT_EQ(b.RedrawFirst, 4);
    EXPECT_EQ(b.RedrawLast, 7);
    // Reset to -1 so each check sees only the range set by the next call.
    b.RedrawFirst = b.RedrawLast = -1;
    b.BlockMode = 2;
    ASSERT_EQ(b.SetBB(EPos{2, 1}), 1);
    EXPECT_EQ(b.RedrawFirst, 2) << "a column change redraws the whole block";
    EXPECT_EQ(b.RedrawLast, 7);
    b.RedrawFirst = b.RedrawLast = -1;
    // The value saved from US.Top[0] must still be there after setting the corner it already
    // holds.
    int recorded = b.US.Top[0];
    ASSERT_EQ(b.SetBB(EPos{2, 1}), 1);
    EXPECT_EQ(b.RedrawFirst, -1) << "an unchanged corner redraws nothing";
    EXPECT_EQ(b.US.Top[0], recorded) << "and records nothing";
}

// Each case gives the row 1 text, the cursor column, the result, and the begin and end columns
// expected on row 1. In "int\tx;" column 5 lies inside the tab, which spans columns 3 to 8. In "a
// \t b" the blank at 1, the tab up to 8 and the blank at 8 make one run from 1 to 9.
TEST_F(Block, SelectWordTakesTheRunOfOneKindOfCharacter) {
    struct Case {
        const char *line;
        int col;
        int result;
        int from, to;
    };
    const Case cases[] = {
        {"foo  bar_1,x", 1, 1, 0, 3},    // word characters
        {"foo  bar_1,x", 3, 1, 3, 5},    // the blanks between words
        {"foo  bar_1,x", 9, 1, 5, 10},   //
        {"foo  bar_1,x", 10, 1, 10, 11}, // other characters
        {"foo  bar_1,x", 11, 1, 11, 12}, // the last character
        {"foo  bar_1,x", 12, 0, -1, -1}, // the line end
        {"foo  bar_1,x", 20, 0, -1, -1}, //
        {"int\tx;", 5, 1, 3, 8},         // inside a tab: the tab in columns
        {"a \t b", 0, 1, 0, 1},          //
        {"a \t b", 1, 1, 1, 9},          // blanks and tabs are one kind
    };
    for (const Case &c : cases) {
        // The text under test is on row 1 below a first line. A line block is set beforehand, so
        // the check sees it replaced by a stream block.
        EBuffer &b = Make({"first", c.line});
        b.BlockMode = 0;
        b.BB = EPos{0, 0};
        b.BE = EPos{1, 0};
        b.Cursor = EPos{1, c.col};
        EXPECT_EQ(b.BlockSelectWord(), c.result) << c.line << " at " << c.col;
        EXPECT_EQ(b.BlockMode, 1) << c.line << " at " << c.col;
        // A failed selection leaves both corners unset as row -1, column -1.
        EXPECT_EQ(b.BB, (EPos{c.from == -1 ? -1 : 1, c.from})) << c.line << " at " << c.col;
        EXPECT_EQ(b.BE, (EPos{c.to == -1 ? -1 : 1, c.to})) << c.line << " at " << c.col;
    }
}

// Rows 0 and 1 end at the start of the next row. The last row has no next one, so it ends at
// column 12: "last" is 4 columns, the tab reaches 8 and "line" adds 4.
TEST_F(Block, SelectLineUpToTheNextLineOrTheEndOfTheLast) {
    struct Case {
        int row;
        EPos bb, be;
    };
    for (Case c : {Case{0, {0, 0}, {1, 0}}, Case{1, {1, 0}, {2, 0}}, Case{2, {2, 0}, {2, 12}}}) {
        EBuffer &b = Make({"abc", "", "last\tline"});
        // Starts from a column block with AutoExtend on, to show that selecting a line switches to
        // stream mode and turns AutoExtend off.
        b.BlockMode = 2;
        b.BB = EPos{0, 1};
        b.BE = EPos{2, 2};
        b.AutoExtend = 1;
        b.Cursor = EPos{c.row, 1};
        ASSERT_EQ(b.BlockSelectLine(), 1) << "row " << c.row;
        EXPECT_EQ(b.BlockMode, 1) << "row " << c.row;
        EXPECT_EQ(b.BB, c.bb) << "row " << c.row;
        EXPECT_EQ(b.BE, c.be) << "row " << c.row;
        EXPECT_EQ(b.AutoExtend, 0) << "row " << c.row;
    }
    // On a one-line buffer, selecting a paragraph still returns 1.
    EBuffer &b = Make({"abc"});
    EXPECT_EQ(b.BlockSelectPara(), 1);
}

TEST_F(Block, CornersFollowEditsInTheirMode) {
    // Stream corners move with the characters; line and column corners only with the rows.
    struct Case {
        int mode;
        EPos bb, be;
    };
    // The insertion of three characters ahead of BB on row 1 moves a stream BB from column 2 to 5.
    // Deleting row 0 then lowers both rows by one, giving {0,5} and {2,3}. In line and column mode
    // the columns stay at 2 and 3.
    for (Case c : {Case{1, {0, 5}, {2, 3}}, Case{0, {0, 2}, {2, 3}}, Case{2, {0, 2}, {2, 3}}}) {
        EBuffer &b = Make({"zero", "one two", "three", "four"});
        b.BlockMode = c.mode;
        b.BB = EPos{1, 2};
        b.BE = EPos{3, 3};
        ASSERT_EQ(b.InsertText(1, 0, 3, "123", 1), 1);
        ASSERT_EQ(b.DeleteLine(0, 1), 1);
        EXPECT_EQ(b.BB, c.bb) << "mode " << c.mode;
        EXPECT_EQ(b.BE, c.be) << "mode " << c.mode;
    }
}

// With KeepBlockOnMove off, any move unmarks the block.
TEST_F(Block, MoveWithKeepBlockOnMoveOffLeavesNoBlockForLaterCommands) {
    EBuffer &b = Make({"abcdef", "ghij", "klm"});
    b.Settings.Num[bf::KeepBlockOnMove] = 0;
    b.BB = EPos{0, 1};
    b.BE = EPos{1, 2};
    ASSERT_EQ(b.MoveTo(0, 2, 0), 1);
    EXPECT_EQ(b.BB, (EPos{-1, -1}));
    EXPECT_EQ(b.BE, (EPos{-1, -1}));
    // Whatever block command runs next finds no block, or starts a new one at the cursor.
    EXPECT_EQ(b.CheckBlock(), 0);
    EXPECT_EQ(b.RedrawBlock(), 0);
    // Extending the end with no block succeeds but still leaves the begin corner unset.
    ASSERT_EQ(b.BlockExtendEnd(), 1);
    EXPECT_EQ(b.BB, (EPos{-1, -1}));
    // After the move to column 0 of row 2, the begin corner is set there, {2,0}.
    ASSERT_EQ(b.BlockBegin(), 1);
    EXPECT_EQ(b.CheckBlock(), 0) << "one corner is no block";
    // This move goes to column 2 of row 2. The begin corner survives it because a block with one
    // corner is not valid, so there is nothing to unmark.
    ASSERT_EQ(b.MoveTo(2, 2, 0), 1);
    EXPECT_EQ(b.BB, (EPos{2, 0})) << "an invalid block is not unmarked";
    ASSERT_EQ(b.BlockEnd(), 1);
    EXPECT_EQ(b.CheckBlock(), 1);
    // None of the block commands changed the text.
    EXPECT_EQ(Text(), (Lines{"abcdef", "ghij", "klm"}));
}

} // namespace
