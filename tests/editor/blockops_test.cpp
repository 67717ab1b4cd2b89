/*
 * Runs the EBuffer block commands (kill, copy, cut, paste, indent, re-indent, sort and tab
 * conversion) in the line (0), stream (1) and column (2) modes that the case comments name. Each
 * test builds a fresh buffer through the fixture and marks a block by setting BlockMode, BB and BE
 * directly. It then runs one command and compares the text, cursor and block corners with worked
 * values. The BlockOps fixture gives every test its own scrap buffer through the global SS, which
 * copy fills and paste reads. It clears SS and SysClipboard again afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "config/c_globals.h"
#include "headless/headless.h"

namespace {

using BlockKill = BufferTest;
using Lines = std::vector<std::string>;

// Seven identical lines "0123456789", so the character at column c of any row is the digit c, and
// every expected text and cursor can be worked out by hand.
const Lines kDigits(7, "0123456789");

TEST_F(BlockKill, DeletesTheBlockAndKeepsTheCursorOnItsText) {
    // One kill per case: the block's mode and two corners, the cursor before the kill, then the
    // text and cursor expected after it.
    struct Case {
        int mode;
        EPos bb, be, cursor; // real rows
        Lines text;
        EPos after;
    };
    // What row 2 becomes after the stream kill from (2, 5) to (4, 3): the first five characters of
    // row 2 followed by row 4 from column 3 on.
    const std::string cut = "01234"
                            "3456789";
    // Stream cursors: (4, 7) lies four columns past the block end, so it lands at (2, 5 + 4) = (2,
    // 9); (3, 0) was inside the block and goes to its start; (6, 1) moves up by the two rows
    // removed; (1, 8) is before the block and stays. In the one-row stream (0, 2)-(0, 5), column 7
    // moves left by the three removed columns to 4. The line and column cases follow the same
    // rule: a cursor inside the removed part ends where the block began.
    const Case cases[] = {
        // Stream block from (2, 5) to (4, 3): the rest of line 4 joins line 2.
        {1, {2, 5}, {4, 3}, {4, 7}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {2, 9}},
        {1, {2, 5}, {4, 3}, {3, 0}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {2, 5}},
        {1, {2, 5}, {4, 3}, {6, 1}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {4, 1}},
        {1, {2, 5}, {4, 3}, {1, 8}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {1, 8}},
        {1,
         {0, 2},
         {0, 5},
         {0, 7},
         {"0156789", kDigits[1], kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {0, 4}},
        // Line block of rows 1 and 2: the line below stays under the cursor.
        {0, {1, 0}, {3, 0}, {4, 2}, {kDigits[0], kDigits[3], kDigits[4], kDigits[5], kDigits[6]}, {2, 2}},
        {0, {1, 0}, {3, 0}, {2, 6}, {kDigits[0], kDigits[3], kDigits[4], kDigits[5], kDigits[6]}, {1, 6}},
        // Column block of columns 2 to 4 in rows 0 and 1.
        {2,
         {0, 2},
         {2, 5},
         {1, 7},
         {"0156789", "0156789", kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {1, 4}},
        {2,
         {0, 2},
         {2, 5},
         {1, 3},
         {"0156789", "0156789", kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {1, 2}},
        {2,
         {0, 2},
         {2, 5},
         {2, 7},
         {"0156789", "0156789", kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {2, 7}},
    };
    // Every case runs with KeepBlockOnMove on and off, and the expected values are the same for
    // both settings.
    for (int keep : {1, 0}) {
        for (const Case &c : cases) {
            EBuffer &b = Make(kDigits);
            // Without KeepBlockOnMove the cursor move unmarks the block before its text goes.
            b.Settings.Num[bf::KeepBlockOnMove] = keep;
            b.BlockMode = c.mode;
            b.BB = c.bb;
            b.BE = c.be;
            b.Cursor = c.cursor;
            // Names the mode, starting cursor and setting, so each of the twenty runs can be told
            // apart when one fails.
            std::string name = "mode " + std::to_string(c.mode) + " cursor (" + std::to_string(c.cursor.Row) +
                               ", " + std::to_string(c.cursor.Col) + ") KeepBlockOnMove " +
                               std::to_string(keep);
            ASSERT_EQ(b.BlockKill(), 1) << name;
            EXPECT_EQ(Text(), c.text) << name;
            EXPECT_EQ(b.Cursor, c.after) << name;
            // A successful kill unmarks the block: both corners read (-1, -1).
            EXPECT_EQ(b.BB, (EPos{-1, -1})) << name;
            EXPECT_EQ(b.BE, (EPos{-1, -1})) << name;
        }
    }
}

TEST_F(BlockKill, TheCursorBelowClosedFoldsStaysOnItsLine) {
    // Rows "l0" to "l20", so a row's original number can be read back from its text.
    Lines lines;
    for (int i = 0; i < 21; i++)
        lines.push_back("l" + std::to_string(i));
    EBuffer &b = Make(lines);
    b.Settings.Num[bf::Undo] = 1;
    // Folds at rows 15 and 20 are created and closed. From here on Cursor.Row is a visible row,
    // checked against VCount and mapped back with VisToReal.
    ASSERT_EQ(b.FoldCreate(15), 1);
    ASSERT_EQ(b.FoldCreate(20), 1);
    ASSERT_EQ(b.FoldClose(20), 1);
    ASSERT_EQ(b.FoldClose(15), 1);
    b.BlockMode = 1;
    b.BB = EPos{0, 0};
    b.BE = EPos{10, 0};
    ASSERT_EQ(b.MoveToReal(0, 20, 0), 1);
    // The stream (0, 0)-(10, 0) removes real rows 0 to 9, so the line that was real row 20 becomes
    // real row 10.
    ASSERT_EQ(b.BlockKill(), 1);
    ASSERT_LT(b.Cursor.Row, b.VCount);
    EXPECT_EQ(b.VisToReal(b.Cursor.Row), 10);
    // Real row 10 should now hold "l20", whose character at index 1 is '2'.
    EXPECT_EQ(b.RealLine(10)->Chars[1], '2') << "the line the cursor was on";
}

TEST_F(BlockKill, FailsWithoutAValidBlock) {
    EBuffer &b = Make({"abc", "def"});
    // With no block marked, the kill returns 0.
    EXPECT_EQ(b.BlockKill(), 0);
    // Both corners at (0, 1) make a stream block with nothing in it, which also fails and leaves
    // the text as it was.
    b.BB = b.BE = EPos{0, 1};
    EXPECT_EQ(b.BlockKill(), 0) << "an empty stream block";
    EXPECT_EQ(Text(), (Lines{"abc", "def"}));
    // AutoExtend is cleared even when the kill fails, so its return value is ignored here.
    b.AutoExtend = 1;
    b.BlockKill();
    EXPECT_EQ(b.AutoExtend, 0) << "marking ends either way";
}

// A buffer and a scrap buffer of its own in SS for each test.
class BlockOps : public BufferTest {
  protected:
    // Ring head passed to the scrap buffer's constructor, held by this fixture.
    EModel *ScrapRing = nullptr;
    std::unique_ptr<EBuffer> Scrap;

    // The global mode list is ensured before the scrap EBuffer is built, as MakeBuffer also does.
    // Setting SS then sends the block commands to this fixture's scrap.
    void SetUp() override {
        EnsureTestMode();
        Scrap = std::make_unique<EBuffer>(0, &ScrapRing, "Scrap");
        SS = Scrap.get();
    }
    // SS is cleared before the fixture's Scrap member is destroyed, so the global never points at
    // a freed buffer. SysClipboard goes back to 0 because SystemClipboardMirrorsTheScrap switches
    // it on.
    void TearDown() override {
        SS = nullptr;
        SysClipboard = 0;
    }
    // A block of the mode between real positions, marking ended.
    void Mark(int mode, EPos bb, EPos be) {
        // Marks the block on B, the buffer the latest Make built, which the tests then use through
        // their own reference.
        B->BlockMode = mode;
        B->BB = bb;
        B->BE = be;
        B->AutoExtend = 0;
    }
    void SetScrap(const Lines &lines) {
        // Clear empties the scrap. Each line is then appended as the new last row (row RCount,
        // column 0), so an empty list leaves a scrap with no rows, which the empty-scrap paste
        // case needs.
        Scrap->Clear();
        for (const std::string &l : lines)
            Scrap->InsertLineAt(EPos{Scrap->RCount, 0}, int(l.size()), l.data());
    }
    Lines ScrapText() const { return TextOf(*Scrap); }
};

// Failure label such as "mode 1 (0, 2)-(0, 5)".
std::string Describe(int mode, EPos bb, EPos be) {
    return "mode " + std::to_string(mode) + " (" + std::to_string(bb.Row) + ", " + std::to_string(bb.Col) +
           ")-(" + std::to_string(be.Row) + ", " + std::to_string(be.Col) + ")";
}

TEST_F(BlockOps, CopyPutsTheBlocksTextInTheScrap) {
    struct Case {
        int mode;
        EPos bb, be;
        Lines scrap;
    };
    const Lines text = {"0123456789", "ab\tcd", "xy", "last line"};
    // A line block ending at (3, 0) stops before row 3. The stream (2, 2)-(3, 0) starts at the end
    // of "xy" and ends at the start of row 3, giving two empty lines. In the column cases the tab
    // after "ab" spans columns 2 to 7, so columns 1 to 3 of that row are "b" plus two blanks, and
    // columns 4 to 9 are four blanks plus "cd"; "xy" is padded to "y  ".
    const Case cases[] = {
        {0, {1, 0}, {3, 0}, {"ab\tcd", "xy"}},
        {1, {0, 2}, {0, 5}, {"234"}},
        {1, {0, 7}, {3, 4}, {"789", "ab\tcd", "xy", "last"}},
        {1, {2, 2}, {3, 0}, {"", ""}},
        // A tab cut by the block's edge turns into the blanks of its part; short lines are padded.
        {2, {0, 1}, {3, 4}, {"123", "b  ", "y  "}},
        {2, {0, 4}, {2, 10}, {"456789", "    cd"}},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(text);
        Mark(c.mode, c.bb, c.be);
        ASSERT_EQ(b.BlockCopy(0), 1) << Describe(c.mode, c.bb, c.be);
        EXPECT_EQ(ScrapText(), c.scrap) << Describe(c.mode, c.bb, c.be);
        // The scrap takes the mode of the block it was copied from.
        EXPECT_EQ(Scrap->BlockMode, c.mode);
        EXPECT_EQ(Text(), text) << "the buffer is untouched";
        // Copying leaves the marked block where it was.
        EXPECT_EQ(b.BB, c.bb) << "the block stays";
    }
}

TEST_F(BlockOps, CopyAppendContinuesTheScrap) {
    // A corner past the last line stands on it: the last line of a file is the empty one after its end.
    EBuffer &b = Make({"ab", "cd", "ef", ""});
    // Streams on one line each continue each other.
    Mark(1, {0, 0}, {0, 2});
    ASSERT_EQ(b.BlockCopy(0), 1);
    Mark(1, {1, 0}, {1, 2});
    // Appending the stream "cd" to a scrap holding "ab" joins them on one line, giving "abcd".
    ASSERT_EQ(b.BlockCopy(1), 1);
    EXPECT_EQ(ScrapText(), (Lines{"abcd"}));
    // Lines follow each other.
    Mark(0, {0, 0}, {1, 0});
    ASSERT_EQ(b.BlockCopy(0), 1);
    Mark(0, {2, 0}, {3, 0});
    // Line blocks (0, 0)-(1, 0) and (2, 0)-(3, 0) hold one row each, so the append adds "ef" as a
    // second scrap line.
    ASSERT_EQ(b.BlockCopy(1), 1);
    EXPECT_EQ(ScrapText(), (Lines{"ab", "ef"}));
    // A copy without append starts afresh.
    Mark(1, {1, 1}, {1, 2});
    ASSERT_EQ(b.BlockCopy(0), 1);
    EXPECT_EQ(ScrapText(), (Lines{"d"}));
}

TEST_F(BlockOps, PasteInsertsTheScrapAndMarksIt) {
    struct Case {
        const char *name;
        int mode;
        Lines scrap;
        EPos cursor; // real
        Lines text;
        EPos bb, be;
    };
    const Lines text = {"line0", "line1", "line2", "line3", "line4", "line5"};
    // The line paste at (5, 3) inserts whole rows before row 5 and marks (5, 0)-(7, 0). The stream
    // "XY" at (1, 2) splits "line1" and marks two columns. The stream at (2, 7) first pads the
    // five-character "line2" with two blanks. The padded column at (3, 5) marks up to (5, 8), two
    // rows down and three columns right, and its trailing blanks are dropped. At row 5 the column
    // needs row 6, which is created, and the expected text also ends with an empty row 7.
    const Case cases[] = {
        {"two lines on line 5",
         0,
         {"A", "B"},
         {5, 3},
         {"line0", "line1", "line2", "line3", "line4", "A", "B", "line5"},
         {5, 0},
         {7, 0}},
        {"one stream line",
         1,
         {"XY"},
         {1, 2},
         {"line0", "liXYne1", "line2", "line3", "line4", "line5"},
         {1, 2},
         {1, 4}},
        {"three stream lines mid-line",
         1,
         {"ab", "cd", "ef"},
         {0, 2},
         {"liab", "cd", "efne0", "line1", "line2", "line3", "line4", "line5"},
         {0, 2},
         {2, 2}},
        {"stream past the line end",
         1,
         {"x"},
         {2, 7},
         {"line0", "line1", "line2  x", "line3", "line4", "line5"},
         {2, 7},
         {2, 8}},
        // Padded column lines: the blanks they leave at the line ends go.
        {"column",
         2,
         {"ab ", "c  "},
         {3, 5},
         {"line0", "line1", "line2", "line3ab", "line4c", "line5"},
         {3, 5},
         {5, 8}},
        {"column in the middle",
         2,
         {"ab", "cd"},
         {0, 1},
         {"labine0", "lcdine1", "line2", "line3", "line4", "line5"},
         {0, 1},
         {2, 3}},
        // Lines are made past the end as the column needs them.
        {"column at the last line",
         2,
         {"ab", "cd"},
         {5, 0},
         {"line0", "line1", "line2", "line3", "line4", "abline5", "cd", ""},
         {5, 0},
         {7, 2}},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(text);
        SetScrap(c.scrap);
        b.BlockMode = c.mode;
        b.Cursor = c.cursor;
        ASSERT_EQ(b.BlockPaste(), 1) << c.name;
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(b.BB, c.bb) << c.name;
        EXPECT_EQ(b.BE, c.be) << c.name;
        EXPECT_EQ(b.Cursor, c.cursor) << c.name << ": the cursor stays";
        // Pasting leaves the scrap intact, so it can be pasted again.
        EXPECT_EQ(ScrapText(), c.scrap) << c.name;
    }
}

TEST_F(BlockOps, CutThenUndoGivesTheTextBack) {
    const Lines text = {"one", "two", "three"};
    // The block (0, 1)-(2, 2) is cut in each of the three modes, and one undo must restore both
    // the text and the cursor at (2, 1).
    for (int mode : {0, 1, 2}) {
        EBuffer &b = Make(text);
        b.Settings.Num[bf::Undo] = 1;
        b.Cursor = EPos{2, 1};
        Mark(mode, {0, 1}, {2, 2});
        // The cut is made in its own command group, which the Undo that follows reverts.
        b.BeginCommandGroup();
        ASSERT_EQ(b.BlockCut(0), 1) << mode;
        EXPECT_NE(Text(), text) << mode;
        EXPECT_EQ(b.BB, (EPos{-1, -1})) << mode;
        Lines scrap = ScrapText();
        b.BeginCommandGroup();
        ASSERT_EQ(b.Undo(), 1) << mode;
        EXPECT_EQ(Text(), text) << mode;
        EXPECT_EQ(b.Cursor, (EPos{2, 1})) << mode;
        EXPECT_EQ(ScrapText(), scrap) << mode << ": undo leaves the scrap alone";
    }
    // Cut, then paste at the same place, is no change at all.
    EBuffer &b = Make(text);
    // Cutting from (0, 1) to (1, 2) removes "ne", the line break and "tw", joining "o" with "o".
    // Pasting the stream back at (0, 1) restores both rows.
    Mark(1, {0, 1}, {1, 2});
    b.Cursor = EPos{0, 1};
    ASSERT_EQ(b.BlockCut(0), 1);
    EXPECT_EQ(Text(), (Lines{"oo", "three"}));
    ASSERT_EQ(b.BlockPaste(), 1);
    EXPECT_EQ(Text(), text);
}

TEST_F(BlockOps, FailuresChangeNothing) {
    EBuffer &b = Make({"abc", "def"});
    // With no block marked, every block command returns 0.
    EXPECT_EQ(b.BlockCopy(0), 0) << "no block";
    EXPECT_EQ(b.BlockCut(0), 0) << "no block";
    EXPECT_EQ(b.BlockIndent(), 0);
    EXPECT_EQ(b.BlockSort(0), 0);
    EXPECT_EQ(b.BlockUnTab(), 0);
    // Corners at the same position make an empty stream block.
    Mark(1, {0, 1}, {0, 1});
    EXPECT_EQ(b.BlockCopy(0), 0) << "an empty block";
    SetScrap({});
    EXPECT_EQ(b.BlockPaste(), 0) << "an empty scrap";
    // Read-only: the copy is made, the text stays.
    Mark(1, {0, 1}, {1, 1});
    b.Settings.Num[bf::ReadOnly] = 1;
    EXPECT_EQ(b.BlockCut(0), 0);
    EXPECT_EQ(ScrapText(), (Lines{"bc", "d"}));
    EXPECT_EQ(b.BlockPaste(), 0);
    EXPECT_EQ(Text(), (Lines{"abc", "def"}));
    b.Settings.Num[bf::ReadOnly] = 0;
    // With SS null and a valid block, copy, paste and ClipClear fail, and BlockClear returns 0
    // too.
    SS = nullptr;
    Mark(1, {0, 1}, {1, 1});
    EXPECT_EQ(b.BlockCopy(0), 0) << "no scrap";
    EXPECT_EQ(b.BlockPaste(), 0) << "no scrap";
    EXPECT_EQ(b.ClipClear(), 0) << "no scrap";
    EXPECT_EQ(b.BlockClear(), 0);
}

TEST_F(BlockOps, SystemClipboardMirrorsTheScrap) {
    EBuffer &b = Make({"abc", "def"});
    // With SysClipboard on, a copy also puts the block's text on the system clipboard, its lines
    // joined by "\n".
    SysClipboard = 1;
    Mark(1, {0, 1}, {1, 2});
    ASSERT_EQ(b.BlockCopy(0), 1);
    EXPECT_EQ(headless::Clipboard(), "bc\nde");
    // A "\r\n" pair in the clipboard is one line break: the stream paste at (0, 0) gives "X", then
    // "Y" followed by the old first line.
    headless::SetClipboard("X\r\nY");
    b.Cursor = EPos{0, 0};
    ASSERT_EQ(b.BlockPasteStream(), 1);
    EXPECT_EQ(Text(), (Lines{"X", "Yabc", "def"}));
    // An appending copy adds to what the clipboard holds.
    headless::SetClipboard("start");
    // Row 2 is now "def", so the block holds "d", which the appending copy adds after "start".
    Mark(1, {2, 0}, {2, 1});
    ASSERT_EQ(b.BlockCopy(1), 1);
    EXPECT_EQ(headless::Clipboard(), "startd");
    // ClipClear empties both the clipboard and the scrap.
    ASSERT_EQ(b.ClipClear(), 1);
    EXPECT_EQ(headless::Clipboard(), "");
    EXPECT_EQ(Scrap->RCount, 0);
}

TEST_F(BlockOps, IndentAndUnindent) {
    struct Case {
        const char *name;
        int mode;
        EPos bb, be;
        Lines before, indented, unindented;
    };
    // Indent adds one blank at the start of each row the block covers, and unindent removes one
    // where there is one. A line block, or a stream ending at column 0 of row 2, covers rows 0 and
    // 1 only, and so does the stream ending inside row 1. In the column case, columns 1 to 3
    // shift: indenting "bcd" gives " bc" and loses the "d", and unindenting gives "cd ".
    const Case cases[] = {
        {"line block", 0, {0, 0}, {2, 0}, {"a", "  b", "c"}, {" a", "   b", "c"}, {"a", " b", "c"}},
        {"stream ending at column 0 of its last line",
         1,
         {0, 3},
         {2, 0},
         {"a", "  b", "c"},
         {" a", "   b", "c"},
         {"a", " b", "c"}},
        {"stream ending inside its last line",
         1,
         {0, 3},
         {1, 1},
         {"a", " b", "c"},
         {" a", "  b", "c"},
         {"a", "b", "c"}},
        // The block's text moves a column; the column pushed out of the block is lost.
        {"column",
         2,
         {0, 1},
         {2, 4},
         {"abcdef", "ABCDEF", "xyz"},
         {"a bcef", "A BCEF", "xyz"},
         {"acd ef", "ACD EF", "xyz"}},
    };
    for (const Case &c : cases) {
        for (int indent : {1, 0}) {
            EBuffer &b = Make(c.before);
            Mark(c.mode, c.bb, c.be);
            b.Cursor = EPos{2, 0};
            ASSERT_EQ(indent ? b.BlockIndent() : b.BlockUnindent(), 1) << c.name;
            EXPECT_EQ(Text(), indent ? c.indented : c.unindented)
                << c.name << (indent ? " indented" : " unindented");
            // Both commands leave the cursor on the block's first corner, wherever it was before.
            EXPECT_EQ(b.Cursor, c.bb) << c.name;
        }
    }
}

TEST_F(BlockOps, ReIndentIndentsEachLineAndPutsTheCursorBack) {
    EBuffer &b = Make({"  a", "b", "      c", "d", ""});
    b.Settings.Num[bf::AutoIndent] = 1;
    b.Settings.Num[bf::IndenterId] = 0; // each line as the one above
    Mark(1, {1, 0}, {3, 0});
    b.Cursor = EPos{3, 1};
    // Rows 1 and 2 take the two-blank indentation of "  a" above them. Row 3 lies outside the
    // block, so the cursor on it keeps (3, 1).
    ASSERT_EQ(b.BlockReIndent(), 1);
    EXPECT_EQ(Text(), (Lines{"  a", "  b", "  c", "d", ""}));
    EXPECT_EQ(b.Cursor, (EPos{3, 1}));
    // With the block unmarked, ReIndent returns 0.
    b.BB = b.BE = EPos{-1, -1};
    EXPECT_EQ(b.BlockReIndent(), 0) << "no block";
}

TEST_F(BlockOps, SortOrdersTheBlocksLines) {
    struct Case {
        const char *name;
        int mode;
        EPos bb, be;
        int matchCase, reverse;
        Lines before, after;
    };
    // A line block ending at (3, 0) sorts rows 0 to 2 only. With MatchCase, "A" sorts before "a",
    // and a prefix comes before its longer lines. A stream ending at (2, 1) includes row 2, while
    // one ending at (2, 0) does not. The column block (0, 2)-(4, 3) sorts rows 0 to 3 by column 2
    // alone: the keys are "b", "a", "" and "c", so "z" comes first, and the "9" and "0" after the
    // key do not count. A one-row block stays as it is and still succeeds.
    const Case cases[] = {
        {"match case", 0, {0, 0}, {3, 0}, 1, 0, {"b", "A", "a", "z"}, {"A", "a", "b", "z"}},
        {"reverse", 0, {0, 0}, {3, 0}, 1, 1, {"b", "A", "a", "z"}, {"b", "a", "A", "z"}},
        {"prefix first", 0, {0, 0}, {3, 0}, 1, 0, {"abc", "ab", "abd", ""}, {"ab", "abc", "abd", ""}},
        {"stream with its last line", 1, {0, 2}, {2, 1}, 1, 0, {"c", "b", "a", "0"}, {"a", "b", "c", "0"}},
        {"stream ending at column 0", 1, {0, 2}, {2, 0}, 1, 0, {"c", "b", "a", "0"}, {"b", "c", "a", "0"}},
        // Lines shorter than the block's first column have an empty key and come first.
        {"column",
         2,
         {0, 2},
         {4, 3},
         1,
         0,
         {"xxb9", "yya0", "z", "wwc", ""},
         {"z", "yya0", "xxb9", "wwc", ""}},
        {"one line", 0, {1, 0}, {2, 0}, 1, 0, {"b", "a", ""}, {"b", "a", ""}},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(c.before);
        b.Settings.Num[bf::MatchCase] = c.matchCase;
        Mark(c.mode, c.bb, c.be);
        ASSERT_EQ(b.BlockSort(c.reverse), 1) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(b.BB, c.bb) << c.name << ": the block stays on the sorted lines";
        EXPECT_EQ(b.BE, c.be) << c.name;
    }
    // Without MatchCase a and A are equal: their order is free, both before b.
    EBuffer &b = Make({"b", "A", "a", ""});
    b.Settings.Num[bf::MatchCase] = 0;
    Mark(0, {0, 0}, {3, 0});
    ASSERT_EQ(b.BlockSort(0), 1);
    Lines t = Text();
    EXPECT_EQ(t[2], "b");
    // Compared as a set, since the order between keys that compare equal is not fixed.
    EXPECT_EQ((std::set<std::string>{t[0], t[1]}), (std::set<std::string>{"a", "A"}));
}

TEST_F(BlockOps, SortManyEqualKeys) {
    // A comparison that is not a strict order can make the sort read outside the lines.
    Lines text(2001, "same");
    // Every seventh row up to 1995 is uppercase, 286 rows in all; with MatchCase off, all rows in
    // the block compare equal.
    for (int i = 0; i < 2000; i += 7)
        text[i] = "SAME";
    EBuffer &b = Make(text);
    b.Settings.Num[bf::MatchCase] = 0;
    // The line block ends at (2000, 0), so it covers rows 0 to 1999, and the row count must come
    // through the sort unchanged.
    Mark(0, {0, 0}, {2000, 0});
    ASSERT_EQ(b.BlockSort(0), 1);
    EXPECT_EQ(b.RCount, 2001);
}

TEST_F(BlockOps, TabsToBlanksAndBack) {
    struct Case {
        const char *name;
        int tabSize;
        int enTab; // 1 BlockEnTab, 0 BlockUnTab
        std::string before, after;
    };
    // Entab with tab size 4, where cells end at columns 4 and 8. In "ab  x" the blanks at columns
    // 2 and 3 reach column 4 and become one tab. In "abc x" the single blank at column 3 stays. In
    // "abc     x" that blank stays and the four blanks at columns 4 to 7 become a tab. In "a  b"
    // the blanks stop before column 4 and are kept. Untab with size 8 widens the tab after "ab" to
    // six blanks.
    const Case cases[] = {
        {"untab", 8, 0, "ab\tc", "ab      c"},
        {"untab several", 4, 0, "\ta\tb", "    a   b"},
        {"entab two cells", 4, 1, "        x", "\t\tx"},
        {"a single blank at a cell end stays", 4, 1, "abc x", "abc x"},
        {"blanks up to a cell end", 4, 1, "ab  x", "ab\tx"},
        {"blanks before a tab join it", 4, 1, "a  \tb", "a\tb"},
        {"a blank at a cell end starts no tab for the next cell", 4, 1, "abc     x", "abc \tx"},
        {"blanks short of a cell end", 4, 1, "a  b", "a  b"},
    };
    for (const Case &c : cases) {
        // Row 1 is an unchanged copy of row 0, and the block (0, 0)-(1, 0) covers row 0 alone.
        EBuffer &b = Make({c.before, c.before, ""});
        b.Settings.SetNumber(bf::TabSize, c.tabSize);
        Mark(0, {0, 0}, {1, 0});
        ASSERT_EQ(c.enTab ? b.BlockEnTab() : b.BlockUnTab(), 1) << c.name;
        EXPECT_EQ(Text(), (Lines{c.after, c.before, ""})) << c.name << ": only the block's lines change";
        // Every character keeps its column: both lines untab alike.
        Mark(0, {0, 0}, {2, 0});
        ASSERT_EQ(b.BlockUnTab(), 1);
        EXPECT_EQ(Text()[0], Text()[1]) << c.name;
    }
}

} // namespace
