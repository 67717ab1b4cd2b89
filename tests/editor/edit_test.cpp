/*
 * Checks the buffer's editing primitives, how they record undo data, and how the cursor is placed,
 * each on a fresh buffer from the fixture. A change must bump the modified counter and add records
 * to the current undo group in the byte format the tests spell out. A change must refuse, leaving
 * nothing altered, on a read-only buffer, on a file changed on disk, and at rows or columns out of
 * range. The movement tests cover hidden rows, tab snapping, block marking and centering in a
 * view. A death test checks the message of the internal assertion.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "buffer_fixture.h"
#include "config/c_mode.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

namespace {

using Edit = BufferTest;
using Lines = std::vector<std::string>;

TEST_F(Edit, NewBufferHasOneEmptyLineAndNoUndoGroup) {
    // Needed before the buffer is constructed: its settings come from its mode's flags, as the
    // Undo check below compares.
    EnsureTestMode();
    EBuffer b(0, &Ring, "");
    EXPECT_EQ(b.RCount, 1);
    EXPECT_EQ(b.VCount, 1);
    EXPECT_EQ(b.RealLine(0)->Count, 0);
    EXPECT_EQ(b.Modified, 0);
    EXPECT_EQ(b.US.Num, 0);
    EXPECT_EQ(b.Settings.Number(bf::Undo), b.Mode->Flags.Number(bf::Undo));
    EXPECT_EQ(b.Settings.Number(bf::Undo), 1);
    EXPECT_EQ(b.BB, (EPos{-1, -1}));
    EXPECT_EQ(b.SavedPos, (EPos{-1, -1}));
}

TEST_F(Edit, FirstChangeMakesTheBufferModifiedAndRecordsItClean) {
    EBuffer &b = Make({"abc"});
    // The first change sets Modified to 1 and records a uk::Modified between the cursor record and
    // the insertion.
    ASSERT_EQ(b.InsertChars(0, 1, 1, "x"), 1);
    EXPECT_EQ(b.Modified, 1);
    ASSERT_EQ(b.US.Num, 1);
    // Read backwards: the insertion, the clean-state record, the cursor before the command.
    EXPECT_EQ(UndoKinds(b, 0), (std::vector<int>{uk::InsChars, uk::Modified, uk::Position}));
    // A second change without StartUndoGroup goes into the same group and adds no further Modified
    // record.
    ASSERT_EQ(b.InsertChars(0, 1, 1, "y"), 1);
    EXPECT_EQ(b.Modified, 2);
    EXPECT_EQ(UndoKinds(b, 0), (std::vector<int>{uk::InsChars, uk::InsChars, uk::Modified, uk::Position}));
    // The new group holds no Modified record, since the counter is already nonzero.
    b.StartUndoGroup();
    ASSERT_EQ(b.DeleteChars(0, 0, 1), 1);
    ASSERT_EQ(b.US.Num, 2);
    EXPECT_EQ(b.US.UndoPtr, 2);
    EXPECT_EQ(UndoKinds(b, 1), (std::vector<int>{uk::DelChars, uk::Position}));
}

TEST_F(Edit, ModifiedCounterNeverReturnsToZero) {
    EBuffer &b = Make({"abc"});
    // The counter skips 0: -1 goes to 1, and INT_MAX wraps to INT_MIN.
    for (auto [before, after] : {std::pair{-1, 1}, std::pair{INT_MAX, INT_MIN}, std::pair{5, 6}}) {
        b.Modified = before;
        ASSERT_EQ(b.InsertChars(0, 0, 1, "x"), 1);
        EXPECT_EQ(b.Modified, after) << "after " << before;
    }
}

// The raw bytes of each int in machine order, the form in which the undo records hold numbers.
std::string Ints(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.append(reinterpret_cast<const char *>(&v), sizeof v);
    return s;
}

TEST_F(Edit, PrimitivesRecordUndoDataInTheirFormat) {
    struct Case {
        const char *name;
        std::function<int(EBuffer &)> op;
        std::string record; // the end of the group
    };
    // Each record is its data followed by one kind byte, so a reader going backwards meets the
    // kind first. InsertChars stores row, offset and count. DeleteChars stores the removed text,
    // then count, offset and row. DeleteLine stores the text, its length and the row. MoveTo
    // stores the column and row it left.
    const Case cases[] = {
        {"InsertLine", [](EBuffer &b) { return b.InsertLine(1, 0, 1); }, Ints({1}) + '\1'},
        {"InsertLine after", [](EBuffer &b) { return b.InsertLine(0, 1, 1); }, Ints({1}) + '\1'},
        {"DeleteLine", [](EBuffer &b) { return b.DeleteLine(1, 1); }, "xyz" + Ints({3, 1}) + '\2'},
        {"InsertChars", [](EBuffer &b) { return b.InsertChars(0, 1, 2, "ab"); }, Ints({0, 1, 2}) + '\3'},
        {"DeleteChars", [](EBuffer &b) { return b.DeleteChars(0, 1, 2); }, "el" + Ints({2, 1, 0}) + '\4'},
        {"DeleteChars cut", [](EBuffer &b) { return b.DeleteChars(0, 3, 9); }, "lo" + Ints({2, 3, 0}) + '\4'},
        {"RecordCharsChange", [](EBuffer &b) { return b.RecordCharsChange(0, 1, 2); },
         "el" + Ints({2, 1, 0}) + '\4' + Ints({0, 1, 2}) + '\3'},
        {"MoveTo", [](EBuffer &b) { return b.MoveTo(4, 1, 0); }, Ints({2, 0}) + '\7'},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({"hello", "xyz"});
        b.Cursor = EPos{0, 2};
        ASSERT_EQ(c.op(b), 1) << c.name;
        ASSERT_EQ(b.US.Num, 1) << c.name;
        // US.Top[0] is the number of bytes used in group 0.
        std::string group(b.US.Data[0].get(), std::size_t(b.US.Top[0]));
        ASSERT_GE(group.size(), c.record.size()) << c.name;
        EXPECT_EQ(group.substr(group.size() - c.record.size()), c.record) << c.name;
        // Two ints, column 2 and row 0, then kind byte 7: 9 bytes when int is 4 bytes.
        EXPECT_EQ(group.substr(0, 9), Ints({2, 0}) + '\7') << c.name << ": the group starts with the cursor";
    }
}

TEST_F(Edit, UndoLimitDropsTheOldestGroup) {
    EBuffer &b = Make({"hello"});
    // With a limit of 2, the third group pushes out the first, so group 0 now holds the second
    // change.
    b.Settings.Num[bf::UndoLimit] = 2;
    for (int i = 0; i < 3; i++) {
        b.StartUndoGroup();
        ASSERT_EQ(b.InsertChars(0, 0, 1, "x"), 1);
    }
    ASSERT_EQ(b.US.Num, 2);
    EXPECT_EQ(b.US.UndoPtr, 2);
    EXPECT_EQ(UndoKinds(b, 0), (std::vector<int>{uk::InsChars, uk::Position}))
        << "the group of the 2nd change";
    // A limit that leaves no room still keeps the group being recorded.
    EBuffer &c = Make({"hello"});
    // With a limit of 0, the second group still replaces the first, leaving exactly one.
    c.Settings.Num[bf::UndoLimit] = 0;
    ASSERT_EQ(c.InsertChars(0, 0, 1, "x"), 1);
    c.StartUndoGroup();
    ASSERT_EQ(c.InsertChars(0, 0, 1, "y"), 1);
    EXPECT_EQ(c.US.Num, 1);
}

TEST_F(Edit, NoRecordsWithUndoOff) {
    EBuffer &b = Make({"hello", "xyz"});
    b.Settings.Num[bf::Undo] = 0;
    ASSERT_EQ(b.InsertChars(0, 0, 1, "x"), 1);
    ASSERT_EQ(b.DeleteLine(1, 1), 1);
    ASSERT_EQ(b.MoveTo(3, 0, 0), 1);
    EXPECT_EQ(b.US.Num, 0);
    // PushUndoLong also reports 0 while undo is off.
    EXPECT_EQ(b.PushUndoLong(1), 0);
}

// Every primitive, run on the lines {"ab\tc", "hello", ""}; the result and the text after it.
struct PrimitiveCase {
    const char *name;
    std::function<int(EBuffer &)> op;
    int result;
    Lines after;
};

// In row 0 the tab covers columns 2 to 7 and "c" sits at column 8. Row 1 is 5 columns wide, and
// row 2 is empty.
const Lines kStart = {"ab\tc", "hello", ""};

// A second InsertLine argument of 1 inserts after the row. Row 3 is the end of the 3 lines, and
// inserting after it is refused. InsertChars and DeleteChars refuse offsets past the text, while
// InsertText pads a short line and DeleteText past the width succeeds without a change.
const PrimitiveCase kPrimitiveCases[] = {
    {"InsertLine before", [](EBuffer &b) { return b.InsertLine(1, 0, 1); }, 1, {"ab\tc", "", "hello", ""}},
    {"InsertLine at the end",
     [](EBuffer &b) { return b.InsertLine(3, 0, 1); },
     1,
     {"ab\tc", "hello", "", ""}},
    {"InsertLine after the last",
     [](EBuffer &b) { return b.InsertLine(2, 1, 1); },
     1,
     {"ab\tc", "hello", "", ""}},
    {"InsertLine after the end", [](EBuffer &b) { return b.InsertLine(3, 1, 1); }, 0, kStart},
    {"InsertLine out of range", [](EBuffer &b) { return b.InsertLine(-1, 0, 1); }, 0, kStart},
    {"DeleteLine", [](EBuffer &b) { return b.DeleteLine(0, 1); }, 1, {"hello", ""}},
    {"DeleteLine out of range", [](EBuffer &b) { return b.DeleteLine(3, 1); }, 0, kStart},
    {"InsertChars", [](EBuffer &b) { return b.InsertChars(1, 5, 2, "!?"); }, 1, {"ab\tc", "hello!?", ""}},
    {"InsertChars blanks",
     [](EBuffer &b) { return b.InsertChars(1, 0, 2, nullptr); },
     1,
     {"ab\tc", "  hello", ""}},
    {"InsertChars past the end", [](EBuffer &b) { return b.InsertChars(1, 6, 1, "x"); }, 0, kStart},
    {"InsertChars from its own line",
     [](EBuffer &b) { return b.InsertChars(1, 0, 5, b.RealLine(1)->Chars.get()); },
     1,
     {"ab\tc", "hellohello", ""}},
    {"DeleteChars", [](EBuffer &b) { return b.DeleteChars(1, 1, 3); }, 1, {"ab\tc", "ho", ""}},
    {"DeleteChars cut at the end",
     [](EBuffer &b) { return b.DeleteChars(1, 3, 100); },
     1,
     {"ab\tc", "hel", ""}},
    {"DeleteChars at the end", [](EBuffer &b) { return b.DeleteChars(1, 5, 1); }, 0, kStart},
    {"DeleteChars none", [](EBuffer &b) { return b.DeleteChars(1, 2, 0); }, 1, kStart},
    {"RecordCharsChange beyond the text", [](EBuffer &b) { return b.RecordCharsChange(1, 3, 5); }, 0, kStart},
    {"SplitTabAt inside", [](EBuffer &b) { return b.SplitTabAt(0, 5); }, 1, {"ab      c", "hello", ""}},
    {"SplitTabAt its start", [](EBuffer &b) { return b.SplitTabAt(0, 2); }, 1, kStart},
    {"InsertText pads a short line",
     [](EBuffer &b) { return b.InsertText(1, 10, 1, "x", 1); },
     1,
     {"ab\tc", "hello     x", ""}},
    {"InsertText splits a tab",
     [](EBuffer &b) { return b.InsertText(0, 3, 1, "x", 1); },
     1,
     {"ab x     c", "hello", ""}},
    {"InsertText before a tab",
     [](EBuffer &b) { return b.InsertText(0, 2, 1, "x", 1); },
     1,
     {"abx\tc", "hello", ""}},
    {"InsertText from its own line",
     [](EBuffer &b) { return b.InsertText(1, 7, 2, b.RealLine(1)->Chars.get(), 1); },
     1,
     {"ab\tc", "hello  he", ""}},
    {"DeleteText", [](EBuffer &b) { return b.DeleteText(1, 1, 2, 1); }, 1, {"ab\tc", "hlo", ""}},
    {"DeleteText to the end", [](EBuffer &b) { return b.DeleteText(1, 2, -1, 1); }, 1, {"ab\tc", "he", ""}},
    {"DeleteText past the width", [](EBuffer &b) { return b.DeleteText(1, 9, -1, 1); }, 1, kStart},
    {"DeleteText inside a tab",
     [](EBuffer &b) { return b.DeleteText(0, 3, 2, 1); },
     1,
     {"ab    c", "hello", ""}},
    {"DeleteText across a tab", [](EBuffer &b) { return b.DeleteText(0, 1, 8, 1); }, 1, {"a", "hello", ""}},
    {"PadLine", [](EBuffer &b) { return b.PadLine(1, 7); }, 1, {"ab\tc", "hello  ", ""}},
    {"PadLine wide enough", [](EBuffer &b) { return b.PadLine(1, 3); }, 1, kStart},
    {"SplitLine", [](EBuffer &b) { return b.SplitLine(1, 2); }, 1, {"ab\tc", "he", "llo", ""}},
    {"SplitLine at column 0", [](EBuffer &b) { return b.SplitLine(1, 0); }, 1, {"ab\tc", "", "hello", ""}},
    {"SplitLine past the end", [](EBuffer &b) { return b.SplitLine(1, 8); }, 1, {"ab\tc", "hello", "", ""}},
    {"SplitLine inside a tab",
     [](EBuffer &b) { return b.SplitLine(0, 4); },
     1,
     {"ab  ", "    c", "hello", ""}},
    {"JoinLine", [](EBuffer &b) { return b.JoinLine(0, 0); }, 1, {"ab\tchello", ""}},
    {"JoinLine at a column", [](EBuffer &b) { return b.JoinLine(0, 11); }, 1, {"ab\tc  hello", ""}},
    {"JoinLine of the last line", [](EBuffer &b) { return b.JoinLine(2, 0); }, 0, kStart},
    {"InsertLineAt",
     [](EBuffer &b) {
         // A new row 1 that holds "xy" from column 2, after two spaces of padding.
         return b.InsertLineAt(EPos{1, 2}, 2, "xy");
     },
     1,
     {"ab\tc", "  xy", "hello", ""}},
    {"EnsureLine", [](EBuffer &b) { return b.EnsureLine(3); }, 1, {"ab\tc", "hello", "", ""}},
    {"EnsureLine existing", [](EBuffer &b) { return b.EnsureLine(2); }, 1, kStart},
};

TEST_F(Edit, PrimitivesChangeTheText) {
    for (const PrimitiveCase &c : kPrimitiveCases) {
        EBuffer &b = Make(kStart);
        EXPECT_EQ(c.op(b), c.result) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        // No row is hidden here, so every primitive must keep the visible and real counts equal.
        EXPECT_EQ(b.VCount, b.RCount) << c.name;
    }
}

TEST_F(Edit, JoinLineOfAnEmptyLineDeletesIt) {
    EBuffer &b = Make({"", "next", "last"});
    // Joining an empty line at column 0 leaves only the next line's text.
    ASSERT_EQ(b.JoinLine(0, 0), 1);
    EXPECT_EQ(Text(), (Lines{"next", "last"}));
}

// A join past the end of a line (as Del there and a paragraph's reflow do) pads the line, a change
// after which every other line's text may have moved: what is joined must still be the next line.
TEST_F(Edit, JoinPastTheEndOfALineTakesTheNextLineWhileLinesMove) {
    EBuffer &b = Make({"one", "the next line", "three"});
    // Carving gives the lines shared storage that compaction can move, and the guard runs
    // compaction at each release until the test ends.
    CarveLines(b);
    CompactionAtEveryRelease worst;
    // Column 5 pads "one" with two spaces before the next line is appended.
    ASSERT_EQ(b.JoinLine(0, 5), 1);
    EXPECT_EQ(Text(), (Lines{"one  the next line", "three"}));
}

TEST_F(Edit, InsertLinePieceCopiesColumnsWithTabsCut) {
    struct Case {
        int count, fromCol;
        const char *result;
    };
    // Source "a\tb": the tab covers columns 1 to 7, "b" is column 8.
    const Case cases[] = {
        {-1, 0, "a\tb"}, {4, 0, "a   "}, {6, 3, "     b"}, {3, 2, "   "},
        {1, 8, "b"},     {5, 9, ""},     {2, 0, "a "},     {-1, 1, "\tb"},
    };
    // A count of -1 copies to the line's end, and a cut tab gives one space per column copied. So
    // 4 columns from 0 give "a" and 3 spaces, {6, 3} gives 5 spaces and "b", and copying from
    // column 9, past "b", gives nothing.
    for (const Case &c : cases) {
        EBuffer &b = Make({"a\tb", ""});
        ASSERT_EQ(b.InsertLinePiece(1, 0, c.count, c.fromCol, b.RealLine(0)), 1)
            << "count " << c.count << " from " << c.fromCol;
        EXPECT_EQ(Text()[1], c.result) << "count " << c.count << " from " << c.fromCol;
    }
    EBuffer &b = Make({"abc"});
    // All of "abc" is inserted at column 1 of itself: "a" + "abc" + "bc".
    ASSERT_EQ(b.InsertLinePiece(0, 1, -1, 0, b.RealLine(0)), 1) << "a piece of the line itself";
    EXPECT_EQ(Text()[0], "aabcbc");
}

TEST_F(Edit, ReadOnlyRefusesEveryChangeWithAMessage) {
    // Ten ways to change the buffer. Each must refuse and leave the text and Modified as they
    // were.
    const std::function<int(EBuffer &)> ops[] = {
        [](EBuffer &b) { return b.InsertLine(0, 0, 1); },
        [](EBuffer &b) { return b.DeleteLine(0, 1); },
        [](EBuffer &b) { return b.InsertChars(0, 0, 1, "x"); },
        [](EBuffer &b) { return b.DeleteChars(0, 0, 1); },
        [](EBuffer &b) { return b.RecordCharsChange(0, 0, 1); },
        [](EBuffer &b) { return b.InsertText(0, 0, 1, "x", 1); },
        [](EBuffer &b) { return b.DeleteText(0, 0, 1, 1); },
        [](EBuffer &b) { return b.SplitLine(0, 1); },
        [](EBuffer &b) { return b.JoinLine(0, 0); },
        [](EBuffer &b) { return b.InsertLinePiece(1, 0, -1, 0, b.RealLine(0)); },
    };
    int i = 0;
    for (const auto &op : ops) {
        EBuffer &b = Make({"abc", "def"});
        // The view on the buffer receives its messages in CurMsg.
        EView view(&b);
        b.Settings.Num[bf::ReadOnly] = 1;
        EXPECT_EQ(op(b), 0) << "operation " << i;
        EXPECT_EQ(Text(), (Lines{"abc", "def"})) << "operation " << i;
        EXPECT_EQ(b.Modified, 0) << "operation " << i;
        i++;
    }
    EBuffer &b = Make({"abc"});
    EView view(&b);
    b.Settings.Num[bf::ReadOnly] = 1;
    b.InsertChars(0, 0, 1, "x");
    ASSERT_NE(view.CurMsg, nullptr);
    EXPECT_STREQ(view.CurMsg, "File is read-only.");
}

TEST_F(Edit, FileChangedOnDiskRefusesTheFirstChange) {
    // A real file, so the buffer has a disk stat to compare against.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wib_edit_test_" + std::to_string(getpid()));
    std::ofstream(path) << "abc\n";
    EBuffer &b = Make({"abc"});
    b.SetFileName(path.c_str(), nullptr);
    b.Settings = DefaultModeFlags();
    // The stat of the file as first written, marked valid, is what later first changes are checked
    // against.
    ASSERT_EQ(stat(path.c_str(), &b.FileStat), 0);
    b.FileStatValid = 1;
    ASSERT_EQ(b.InsertChars(0, 0, 1, "x"), 1) << "unchanged on disk";
    // Modified back to 0, so the next change is again a first change, which is the one checked
    // against the disk.
    b.Modified = 0;
    // The longer content changes the file's size from the recorded stat.
    std::ofstream(path) << "changed elsewhere\n";
    EXPECT_EQ(b.InsertChars(0, 0, 1, "y"), 0) << "nobody answered Modify";
    b.SavedPos = EPos{0, 3};
    EXPECT_EQ(b.SplitLine(0, 1), 0);
    EXPECT_EQ(b.SavedPos, (EPos{0, 3})) << "a refused split moves no position";
    // Only the insertion made before the rewrite is in the text.
    EXPECT_EQ(Text(), (Lines{"xabc"}));
    EXPECT_EQ(b.Modified, 0);
    std::filesystem::remove(path);
}

TEST_F(Edit, TabSizeBelowOneActsAsOne) {
    EBuffer &b = Make({"ab\tc", ""});
    // TabSize 0 makes each tab one column wide, so "ab\tc" is 4 columns. InsertText at column 3
    // lands after the tab, and 2 columns from column 1 of "b\txc" are "\tx".
    b.Settings.Num[bf::TabSize] = 0;
    EXPECT_EQ(b.LineWidth(0), 4);
    EXPECT_EQ(b.InsertText(0, 3, 1, "x", 1), 1);
    EXPECT_EQ(b.DeleteText(0, 0, 1, 1), 1);
    EXPECT_EQ(b.InsertLinePiece(1, 0, 2, 1, b.RealLine(0)), 1);
    EXPECT_EQ(Text(), (Lines{"b\txc", "\tx"}));
}

TEST_F(Edit, MoveToRemembersTheRealRowItLeaves) {
    EBuffer &b = Make({"0", "1", "2", "3", "4", "5", "6"});
    // With real rows 2 and 3 hidden, visible rows 0 to 4 are real rows 0, 1, 4, 5 and 6.
    HideRow(b, 2);
    HideRow(b, 3);
    b.Cursor = EPos{3, 1}; // real row 5
    ASSERT_EQ(b.MoveTo(0, 0, 0), 1);
    // PrevPos is stored with the real row, 5, not with visible row 3.
    EXPECT_EQ(b.PrevPos, (EPos{5, 1}));
    EXPECT_EQ(b.Cursor, (EPos{0, 0}));
    // MoveToReal takes the column first, then real row 6, which is visible row 4.
    ASSERT_EQ(b.MoveToReal(2, 6, 0), 1);
    EXPECT_EQ(b.Cursor, (EPos{4, 2}));
    // MoveNear clamps column -4 to 0 and row 99 to the last visible row, 4.
    ASSERT_EQ(b.MoveNear(-4, 99, 0), 1);
    EXPECT_EQ(b.Cursor, (EPos{4, 0}));
    // MoveNearReal clamps the real row -2 to row 0.
    ASSERT_EQ(b.MoveNearReal(3, -2, 0), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 3}));
}

TEST_F(Edit, MoveToSnapsOutOfTabsAndKeepsWhereItStarted) {
    struct Case {
        int insideTabs, tabMode, target, col;
    };
    // "a\tb": the tab covers columns 1 to 7.
    const Case cases[] = {{1, 1, 4, 4}, {1, 2, 4, 4}, {0, 1, 4, 1}, {0, 2, 4, 8},
                          {0, 2, 1, 1}, {0, 0, 4, 4}, {0, 1, 9, 9}};
    // With CursorInsideTabs on, the target column stands. With it off, tab mode 1 snaps to the
    // tab's start at 1, mode 2 to the column after it, 8, and mode 0 leaves the target alone.
    // Targets on the tab's first column or past the text are never moved.
    for (const Case &c : cases) {
        EBuffer &b = Make({"a\tb"});
        b.Settings.Num[bf::CursorInsideTabs] = c.insideTabs;
        b.Cursor = EPos{0, 0};
        ASSERT_EQ(b.MoveTo(c.target, 0, c.tabMode), 1);
        EXPECT_EQ(b.Cursor.Col, c.col)
            << "CursorInsideTabs " << c.insideTabs << " tab mode " << c.tabMode << " to column " << c.target;
        // PrevPos is the start {0, 0}, whatever column the snap gives.
        EXPECT_EQ(b.PrevPos, (EPos{0, 0})) << "to column " << c.target;
    }
}

TEST_F(Edit, MoveUnmarksTheBlockUnlessKeptOrExtending) {
    EBuffer &b = Make({"abcdef", "ghij"});
    b.BB = EPos{0, 1};
    b.BE = EPos{1, 2};
    // KeepBlockOnMove is on by default, so a move keeps the block.
    ASSERT_EQ(b.MoveTo(3, 0, 0), 1);
    EXPECT_EQ(b.BE, (EPos{1, 2})) << "KeepBlockOnMove is on";
    b.Settings.Num[bf::KeepBlockOnMove] = 0;
    // A nonzero ExtendEnds keeps the block even with KeepBlockOnMove off.
    b.ExtendEnds = 2;
    ASSERT_EQ(b.MoveTo(2, 0, 0), 1);
    EXPECT_EQ(b.BE, (EPos{1, 2})) << "an extension is under way";
    b.ExtendEnds = 0;
    ASSERT_EQ(b.MoveTo(1, 0, 0), 1);
    EXPECT_EQ(b.BB, (EPos{-1, -1}));
    EXPECT_EQ(b.BE, (EPos{-1, -1}));
}

TEST_F(Edit, MoveExtendsAMarkedBlockAndTurnsItAround) {
    EBuffer &b = Make({"abcdefgh"});
    b.Settings.Num[bf::KeepBlockOnMove] = 0;
    b.Cursor = EPos{0, 2};
    b.AutoExtend = 1;
    // AutoExtend marks from where the cursor was: a move from column 2 to 5 marks 2 to 5.
    ASSERT_EQ(b.MoveTo(5, 0, 0), 1);
    EXPECT_EQ(b.BB, (EPos{0, 2}));
    EXPECT_EQ(b.BE, (EPos{0, 5}));
    EXPECT_EQ(b.AutoExtend, 1);
    // Moving left of the anchor at 2 turns the block around, so it becomes 1 to 2.
    ASSERT_EQ(b.MoveTo(1, 0, 0), 1);
    EXPECT_EQ(b.BB, (EPos{0, 1}));
    EXPECT_EQ(b.BE, (EPos{0, 2}));
}

TEST_F(Edit, CenterAtPutsTheTargetInTheMiddleOfTheView) {
    Lines lines(40, "x");
    EBuffer &b = Make(lines);
    // CenterAt takes the column first, then the row.
    ASSERT_EQ(b.CenterAt(100, 30, 0), 1) << "without a view only the cursor moves";
    EXPECT_EQ(b.Cursor, (EPos{30, 100}));
    EView view(&b);
    auto *port = static_cast<EEditPort *>(view.Port);
    ASSERT_NE(port, nullptr);
    port->Rows = 20;
    port->Cols = 80;
    // The top row becomes 30 - 20 / 2 = 20, and ReCenter is set.
    ASSERT_EQ(b.CenterAt(100, 30, 0), 1);
    EXPECT_EQ(port->TopRow, 20);
    EXPECT_EQ(port->TopCol, 28);
    EXPECT_EQ(port->ReCenter, 1);
    // Row 2 and column 3 are too close to the start to be centered, so the top is held at {0, 0}.
    ASSERT_EQ(b.CenterNearReal(2, 3, 0), 1);
    EXPECT_EQ(port->TopRow, 0);
    EXPECT_EQ(port->TopCol, 0);
}

TEST(EditDeathTest, InternalCheckNamesConditionUnitAndLine) {
    EModel *ring = nullptr;
    auto b = MakeBuffer(&ring, {"abc"});
    // Row 5 lies outside the one-line buffer. The check aborts with a message that names the
    // failed condition, the unit and a line number.
    EXPECT_DEATH(b->LineWidth(5), "Assertion failed: Row >= 0 && Row < RCount, file e_buffer, line [0-9]+");
}

} // namespace
