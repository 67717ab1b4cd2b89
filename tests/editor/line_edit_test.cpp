/*
 * Tests EBuffer's line-level editing. This covers the indent width and its rewriting, end-of-line
 * trimming, kills of characters, words and lines, and inserting, splitting, joining, indenting,
 * duplicating and centring lines. It also covers block kills, block trimming and a kill at a
 * closed fold. Most tests build a buffer with the fixture's Make and compare Text() afterwards.
 * The command table uses MakeWithCursor and ShowWithCursor, and in it each '~' before the '|'
 * stands for one column the cursor lies past the line's end. Each table command must also be
 * undone by a single Undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "cursor_text.h"

namespace {

using LineEdit = BufferTest;
using Lines = std::vector<std::string>;
using Command = int (EBuffer::*)();

// Pairs a settings id with the number written to it before a command runs.
struct Setting {
    int Id;
    int Value;
};

std::string Blanks(int n) {
    return std::string(std::size_t(n), ' ');
}

TEST_F(LineEdit, IndentWidthCountsLeadingBlanks) {
    struct Case {
        std::string line;
        int expandTabs;
        int width;
    };
    const Case cases[] = {
        {"  x", 1, 2},   {"\tx", 1, 8}, {" \t x", 1, 9}, {"\tx", 0, 0},
        {"  \tx", 0, 2}, {"   ", 1, 3}, {"", 1, 0},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({c.line});
        b.Settings.Num[bf::ExpandTabs] = c.expandTabs;
        EXPECT_EQ(b.LineIndentWidth(0), c.width) << "\"" << c.line << "\" ExpandTabs " << c.expandTabs;
    }
    EXPECT_EQ(B->LineIndentWidth(1), 0) << "outside the buffer";
}

// With tab size 4, a width of 10 written with tabs is two tabs and two blanks. The result is the
// change in width: 10 for 0 to 10, and -4 for 6 to 2. A width of -3 leaves no indentation, so "
// x" gives -2. A second call with the same width must return 0 and leave the text alone.
TEST_F(LineEdit, SetLineIndentRewritesTheIndentation) {
    struct Case {
        std::string line;
        int withTabs, expandTabs, width;
        int result;
        std::string after;
    };
    const Case cases[] = {
        {"x", 1, 1, 10, 10, "\t\t  x"},
        {"\t\t  x", 1, 1, 10, 0, "\t\t  x"},
        {"x", 0, 1, 10, 10, "          x"},
        {"      x", 0, 1, 2, -4, "  x"},
        {"  x", 0, 1, -3, -2, "x"},
        // Without ExpandTabs a tab is no indentation, so none is written.
        {"x", 1, 0, 6, 6, "      x"},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({c.line});
        b.Settings.Num[bf::TabSize] = 4;
        b.Settings.Num[bf::IndentWithTabs] = c.withTabs;
        b.Settings.Num[bf::ExpandTabs] = c.expandTabs;
        EXPECT_EQ(b.SetLineIndent(0, c.width), c.result) << "\"" << c.line << "\" to " << c.width;
        EXPECT_EQ(Text(), (Lines{c.after})) << "\"" << c.line << "\" to " << c.width;
        EXPECT_EQ(b.SetLineIndent(0, c.width), 0) << "again";
        EXPECT_EQ(Text(), (Lines{c.after})) << "again";
    }
    EXPECT_EQ(B->SetLineIndent(3, 4), 0) << "outside the buffer";
}

// Indenting "  abc" to 5 adds three blanks. SavedPos on the c moves from 4 to 7. PrevPos at 1,
// inside the old indentation, lands at 5, where the text now begins.
TEST_F(LineEdit, SetLineIndentMovesPositionsWithTheText) {
    EBuffer &b = Make({"  abc"});
    b.SavedPos = EPos{0, 4};
    b.PrevPos = EPos{0, 1};
    ASSERT_EQ(b.SetLineIndent(0, 5), 3);
    EXPECT_EQ(b.SavedPos, (EPos{0, 7})) << "on the c";
    EXPECT_EQ(b.PrevPos, (EPos{0, 5})) << "inside the old indentation: at the text";
}

// Blanks and tabs at the end go, and a line of blanks becomes empty. A line with nothing to trim
// still returns 1 and, even read-only, leaves Modified at 0.
TEST_F(LineEdit, TrimLineEndRemovesTrailingBlanksOnly) {
    EBuffer &b = Make({"ab \t ", " x", "   "});
    ASSERT_EQ(b.TrimLineEnd(0), 1);
    ASSERT_EQ(b.TrimLineEnd(1), 1);
    ASSERT_EQ(b.TrimLineEnd(2), 1);
    EXPECT_EQ(Text(), (Lines{"ab", " x", ""}));
    EXPECT_EQ(b.IsBlankLine(2), 1);
    EXPECT_EQ(b.IsBlankLine(1), 0);
    b.Modified = 0;
    b.Settings.Num[bf::ReadOnly] = 1;
    EXPECT_EQ(b.TrimLineEnd(1), 1) << "nothing to trim is no change";
    EXPECT_EQ(b.Modified, 0);
}

// Column 3 lies inside the tab that spans columns 1 to 8. The tab becomes seven blanks and one of
// them is deleted, leaving six. Column 8 is then the end of "a      b", so the next line joins it.
// On the last line there is nothing to join and KillChar returns 0.
TEST_F(LineEdit, KillCharDeletesAColumnOrJoins) {
    EBuffer &b = Make({"a\tb", "cd"});
    b.Cursor = EPos{0, 3};
    ASSERT_EQ(b.KillChar(), 1);
    EXPECT_EQ(Text(), (Lines{"a      b", "cd"})) << "the tab turns into blanks first";
    b.Cursor = EPos{0, 8};
    ASSERT_EQ(b.KillChar(), 1);
    EXPECT_EQ(Text(), (Lines{"a      bcd"}));
    b.Cursor = EPos{0, 10};
    EXPECT_EQ(b.KillChar(), 0) << "nothing to join on the last line";
}

// One row of the command table: a name for messages, text with the cursor marked, settings applied
// first, the member function to call, and the expected return and resulting text.
struct CommandCase {
    const char *name;
    std::string before; // text with the cursor marked, see cursor_text.h
    std::vector<Setting> settings;
    Command command;
    int result;
    std::string after;
};

const std::vector<Setting> kTrim{{bf::Trim, 1}};
const std::vector<Setting> kNoAutoIndent{{bf::AutoIndent, 0}};
// With these margins a four-character line is centred at column 33.
const std::vector<Setting> kMargins{{bf::LeftMargin, 0}, {bf::RightMargin, 71}};

// In these rows KillLine keeps the cursor's column even on an emptied line, shown as "~|".
// KillWordOrCap takes a run of capitals together with the lower case after it, so all of
// "HTMLFile" goes. LineNew replaces blanks carried onto the new line with the indentation of the
// line above. In "  x\ty|z" the tab shrinks as the indentation grows, so the z stays at column 9.
// LineCenter moves the text but not the cursor, and puts a line wider than its margins at the left
// margin.
const CommandCase kCommandCases[] = {
    {"KillLine deletes the line and the next comes up", "ab\nc|d\nef", {}, &EBuffer::KillLine, 1, "ab\ne|f"},
    {"KillLine empties the last line", "ab\nc|d", {}, &EBuffer::KillLine, 1, "ab\n~|"},
    {"KillLine empties the only line", "a|b", {}, &EBuffer::KillLine, 1, "~|"},

    {"KillCharPrev deletes the character before", "ab|c", {}, &EBuffer::KillCharPrev, 1, "a|c"},
    {"KillCharPrev at column 0 joins the line above", "ab\n|cd", {}, &EBuffer::KillCharPrev, 1, "ab|cd"},
    {"KillCharPrev on the first column of the buffer fails", "|ab", {}, &EBuffer::KillCharPrev, 0, "|ab"},
    {"KillCharPrev after a tab deletes one column of it",
     "a\t|b",
     {},
     &EBuffer::KillCharPrev,
     1,
     "a" + Blanks(6) + "|b"},
    {"KillCharPrev past the end only moves", "ab~~|", {}, &EBuffer::KillCharPrev, 1, "ab~|"},

    {"KillWord deletes a run of blanks", "a|   b", {}, &EBuffer::KillWord, 1, "a|b"},
    {"KillWord deletes a word up to other characters", "|abc.def", {}, &EBuffer::KillWord, 1, "|.def"},
    {"KillWord deletes a run of other characters", "ab|..cd", {}, &EBuffer::KillWord, 1, "ab|cd"},
    {"KillWord at the end joins the next line", "ab|\ncd", {}, &EBuffer::KillWord, 1, "ab|cd"},
    {"KillWord at the end of the last line fails", "ab|", {}, &EBuffer::KillWord, 0, "ab|"},
    {"KillWordPrev deletes the word before", "abc def|", {}, &EBuffer::KillWordPrev, 1, "abc |"},
    {"KillWordPrev deletes the blanks before", "abc   |def", {}, &EBuffer::KillWordPrev, 1, "abc|def"},
    {"KillWordPrev deletes other characters before", "ab.,|cd", {}, &EBuffer::KillWordPrev, 1, "ab|cd"},
    {"KillWordPrev past the end only moves to the end", "ab~~~|", {}, &EBuffer::KillWordPrev, 1, "ab|"},
    {"KillWordPrev at column 0 joins the line above", "ab\n|cd", {}, &EBuffer::KillWordPrev, 1, "ab|cd"},
    {"KillWordOrCap stops before the next capital", "|FooBar", {}, &EBuffer::KillWordOrCap, 1, "|Bar"},
    {"KillWordOrCap takes capitals and the lower case after",
     "|HTMLFile x",
     {},
     &EBuffer::KillWordOrCap,
     1,
     "| x"},
    {"KillWordOrCap from lower case stops at a capital", "|fooBar", {}, &EBuffer::KillWordOrCap, 1, "|Bar"},
    {"KillWordOrCap deletes blanks as KillWord does", "a|  B", {}, &EBuffer::KillWordOrCap, 1, "a|B"},
    {"KillWordOrCapPrev deletes back to the capital", "fooBar|", {}, &EBuffer::KillWordOrCapPrev, 1, "foo|"},
    {"KillWordOrCapPrev deletes a run of capitals", "fooBAR|", {}, &EBuffer::KillWordOrCapPrev, 1, "foo|"},
    {"KillWordOrCapPrev deletes a lower-case word", "foo bar|", {}, &EBuffer::KillWordOrCapPrev, 1, "foo |"},

    {"KillToLineStart", "abc|def", {}, &EBuffer::KillToLineStart, 1, "|def"},
    {"KillToLineStart past the end empties the line", "ab~~|\ncd", {}, &EBuffer::KillToLineStart, 1, "|\ncd"},
    {"KillToLineEnd", "ab|cd\nef", {}, &EBuffer::KillToLineEnd, 1, "ab|\nef"},
    {"KillToLineEnd past the end does nothing", "ab~|\ncd", {}, &EBuffer::KillToLineEnd, 1, "ab~|\ncd"},

    {"LineInsert puts the cursor on the new line", "ab\nc|d", {}, &EBuffer::LineInsert, 1, "ab\n~|\ncd"},
    {"LineAdd moves down to the new line", "a|b\ncd", {}, &EBuffer::LineAdd, 1, "ab\n~|\ncd"},
    {"LineAdd after the last line", "a|b", {}, &EBuffer::LineAdd, 1, "ab\n~|"},
    {"LineSplit keeps the cursor", "ab|cd", {}, &EBuffer::LineSplit, 1, "ab|\ncd"},
    {"LineSplit with Trim trims the first part", "ab  |cd", kTrim, &EBuffer::LineSplit, 1, "ab~~|\ncd"},
    {"LineJoin pads to a cursor past the end", "ab~~|\ncd", {}, &EBuffer::LineJoin, 1, "ab  |cd"},
    {"LineJoin on the last line fails", "ab|", {}, &EBuffer::LineJoin, 0, "ab|"},

    {"LineNew at column 0 moves the line down unindented", "|  ab", {}, &EBuffer::LineNew, 1, "\n|  ab"},
    {"LineNew indents the new line", "  ab|cd", {}, &EBuffer::LineNew, 1, "  ab\n  |cd"},
    {"LineNew replaces the blanks the text brought along",
     "  ab|    cd",
     {},
     &EBuffer::LineNew,
     1,
     "  ab\n  |cd"},
    {"LineNew without AutoIndent", "  ab|cd", kNoAutoIndent, &EBuffer::LineNew, 1, "  ab\n|cd"},
    {"LineNew with Trim trims the line above", "  ab  |cd", kTrim, &EBuffer::LineNew, 1, "  ab\n  |cd"},
    {"LineNew with Trim at the end leaves an empty line", "  ab|", kTrim, &EBuffer::LineNew, 1, "  ab\n~~|"},

    {"LineIndent keeps the cursor on its text",
     "    x\n  a|b",
     {},
     &EBuffer::LineIndent,
     1,
     "    x\n    a|b"},
    {"LineIndent moves a cursor in the indentation to the text",
     "    x\n |  ab",
     {},
     &EBuffer::LineIndent,
     1,
     "    x\n    |ab"},
    {"LineIndent with the width right moves to the text",
     "   x\n |  ab",
     {},
     &EBuffer::LineIndent,
     1,
     "   x\n   |ab"},
    // Tabs after the indentation change their width with it: the cursor stays on the z.
    {"LineIndent keeps the cursor on its text after a tab",
     "    q\n  x\ty|z",
     {},
     &EBuffer::LineIndent,
     1,
     "    q\n    x\ty|z"},
    {"LineIndent without AutoIndent changes nothing", "    x\n a|b", kNoAutoIndent, &EBuffer::LineIndent, 1,
     "    x\n a|b"},
    {"LineIndent without AutoIndent still trims",
     "x\nab  |",
     {{bf::AutoIndent, 0}, {bf::Trim, 1}},
     &EBuffer::LineIndent,
     1,
     "x\nab~~|"},
    {"LineIndent like the line above keeps the cursor column",
     "    x\n a|b",
     {{bf::IndenterId, 3}},
     &EBuffer::LineIndent,
     1,
     "    x\n  |  ab"},

    {"LineTrim", "a|b \t \ncd  ", {}, &EBuffer::LineTrim, 1, "a|b\ncd  "},
    {"FileTrim trims every line", "a  \nb\t\nc|  ", {}, &EBuffer::FileTrim, 1, "a\nb\nc|"},
    {"LineDuplicate keeps the cursor", "a|b\ncd", {}, &EBuffer::LineDuplicate, 1, "a|b\nab\ncd"},
    {"LineDuplicate of the last line", "a\tb|", {}, &EBuffer::LineDuplicate, 1, "a\tb|\na\tb"},

    {"LineCenter between the margins", "abcd|", kMargins, &EBuffer::LineCenter, 1,
     Blanks(4) + "|" + Blanks(29) + "abcd"},
    {"LineCenter of a centred line fails", Blanks(33) + "abcd|", kMargins, &EBuffer::LineCenter, 0,
     Blanks(33) + "abcd|"},
    {"LineCenter trims first", "|abcd  ", kMargins, &EBuffer::LineCenter, 1, "|" + Blanks(33) + "abcd"},
    {"LineCenter takes indentation away", "|" + Blanks(40) + "abcd", kMargins, &EBuffer::LineCenter, 1,
     "|" + Blanks(33) + "abcd"},
    {"LineCenter of a line wider than the margins goes to the left margin",
     "|abcdefghij",
     {{bf::LeftMargin, 5}, {bf::RightMargin, 10}},
     &EBuffer::LineCenter,
     1,
     "|" + Blanks(5) + "abcdefghij"},
};

TEST(LineCommands, EditAroundTheCursorAndUndoInOneStep) {
    // Every row makes its own buffer, applies its settings, runs the command once and compares the
    // return value and the text with the cursor.
    for (const CommandCase &c : kCommandCases) {
        EModel *ring = nullptr;
        auto b = MakeWithCursor(&ring, c.before);
        for (Setting s : c.settings)
            b->Settings.SetNumber(s.Id, s.Value);
        // The command runs inside a fresh command group, and the later Undo must take it all back
        // in one call.
        b->BeginCommandGroup();
        EXPECT_EQ((b.get()->*c.command)(), c.result) << c.name;
        EXPECT_EQ(ShowWithCursor(*b), c.after) << c.name;
        // A command that changed neither text nor cursor leaves nothing to undo, so the row ends
        // here.
        if (ShowWithCursor(*b) == c.before) continue;
        b->BeginCommandGroup();
        EXPECT_EQ(b->Undo(), 1) << c.name;
        EXPECT_EQ(ShowWithCursor(*b), c.before) << c.name << ": after one undo";
        // After the one Undo the text and cursor must match the start and Modified must be 0
        // again.
        EXPECT_EQ(b->Modified, 0) << c.name << ": after one undo";
    }
}

// Each of the 19 commands must return 0 on a read-only buffer, keep every line as it was and leave
// Modified at 0. The cursor sits inside a line with trailing blanks, so each command would
// otherwise have something to change.
TEST(LineCommands, ReadOnlyBufferRefusesAndKeepsItsText) {
    const Command commands[] = {
        &EBuffer::KillLine,          &EBuffer::KillChar,        &EBuffer::KillCharPrev,
        &EBuffer::KillWord,          &EBuffer::KillWordPrev,    &EBuffer::KillWordOrCap,
        &EBuffer::KillWordOrCapPrev, &EBuffer::KillToLineStart, &EBuffer::KillToLineEnd,
        &EBuffer::LineInsert,        &EBuffer::LineAdd,         &EBuffer::LineSplit,
        &EBuffer::LineJoin,          &EBuffer::LineNew,         &EBuffer::LineIndent,
        &EBuffer::LineTrim,          &EBuffer::LineDuplicate,   &EBuffer::LineCenter,
        &EBuffer::FileTrim,
    };
    const std::string text = "  x\nab c|d  \nef";
    for (std::size_t i = 0; i < std::size(commands); i++) {
        EModel *ring = nullptr;
        auto b = MakeWithCursor(&ring, text);
        b->Settings.Num[bf::ReadOnly] = 1;
        EXPECT_EQ((b.get()->*commands[i])(), 0) << "command " << i;
        EXPECT_EQ(TextOf(*b), (Lines{"  x", "ab cd  ", "ef"})) << "command " << i;
        EXPECT_EQ(b->Modified, 0) << "command " << i;
    }
}

// BB at {0,1} and BE at {1,1} mark "bc\nd", so all three commands leave "ae|f" and return 1. With
// no block, KillBlock returns 0 and changes nothing. KillBlockOrChar deletes the f after the
// cursor, and KillBlockOrCharPrev deletes the e before it.
TEST(LineCommands, KillBlockCommandsKillAMarkedBlockElseACharacter) {
    struct Case {
        Command command;
        const char *withoutBlock;
    };
    const Case cases[] = {
        {&EBuffer::KillBlock, "abc\nde|f"},
        {&EBuffer::KillBlockOrChar, "abc\nde|"},
        {&EBuffer::KillBlockOrCharPrev, "abc\nd|f"},
    };
    for (const Case &c : cases) {
        for (bool marked : {false, true}) {
            EModel *ring = nullptr;
            auto b = MakeWithCursor(&ring, "abc\nde|f");
            if (marked) {
                b->BB = EPos{0, 1};
                b->BE = EPos{1, 1};
            }
            // The expected bool converts to 1, except for KillBlock with no block, where it is 0.
            EXPECT_EQ((b.get()->*c.command)(), marked || c.command != &EBuffer::KillBlock)
                << "marked " << marked;
            EXPECT_EQ(ShowWithCursor(*b), marked ? "ae|f" : c.withoutBlock) << "marked " << marked;
        }
    }
}

// A line block ending at {5,0} trims rows 2 to 4 only. A stream block trims its end row only when
// it ends inside that row, not at its column 0. The column block from {1,0} to {3,1} trims rows 1
// and 2. Every trim also clears AutoExtend, and a buffer with no block returns 0 with its text
// unchanged.
TEST_F(LineEdit, BlockTrimTrimsTheRowsOfTheBlock) {
    struct Case {
        const char *name;
        int mode;
        EPos bb, be;
        Lines after;
    };
    const Lines text{"0 ", "1 ", "2 ", "3 ", "4 ", "5 "};
    const Case cases[] = {
        {"line block", 0, {2, 0}, {5, 0}, {"0 ", "1 ", "2", "3", "4", "5 "}},
        {"stream block ending inside a row", 1, {1, 1}, {3, 1}, {"0 ", "1", "2", "3", "4 ", "5 "}},
        {"stream block ending at a row's start", 1, {1, 1}, {3, 0}, {"0 ", "1", "2", "3 ", "4 ", "5 "}},
        {"column block", 2, {1, 0}, {3, 1}, {"0 ", "1", "2", "3 ", "4 ", "5 "}},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(text);
        b.BlockMode = c.mode;
        b.BB = c.bb;
        b.BE = c.be;
        b.AutoExtend = 1;
        EXPECT_EQ(b.BlockTrim(), 1) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(b.AutoExtend, 0) << c.name << ": marking ends";
    }
    EBuffer &b = Make(text);
    EXPECT_EQ(b.BlockTrim(), 0) << "no block";
    EXPECT_EQ(Text(), text);
}

// A tab from column 1 to 8 becomes blanks before the kill. KillWordPrev then deletes only the
// columns before the cursor, leaving 4 blanks, and KillWord deletes columns 4 to 7, leaving 3
// before the b.
TEST_F(LineEdit, WordKillsFromInsideATab) {
    struct Case {
        const char *line;
        Command command;
        Lines after;
        int col;
    };
    // The cursor at column 4 stands in a tab: what lies before it is that tab.
    const Case cases[] = {
        {"\tfoo", &EBuffer::KillWordPrev, {"    foo"}, 0},
        {"a\tb", &EBuffer::KillWordPrev, {"a    b"}, 1},
        {"a\tb", &EBuffer::KillWordOrCapPrev, {"a    b"}, 1},
        {"a\tb", &EBuffer::KillWord, {"a   b"}, 4},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({c.line});
        b.Cursor = EPos{0, 4};
        EXPECT_EQ((b.*c.command)(), 1) << c.line;
        EXPECT_EQ(Text(), c.after) << c.line;
        EXPECT_EQ(b.Cursor, (EPos{0, c.col})) << c.line;
    }
}

TEST_F(LineEdit, KillCharPrevAtAClosedFold) {
    // Row 1 is hidden in the fold of row 0, which the fold of row 2 ends; the cursor stands on row 2.
    auto folded = [this] {
        // Each call makes a new buffer, so the second half starts from the same folded text.
        EBuffer &b = Make({"fold", "hidden", "xy"});
        EXPECT_EQ(b.FoldCreate(0), 1);
        EXPECT_EQ(b.FoldCreate(2), 1);
        EXPECT_EQ(b.FoldClose(0), 1);
        EXPECT_EQ(b.VCount, 2);
        return &b;
    };
    EBuffer *b = folded();
    // Column 1 of the visible row shown second is on the y, so the x before it is deleted without
    // touching the fold.
    b->Cursor = EPos{1, 1};
    ASSERT_EQ(b->KillCharPrev(), 1);
    EXPECT_EQ(Text(), (Lines{"fold", "hidden", "y"})) << "inside its own line";
    EXPECT_EQ(b->VCount, 2) << "the fold stays closed";

    b = folded();
    // At column 0 the line before is the hidden one, so the fold opens and the cursor ends at the
    // join, after the six characters of "hidden".
    b->Cursor = EPos{1, 0};
    ASSERT_EQ(b->KillCharPrev(), 1);
    EXPECT_EQ(Text(), (Lines{"fold", "hiddenxy"})) << "the fold opens and the lines join";
    EXPECT_EQ(b->Cursor, (EPos{1, 6}));
}

} // namespace
