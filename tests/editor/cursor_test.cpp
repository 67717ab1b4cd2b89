/*
 * Drives the buffer's cursor commands through member pointers over small texts, checking each
 * result (0 where the command refuses) and where the cursor lands. Positions are a visible row and
 * a screen column. Table cases build a fresh buffer each, and may first turn on tab snapping,
 * narrow tabs or a hidden row. Later tests cover the remembered previous and saved positions,
 * block corners, and page and scroll commands. Page commands take their size from a view whose
 * port is 5 rows by 10 columns; without a view they fail, while scrolls still succeed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

namespace {

using Cursor = BufferTest;
using Lines = std::vector<std::string>;
using Command = int (EBuffer::*)();

// Bits combined in MoveCase::opts. The test applies each of them before it places the cursor.
enum Opt : int {
    kSnapToTabs = 1, // CursorInsideTabs 0
    kTabsNarrow = 2, // ExpandTabs 0
    kHideRow1 = 4,   // real row 1 hidden, as under a closed fold
};

// One table row: the command and its name, the lines, the start, the expected result and the
// expected end.
struct MoveCase {
    const char *name;
    Command cmd;
    Lines text;
    EPos from; // visible row, column
    int result;
    EPos to;
    int opts = 0;
};

// Expands to two initializers, the name as a string and the member pointer, so a table row names
// its command once.
#define CMD(name) #name, &EBuffer::name

// In the first line "foo" covers columns 2 to 4, "bar" covers 6 to 8, and the line ends at 9.
const Lines kWords{"  foo bar", "x"};
// In "fooBar qux" the capital is at column 3, "qux" starts at 7 and the line ends at 10.
// "readIOBuffer" ends at 12, and from there MoveWordOrCapLeft lands on the 'I' at 4.
const Lines kCaps{"fooBar qux", "readIOBuffer"};

// Columns count screen width. In "\tx" the tab fills columns 0 to 7, so MoveLeft from 8 gives 7,
// or 0 with CursorInsideTabs off. MoveLineEnd on "\tab" gives 10, or 3 with ExpandTabs off, where
// the tab counts as one column. Under kHideRow1, visible row 1 is real row 2 "ccc", hence {1, 3}
// for MoveFileEnd.
const MoveCase kMoves[] = {
    {CMD(MoveDown), {"ab", "cd"}, {0, 1}, 1, {1, 1}},
    {CMD(MoveDown), {"ab", "cd"}, {1, 1}, 0, {1, 1}},
    {CMD(MoveDown), {"abcd", "\tx"}, {0, 3}, 1, {1, 0}, kSnapToTabs},
    {CMD(MoveDown), {"a", "bb", "ccc"}, {0, 0}, 1, {1, 0}, kHideRow1},
    {CMD(MoveUp), {"ab", "cd"}, {0, 1}, 0, {0, 1}},
    {CMD(MoveUp), {"a", "cdefgh"}, {1, 5}, 1, {0, 5}},
    {CMD(MoveUp), {"\tx", "abcdef"}, {1, 5}, 1, {0, 0}, kSnapToTabs},
    {CMD(MoveLeft), {"ab"}, {0, 0}, 0, {0, 0}},
    {CMD(MoveLeft), {"ab"}, {0, 2}, 1, {0, 1}},
    {CMD(MoveLeft), {"\tx"}, {0, 8}, 1, {0, 7}},
    {CMD(MoveLeft), {"\tx"}, {0, 8}, 1, {0, 0}, kSnapToTabs},
    {CMD(MoveRight), {"abc"}, {0, 3}, 1, {0, 4}},
    {CMD(MoveRight), {"\tx"}, {0, 0}, 1, {0, 1}},
    {CMD(MoveRight), {"\tx"}, {0, 0}, 1, {0, 8}, kSnapToTabs},
    {CMD(MovePrev), {"ab", "cd"}, {1, 1}, 1, {1, 0}},
    {CMD(MovePrev), {"ab", "cd"}, {1, 0}, 1, {0, 2}},
    {CMD(MovePrev), {"ab", "cd"}, {0, 0}, 0, {0, 0}},
    {CMD(MovePrev), {"a", "bb", "ccc"}, {1, 0}, 1, {0, 1}, kHideRow1},
    {CMD(MovePrev), {"a\tb", "x"}, {1, 0}, 1, {0, 9}},
    {CMD(MoveNext), {"abc", "d"}, {0, 2}, 1, {0, 3}},
    {CMD(MoveNext), {"abc", "d"}, {0, 3}, 1, {1, 0}},
    {CMD(MoveNext), {"abc", "d"}, {0, 7}, 1, {1, 0}},
    {CMD(MoveNext), {"abc", "d"}, {1, 1}, 0, {1, 1}},
    {CMD(MoveWordLeft), kWords, {0, 2}, 1, {0, 0}},
    {CMD(MoveWordLeft), kWords, {0, 0}, 0, {0, 0}},
    {CMD(MoveWordLeft), kWords, {0, 8}, 1, {0, 6}},
    {CMD(MoveWordLeft), kWords, {0, 20}, 1, {0, 6}},
    {CMD(MoveWordLeft), {"ab\tcd"}, {0, 8}, 1, {0, 0}},
    {CMD(MoveWordRight), kWords, {0, 0}, 1, {0, 2}},
    {CMD(MoveWordRight), kWords, {0, 7}, 1, {0, 9}},
    {CMD(MoveWordRight), kWords, {0, 9}, 0, {0, 9}},
    {CMD(MoveWordRight), {"ab\tcd"}, {0, 0}, 1, {0, 8}},
    {CMD(MoveWordEndLeft), kWords, {0, 9}, 1, {0, 5}},
    {CMD(MoveWordEndLeft), kWords, {0, 4}, 1, {0, 0}},
    {CMD(MoveWordEndRight), kWords, {0, 0}, 1, {0, 5}},
    {CMD(MoveWordEndRight), kWords, {0, 5}, 1, {0, 9}},
    {CMD(MoveWordEndRight), kWords, {0, 9}, 0, {0, 9}},
    {CMD(MoveWordPrev), kWords, {1, 0}, 1, {0, 9}},
    {CMD(MoveWordPrev), kWords, {0, 0}, 0, {0, 0}},
    {CMD(MoveWordNext), kWords, {0, 9}, 1, {1, 0}},
    {CMD(MoveWordNext), kWords, {1, 1}, 0, {1, 1}},
    {CMD(MoveWordEndPrev), kWords, {1, 0}, 1, {0, 9}},
    {CMD(MoveWordEndNext), kWords, {0, 9}, 1, {1, 0}},
    {CMD(MoveWordOrCapRight), kCaps, {0, 0}, 1, {0, 3}},
    {CMD(MoveWordOrCapRight), kCaps, {0, 3}, 1, {0, 7}},
    {CMD(MoveWordOrCapRight), kCaps, {0, 10}, 0, {0, 10}},
    {CMD(MoveWordOrCapLeft), kCaps, {1, 12}, 1, {1, 4}},
    {CMD(MoveWordOrCapLeft), kCaps, {0, 6}, 1, {0, 3}},
    {CMD(MoveWordOrCapLeft), kCaps, {0, 0}, 0, {0, 0}},
    {CMD(MoveWordOrCapEndLeft), kCaps, {0, 9}, 1, {0, 6}},
    {CMD(MoveWordOrCapEndLeft), kCaps, {0, 6}, 1, {0, 3}},
    {CMD(MoveWordOrCapEndRight), kCaps, {0, 0}, 1, {0, 3}},
    {CMD(MoveWordOrCapEndRight), kCaps, {0, 3}, 1, {0, 6}},
    {CMD(MoveWordOrCapPrev), kCaps, {1, 0}, 1, {0, 10}},
    {CMD(MoveWordOrCapNext), kCaps, {0, 10}, 1, {1, 0}},
    {CMD(MoveWordOrCapNext), kCaps, {1, 12}, 0, {1, 12}},
    {CMD(MoveWordOrCapEndPrev), kCaps, {0, 0}, 0, {0, 0}},
    {CMD(MoveWordOrCapEndNext), kCaps, {0, 10}, 1, {1, 0}},
    {CMD(MoveLineStart), {"abc"}, {0, 5}, 1, {0, 0}},
    {CMD(MoveLineEnd), {"\tab"}, {0, 0}, 1, {0, 10}},
    {CMD(MoveLineEnd), {"\tab"}, {0, 0}, 1, {0, 3}, kTabsNarrow},
    {CMD(MoveFileStart), {"ab", "cd"}, {1, 3}, 1, {0, 0}},
    {CMD(MoveFileEnd), {"ab", "\tcd"}, {0, 0}, 1, {1, 10}},
    {CMD(MoveFileEnd), {"a", "bb", "ccc"}, {0, 0}, 1, {1, 3}, kHideRow1},
    {CMD(MoveFirstNonWhite), {"\tx"}, {0, 0}, 1, {0, 8}},
    {CMD(MoveFirstNonWhite), {"\tx"}, {0, 0}, 1, {0, 1}, kTabsNarrow},
    {CMD(MoveFirstNonWhite), {"   "}, {0, 0}, 1, {0, 3}},
    {CMD(MoveLastNonWhite), {"\tx  "}, {0, 0}, 1, {0, 9}},
    {CMD(MoveLastNonWhite), {" \t "}, {0, 5}, 1, {0, 0}},
    {CMD(MovePrevEqualIndent), {"  a", "b", "", "  c", "    d", "  e"}, {5, 0}, 1, {3, 2}},
    {CMD(MovePrevEqualIndent), {"  a", "b", "", "  c", "    d", "  e"}, {1, 0}, 0, {1, 0}},
    {CMD(MoveNextEqualIndent), {"  a", "b", "", "  c", "    d", "  e"}, {0, 7}, 1, {3, 2}},
    {CMD(MoveNextEqualIndent), {"  a", "b", "", "  c", "    d", "  e"}, {1, 0}, 0, {1, 0}},
    {CMD(MovePrevTab), {""}, {0, 8}, 1, {0, 0}},
    {CMD(MovePrevTab), {""}, {0, 9}, 1, {0, 8}},
    {CMD(MovePrevTab), {""}, {0, 0}, 0, {0, 0}},
    {CMD(MoveNextTab), {""}, {0, 0}, 1, {0, 8}},
    {CMD(MoveNextTab), {""}, {0, 8}, 1, {0, 16}},
    {CMD(MoveTabStart), {"a\tb"}, {0, 4}, 1, {0, 1}},
    {CMD(MoveTabStart), {"a\tb"}, {0, 0}, 1, {0, 0}},
    {CMD(MoveTabEnd), {"a\tb"}, {0, 4}, 1, {0, 8}},
    {CMD(MoveTabEnd), {"a\tb"}, {0, 1}, 1, {0, 1}},
    {CMD(MoveBeginOrNonWhite), {"  x"}, {0, 0}, 1, {0, 2}},
    {CMD(MoveBeginOrNonWhite), {"  x"}, {0, 2}, 1, {0, 0}},
};

// Builds the failure text from the command, the start, the lines and the options. Every table case
// fails on the same source line, so this text is what tells them apart.
std::string Describe(const MoveCase &c) {
    std::string s = std::string(c.name) + " from (" + std::to_string(c.from.Row) + ", " +
                    std::to_string(c.from.Col) + ") in";
    for (const std::string &line : c.text)
        s += " \"" + line + "\"";
    if (c.opts & kSnapToTabs) s += ", CursorInsideTabs 0";
    if (c.opts & kTabsNarrow) s += ", ExpandTabs 0";
    if (c.opts & kHideRow1) s += ", row 1 hidden";
    return s;
}

// Make gives each case a fresh buffer. The options are applied before the cursor is set because
// the start is a visible row, and hiding row 1 changes which real row each visible row is.
TEST_F(Cursor, MovesAtLineAndFileEndsAndOverTabs) {
    for (const MoveCase &c : kMoves) {
        EBuffer &b = Make(c.text);
        if (c.opts & kSnapToTabs) b.Settings.Num[bf::CursorInsideTabs] = 0;
        if (c.opts & kTabsNarrow) b.Settings.Num[bf::ExpandTabs] = 0;
        if (c.opts & kHideRow1) HideRow(b, 1);
        b.Cursor = c.from;
        EXPECT_EQ((b.*c.cmd)(), c.result) << Describe(c);
        EXPECT_EQ(b.Cursor, c.to) << Describe(c);
    }
}

// MoveWordLeft from {1, 2} in "def" lands on {1, 0} and keeps the start in PrevPos.
TEST_F(Cursor, SuccessfulMoveRemembersWhereItLeftAndAFailedOneNothing) {
    EBuffer &b = Make({"abc", "def"});
    b.Cursor = EPos{1, 2};
    ASSERT_EQ(b.MoveWordLeft(), 1);
    EXPECT_EQ(b.PrevPos, (EPos{1, 2}));
    // MovePrevPos swaps the cursor and PrevPos: it returns to {1, 2} and remembers {1, 0}, so a
    // second call goes back again.
    ASSERT_EQ(b.MovePrevPos(), 1);
    EXPECT_EQ(b.Cursor, (EPos{1, 2}));
    ASSERT_EQ(b.MovePrevPos(), 1) << "twice returns to the start";
    EXPECT_EQ(b.Cursor, (EPos{1, 0}));
    b.Cursor = EPos{1, 0};
    b.PrevPos = EPos{0, 1};
    // At column 0 MoveLeft does not wrap to the row above. It returns 0 and PrevPos keeps {0, 1}.
    EXPECT_EQ(b.MoveLeft(), 0);
    EXPECT_EQ(b.PrevPos, (EPos{0, 1}));
    // A previous position with a negative row counts as unset, so the jump refuses.
    b.PrevPos = EPos{-1, 2};
    EXPECT_EQ(b.MovePrevPos(), 0);
}

TEST_F(Cursor, SavedPositionFollowsTheTextAndMayBeReachedByParts) {
    EBuffer &b = Make({"zero", "one", "two", "three"});
    // With nothing saved, each of the three jumps refuses.
    EXPECT_EQ(b.MoveSavedPos(), 0);
    EXPECT_EQ(b.MoveSavedPosCol(), 0);
    EXPECT_EQ(b.MoveSavedPosRow(), 0);
    b.Cursor = EPos{2, 3};
    ASSERT_EQ(b.SavePos(), 1);
    EXPECT_EQ(b.SavedPos, (EPos{2, 3}));
    // A line inserted before row 0 moves the saved row from 2 to 3, so the saved position stays on
    // "two".
    ASSERT_EQ(b.InsertLine(0, 0, 1), 1);
    ASSERT_EQ(b.MoveFileStart(), 1);
    ASSERT_EQ(b.MoveSavedPos(), 1);
    EXPECT_EQ(b.Cursor, (EPos{3, 3})) << "back on \"two\"";
    b.Cursor = EPos{1, 0};
    // Only the saved column, 3, is taken; the row stays 1.
    ASSERT_EQ(b.MoveSavedPosCol(), 1);
    EXPECT_EQ(b.Cursor, (EPos{1, 3}));
    b.Cursor = EPos{0, 1};
    // Only the saved row, 3, is taken; the column stays 1.
    ASSERT_EQ(b.MoveSavedPosRow(), 1);
    EXPECT_EQ(b.Cursor, (EPos{3, 1}));
    // Deleting lines at the end can leave a remembered row beyond the last line.
    b.SavedPos = EPos{40, 2};
    // After the insertion the buffer has five lines, so row 40 becomes the last row, 4, and column
    // 2 is kept.
    ASSERT_EQ(b.MoveSavedPos(), 1);
    EXPECT_EQ(b.Cursor, (EPos{4, 2}));
}

TEST_F(Cursor, BlockCornersAreTargetsOnceSet) {
    EBuffer &b = Make({"zero", "one", "two"});
    b.Cursor = EPos{1, 1};
    // BB and BE start at {-1, -1}, so both jumps refuse and the cursor does not move.
    EXPECT_EQ(b.MoveBlockStart(), 0);
    EXPECT_EQ(b.MoveBlockEnd(), 0);
    EXPECT_EQ(b.Cursor, (EPos{1, 1}));
    b.BB = EPos{0, 2};
    b.BE = EPos{9, 1};
    ASSERT_EQ(b.MoveBlockStart(), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 2}));
    ASSERT_EQ(b.MoveBlockEnd(), 1);
    EXPECT_EQ(b.Cursor, (EPos{2, 1})) << "an end beyond the last line is taken as the last line";
}

TEST_F(Cursor, MoveWithKeepBlockOnMoveOffUnmarksTheBlock) {
    EBuffer &b = Make({"abc", "def"});
    b.Settings.Num[bf::KeepBlockOnMove] = 0;
    b.BB = EPos{0, 1};
    b.BE = EPos{1, 1};
    // With KeepBlockOnMove off, a successful move resets both corners to {-1, -1}.
    ASSERT_EQ(b.MoveDown(), 1);
    EXPECT_EQ(b.BB, (EPos{-1, -1}));
    EXPECT_EQ(b.BE, (EPos{-1, -1}));
}

// A 20-line buffer shown in a view of 5 rows and 10 columns.
class PageCursor : public Cursor {
  protected:
    // Port points into View and is valid only while View lives.
    std::unique_ptr<EView> View;
    EEditPort *Port = nullptr;

    // Every line is 20 columns wide, twice the port's width, so horizontal paging has room to
    // move.
    EBuffer &Show(int lines) {
        EBuffer &b = Make(Lines(std::size_t(lines), "0123456789abcdefghij"));
        View = std::make_unique<EView>(&b);
        Port = static_cast<EEditPort *>(View->Port);
        Port->Rows = 5;
        Port->Cols = 10;
        return b;
    }
    // The view is released here, before the buffer it was made over.
    void TearDown() override { View.reset(); }
    EPos Top() const { return EPos{Port->TopRow, Port->TopCol}; }
};

TEST_F(PageCursor, PagesMoveCursorAndViewTogether) {
    EBuffer &b = Show(20);
    b.Cursor = EPos{2, 3};
    // A page is the port's 5 rows. The cursor and the top both move by 5, so the cursor keeps its
    // place on the screen.
    ASSERT_EQ(b.MovePageDown(), 1);
    EXPECT_EQ(b.Cursor, (EPos{7, 3}));
    EXPECT_EQ(Top(), (EPos{5, 0}));
    ASSERT_EQ(b.MovePageUp(), 1);
    EXPECT_EQ(b.Cursor, (EPos{2, 3}));
    EXPECT_EQ(Top(), (EPos{0, 0}));
    // From top 0 the view cannot scroll up, so the cursor goes to row 0 and keeps column 3.
    ASSERT_EQ(b.MovePageUp(), 1) << "at the top the cursor goes to row 0";
    EXPECT_EQ(b.Cursor, (EPos{0, 3}));
    // A horizontal page is the port's 10 columns, for both the cursor and the top column.
    ASSERT_EQ(b.MovePageRight(), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 13}));
    EXPECT_EQ(Top(), (EPos{0, 10}));
    ASSERT_EQ(b.MovePageLeft(), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 3}));
    EXPECT_EQ(Top(), (EPos{0, 0}));
    Port->TopRow = 17;
    b.Cursor = EPos{18, 0};
    // With the top at 17, a page down from 18 would pass row 19, the last of 20 rows.
    ASSERT_EQ(b.MovePageDown(), 1) << "near the end the cursor stops on the last row";
    EXPECT_EQ(b.Cursor, (EPos{19, 0}));
}

TEST_F(PageCursor, PageStartAndEndStayInTheView) {
    EBuffer &b = Show(20);
    Port->TopRow = 4;
    b.Cursor = EPos{6, 2};
    // Page start is the top row, 4. Page end is 4 + 5 - 1 = 8. The column is kept in both.
    ASSERT_EQ(b.MovePageStart(), 1);
    EXPECT_EQ(b.Cursor, (EPos{4, 2}));
    ASSERT_EQ(b.MovePageEnd(), 1);
    EXPECT_EQ(b.Cursor, (EPos{8, 2}));
    // A top left behind by deleted rows.
    Port->TopRow = 30;
    // A top of 30 lies beyond the 20 rows, so page start gives the last row, 19.
    ASSERT_EQ(b.MovePageStart(), 1);
    EXPECT_EQ(b.Cursor, (EPos{19, 2}));
}

TEST_F(PageCursor, PageEndOfAShortBufferIsItsLastRow) {
    EBuffer &b = Show(3);
    // With 3 lines, page end is row 2, the last line, not the top plus 4.
    ASSERT_EQ(b.MovePageEnd(), 1);
    EXPECT_EQ(b.Cursor, (EPos{2, 0}));
}

TEST_F(PageCursor, EndLinePageFileStepsOutward) {
    EBuffer &b = Show(20);
    Port->TopRow = 4;
    b.Cursor = EPos{6, 5};
    // Each call goes one step further out: to the line end at column 20, then to the page end at
    // row 8, then to the file end at row 19.
    const EPos steps[] = {{6, 20}, {8, 20}, {19, 20}};
    for (EPos want : steps) {
        ASSERT_EQ(b.MoveEndLinePageFile(), 1);
        EXPECT_EQ(b.Cursor, want);
    }
    Port->TopRow = 4;
    b.Cursor = EPos{6, 5};
    // The mirror of the steps above: line start, then page start at row 4, then file start at row
    // 0.
    const EPos back[] = {{6, 0}, {4, 0}, {0, 0}};
    for (EPos want : back) {
        ASSERT_EQ(b.MoveBeginLinePageFile(), 1);
        EXPECT_EQ(b.Cursor, want);
    }
}

TEST_F(PageCursor, LineTopCenterBottomScrollWithoutMovingTheCursor) {
    EBuffer &b = Show(20);
    b.Cursor = EPos{10, 4};
    // These commands only scroll. Top brings the cursor's row 10 to the top, center gives 10 - 5 /
    // 2 = 8, and bottom gives 10 - 5 + 1 = 6.
    ASSERT_EQ(b.MoveLineTop(), 1);
    EXPECT_EQ(Top(), (EPos{10, 0}));
    ASSERT_EQ(b.MoveLineCenter(), 1);
    EXPECT_EQ(Top(), (EPos{8, 0}));
    ASSERT_EQ(b.MoveLineBottom(), 1);
    EXPECT_EQ(Top(), (EPos{6, 0}));
    b.Cursor = EPos{1, 4};
    // 1 - 5 + 1 is negative, so the top is held at 0.
    ASSERT_EQ(b.MoveLineBottom(), 1);
    EXPECT_EQ(Top(), (EPos{0, 0})) << "never above the first row";
    EXPECT_EQ(b.Cursor, (EPos{1, 4}));
}

TEST_F(Cursor, WithoutAViewThereIsNoPageButScrollingSucceeds) {
    EBuffer &b = Make({"a", "b", "c"});
    b.Cursor = EPos{1, 0};
    // Page commands need a port's size, so without a view each one refuses.
    for (Command cmd : {&EBuffer::MovePageUp, &EBuffer::MovePageDown, &EBuffer::MovePageLeft,
                        &EBuffer::MovePageRight, &EBuffer::MovePageStart, &EBuffer::MovePageEnd})
        EXPECT_EQ((b.*cmd)(), 0);
    // The scroll commands still report success, and none of them moves the cursor from {1, 0}.
    for (Command cmd : {&EBuffer::MoveLineTop, &EBuffer::MoveLineCenter, &EBuffer::MoveLineBottom})
        EXPECT_EQ((b.*cmd)(), 1);
    EXPECT_EQ(b.Cursor, (EPos{1, 0}));
}

} // namespace
