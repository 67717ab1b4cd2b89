// Case changes and translation tables, applied to the character under the cursor, the cursor's
// line and the block in each block mode, and undone again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "editor/e_trans.h"

namespace {

using Lines = std::vector<std::string>;

std::string Through(const TransTable &table, std::string text) {
    for (char &c : text)
        c = char(table[static_cast<unsigned char>(c)]);
    return text;
}

// "\x01-\xff-\x01-..." of 509 characters: 127 ranges over every byte but NUL, up and down.
std::string LongChain() {
    std::string s = "\x01";
    for (int i = 0; i < 127; i++)
        s += "-\xff-\x01";
    return s;
}

TEST(TransSpec, ExpandsRangesAndPairsTheBytes) {
    struct Case {
        const char *from;
        const char *to;
        int result;
        std::string sample, translated;
    };
    const std::string chain = LongChain();
    const Case cases[] = {
        {"a-z", "A-Z", 1, "hello-World 42", "HELLO-WORLD 42"},
        {"z-a", "a-z", 1, "abmz", "zyna"},
        {"a-c-e", "12345", 1, "abcdef", "12345f"},
        // A "-" with no byte after it, or alone, is itself.
        {"a-", "xy", 1, "a-b", "xyb"},
        {"-", "+", 1, "a-b", "a+b"},
        {"--/", "123", 1, "-./", "123"},
        // Too few or too many bytes on one side: the pairs that exist still count.
        {"abc", "xy", 0, "abcd", "xycd"},
        {"a", "xyz", 0, "ab", "xb"},
        {"", "", 1, "ab", "ab"},
        {"a", "", 0, "ab", "ab"},
        // A later pair for the same byte wins.
        {"aa", "xy", 1, "a", "y"},
        // Bytes above 127 count as unsigned, and a range may end at 255 without running on.
        {"\xf0-\xff", "\x01-\x10", 1, "\xf0\xf8\xff\x7f", "\x01\x09\x10\x7f"},
        {"\xff-\xfe", "ab", 1, "\xfe\xff", "ba"},
        {"\x01-\xff", "\xff-\x01", 1, "\x01\x80\xff", "\xff\x80\x01"},
        {chain.c_str(), chain.c_str(), 1, "any\x01\xff", "any\x01\xff"},
    };
    for (const Case &c : cases) {
        TransTable table;
        SCOPED_TRACE(std::string("from \"") + c.from + "\" to \"" + c.to + "\"");
        EXPECT_EQ(ParseTransSpec(c.from, c.to, table), c.result);
        EXPECT_EQ(Through(table, c.sample), c.translated);
    }
    TransTable table;
    EXPECT_EQ(ParseTransSpec(nullptr, "a", table), 0);
    EXPECT_EQ(ParseTransSpec("a", nullptr, table), 0);
    EXPECT_EQ(Through(table, "abc"), "abc") << "a missing text leaves the identity";
}

TEST(TransSpec, CaseTablesChangeOnlyTheAsciiLetters) {
    const std::string sample = "Hello, World! 09 @[`{ \xe4\xc4\xff";
    const std::string expected[] = {
        "HELLO, WORLD! 09 @[`{ \xe4\xc4\xff",
        "hello, world! 09 @[`{ \xe4\xc4\xff",
        "hELLO, wORLD! 09 @[`{ \xe4\xc4\xff",
    };
    for (int kind = 0; kind < 3; kind++) {
        TransTable table;
        EXPECT_EQ(BuildCaseTable(table, kind), 1) << kind;
        EXPECT_EQ(Through(table, sample), expected[kind]) << kind;
    }
    TransTable table;
    EXPECT_EQ(BuildCaseTable(table, 3), 0);
    EXPECT_EQ(Through(table, sample), sample);
}

class Translation : public BufferTest {};

TEST_F(Translation, CharLineAndBlockCommandsChangeTheirTextAndUndoGivesItBack) {
    using Op = int (EBuffer::*)();
    struct Case {
        const char *name;
        Lines text;
        EPos cursor; // visible row, column
        Op op;
        int result;
        Lines after;
        int mode = -1; // block mode; -1 no block
        EPos bb{}, be{};
    };
    const Lines words = {"one two", "three four", "five six", "seven"};
    const Case cases[] = {
        {"char up", {"abc"}, {0, 1}, &EBuffer::CharCaseUp, 1, {"aBc"}},
        {"char down", {"ABC"}, {0, 0}, &EBuffer::CharCaseDown, 1, {"aBC"}},
        {"char toggle", {"aBc"}, {0, 1}, &EBuffer::CharCaseToggle, 1, {"abc"}},
        {"char up on a digit", {"a1"}, {0, 1}, &EBuffer::CharCaseUp, 1, {"a1"}},
        {"char up on a blank", {"a b"}, {0, 1}, &EBuffer::CharCaseUp, 1, {"a b"}},
        {"char up above 127", {"\xe4"}, {0, 0}, &EBuffer::CharCaseUp, 1, {"\xe4"}},
        {"char up at the line's end", {"ab"}, {0, 2}, &EBuffer::CharCaseUp, 0, {"ab"}},
        {"char up past the line's end", {"ab"}, {0, 9}, &EBuffer::CharCaseUp, 0, {"ab"}},
        {"char up on an empty line", {""}, {0, 0}, &EBuffer::CharCaseUp, 0, {""}},
        // Columns count tabs expanded: column 8 is the character after the tab, 3 the tab itself.
        {"char up after a tab", {"\tab"}, {0, 8}, &EBuffer::CharCaseUp, 1, {"\tAb"}},
        {"char up inside a tab", {"\tab"}, {0, 3}, &EBuffer::CharCaseUp, 1, {"\tab"}},
        {"line toggle", {"x", "MiXeD caSe 1"}, {1, 4}, &EBuffer::LineCaseToggle, 1, {"x", "mIxEd CAsE 1"}},
        {"line up", {"a\tb"}, {0, 0}, &EBuffer::LineCaseUp, 1, {"A\tB"}},
        {"line down", {"A\tB"}, {0, 9}, &EBuffer::LineCaseDown, 1, {"a\tb"}},
        {"line up on an empty line", {"", "a"}, {0, 0}, &EBuffer::LineCaseUp, 1, {"", "a"}},
        {"block without one", words, {0, 0}, &EBuffer::BlockCaseUp, 0, words},
        // A stream block from column 3 of line 1 to column 2 of line 3: the end of line 1, all
        // of line 2 and the first two characters of line 3.
        {"stream block",
         words,
         {0, 0},
         &EBuffer::BlockCaseUp,
         1,
         {"one two", "thrEE FOUR", "FIVE SIX", "SEven"},
         1,
         {1, 3},
         {3, 2}},
        {"stream block on one line",
         words,
         {0, 0},
         &EBuffer::BlockCaseToggle,
         1,
         {"oNE TWo", "three four", "five six", "seven"},
         1,
         {0, 1},
         {0, 6}},
        {"stream block ending past its line",
         words,
         {0, 0},
         &EBuffer::BlockCaseUp,
         1,
         {"one two", "THREE FOUR", "five six", "seven"},
         1,
         {1, 0},
         {1, 40}},
        // A line block holds the lines above its end row.
        {"line block",
         words,
         {0, 0},
         &EBuffer::BlockCaseUp,
         1,
         {"one two", "THREE FOUR", "FIVE SIX", "seven"},
         0,
         {1, 0},
         {3, 0}},
        // A column block from column 1 to 3 on the rows above its end; on the tab line column 1 is
        // the tab and column 3 lies inside it, so only the tab is taken.
        {"column block",
         {"abcdef", "\tabcd", "ab", "abcdef"},
         {0, 0},
         &EBuffer::BlockCaseUp,
         1,
         {"aBCdef", "\tabcd", "aB", "abcdef"},
         2,
         {0, 1},
         {3, 3}},
        {"column block after a tab",
         {"abcdefghijk", "\tabcd", "abcdefghijk"},
         {0, 0},
         &EBuffer::BlockCaseUp,
         1,
         {"abcdefghIJk", "\tABcd", "abcdefghijk"},
         2,
         {0, 8},
         {2, 10}},
        {"column block right of every line",
         words,
         {0, 0},
         &EBuffer::BlockCaseUp,
         1,
         words,
         2,
         {0, 20},
         {2, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EBuffer &b = Make(c.text);
        b.Settings.Num[bf::Undo] = 1;
        if (c.mode >= 0) {
            b.BlockMode = c.mode;
            b.BB = c.bb;
            b.BE = c.be;
        }
        b.Cursor = c.cursor;
        b.BeginCommandGroup();
        EXPECT_EQ((b.*c.op)(), c.result);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(b.Cursor, c.cursor) << "the cursor stays";
        if (c.result == 0 || c.after == c.text) continue;
        b.BeginCommandGroup();
        ASSERT_EQ(b.Undo(), 1);
        EXPECT_EQ(Text(), c.text) << "undone";
        b.BeginCommandGroup();
        ASSERT_EQ(b.Redo(), 1);
        EXPECT_EQ(Text(), c.after) << "redone";
    }
}

TEST_F(Translation, AnUnchangedByteIsStillAChangeButAnEmptyLineIsNot) {
    EBuffer &b = Make({"1", ""});
    EXPECT_EQ(b.CharCaseUp(), 1);
    EXPECT_NE(b.Modified, 0) << "the character was recorded";
    b.Modified = 0;
    b.Cursor = EPos{1, 0};
    EXPECT_EQ(b.LineCaseUp(), 1);
    EXPECT_EQ(b.Modified, 0);
}

TEST_F(Translation, TheCursorLineIsItsRealLineUnderClosedFolds) {
    EBuffer &b = Make({"zero", "one", "two", "three", "four"});
    HideRow(b, 1);
    HideRow(b, 2);
    b.Cursor = EPos{1, 0}; // visible row 1 is real line 3
    EXPECT_EQ(b.LineCaseUp(), 1);
    EXPECT_EQ(b.CharCaseDown(), 1) << "and back again for the first character";
    EXPECT_EQ(Text(), (Lines{"zero", "one", "two", "tHREE", "four"}));
}

TEST_F(Translation, AReadOnlyBufferIsLeftAlone) {
    EBuffer &b = Make({"abc", "def"});
    b.Settings.Num[bf::ReadOnly] = 1;
    b.BlockMode = 0;
    b.BB = EPos{0, 0};
    b.BE = EPos{2, 0};
    EXPECT_EQ(b.CharCaseUp(), 0);
    EXPECT_EQ(b.LineCaseUp(), 0);
    EXPECT_EQ(b.BlockCaseUp(), 0);
    EXPECT_EQ(Text(), (Lines{"abc", "def"}));
}

} // namespace
