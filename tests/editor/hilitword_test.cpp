/*
 * Tests the buffer's list of highlighted words. HilitWord adds the word under the cursor to
 * HilitWords or takes it out again. AddHilitWord and RemoveHilitWord change the list directly and
 * mark lines for redraw. FindHilitWord looks a word up. Every test builds a fresh buffer with the
 * fixture's Make, sets the cursor or a setting, then checks the return value and the list's
 * contents. Whether letter case counts depends on the MatchCase setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"

namespace {

using HilitWords = BufferTest;
using Words = std::vector<std::string>;

// Each case starts from a one-line buffer and an empty list, and a result of 1 means the word was
// found and added. The column is a screen column: in "\tfoo" the tab reaches column 8, so column 8
// finds foo and column 3 finds nothing. Column 3 of "foo bar", just after the word, still counts,
// but column 4 between two blanks does not.
TEST_F(HilitWords, HilitWordTogglesTheWordUnderTheCursor) {
    struct Case {
        std::string line;
        int col;
        int result;
        Words words; // the list afterwards, starting from empty
    } cases[] = {
        {"foo bar", 0, 1, {"foo"}},
        {"foo bar", 2, 1, {"foo"}},
        {"foo bar", 3, 1, {"foo"}}, // just after a word
        {"foo  bar", 4, 0, {}},     // between words
        {"foo bar", 5, 1, {"bar"}},
        {"a_b-c", 1, 1, {"a_b"}},
        {"\tfoo", 8, 1, {"foo"}}, // the column of the first character after the tab
        {"\tfoo", 3, 0, {}},      // inside the tab
        {"foo", 20, 1, {"foo"}},  // past the end of the line
        {"", 0, 0, {}},
        {std::string(40, 'w'), 35, 1, {std::string(40, 'w')}}, // the whole word, however long
        {"x " + std::string(300, 'v'), 5, 1, {std::string(300, 'v')}},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({c.line});
        b.Cursor = {0, c.col};
        EXPECT_EQ(b.HilitWord(), c.result) << "'" << c.line << "' at column " << c.col;
        EXPECT_EQ(b.HilitWords, c.words) << "'" << c.line << "' at column " << c.col;
        // Only cases that added a word call HilitWord again on the same cursor, which must remove
        // the word and leave the list empty.
        if (c.result) {
            EXPECT_EQ(b.HilitWord(), 1) << "the second time removes it";
            EXPECT_TRUE(b.HilitWords.empty()) << "'" << c.line << "' at column " << c.col;
        }
    }
}

// Words of 31 and 32 characters are both kept whole, in the order they were added. The empty word
// is refused with 0 and does not enter the list.
TEST_F(HilitWords, WordsOfAnyLengthAreStoredWhole) {
    EBuffer &b = Make({""});
    EXPECT_EQ(b.AddHilitWord(std::string(31, 'x')), 1);
    EXPECT_EQ(b.AddHilitWord(std::string(32, 'x')), 1);
    EXPECT_EQ(b.AddHilitWord(""), 0);
    EXPECT_EQ(b.HilitWords, (Words{std::string(31, 'x'), std::string(32, 'x')}));
}

// The stored word is "Foo". With MatchCase 1, "FOO" is not found, so HilitWord on "foo" adds a
// second entry. With 0 or 5 the lookup ignores case, so the toggle finds "Foo" and removes it,
// leaving the list empty.
TEST_F(HilitWords, LetterCaseFollowsMatchCase) {
    struct Case {
        int matchCase;
        Words after; // starting from {"Foo"}, after HilitWord on "foo"
        int found;   // FindHilitWord("FOO") beforehand
    } cases[] = {
        {1, {"Foo", "foo"}, 0}, {0, {}, 1}, {5, {}, 1}, // only 1 compares case: any other value ignores it
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({"foo"});
        ASSERT_EQ(b.AddHilitWord("Foo"), 1);
        b.Settings.Num[bf::MatchCase] = c.matchCase;
        EXPECT_EQ(b.FindHilitWord("FOO"), c.found) << "MatchCase " << c.matchCase;
        EXPECT_EQ(b.HilitWord(), 1);
        EXPECT_EQ(b.HilitWords, c.after) << "MatchCase " << c.matchCase;
    }
}

// Adding a word sets RedrawFirst to 0 and RedrawToEnd to 1, so the buffer is redrawn from its
// first line to the end. Resetting the fields to -1 and 0 lets later calls show whether they
// marked anything. A duplicate add still returns 1 but keeps a single copy, and removing an absent
// word returns 0.
TEST_F(HilitWords, AddAndRemoveRedrawAndKeepOneCopy) {
    EBuffer &b = Make({"a", "b", "c"});
    EXPECT_EQ(b.AddHilitWord("x"), 1);
    EXPECT_EQ(b.RedrawFirst, 0);
    EXPECT_EQ(b.RedrawToEnd, 1);
    b.RedrawFirst = b.RedrawLast = -1;
    b.RedrawToEnd = 0;
    EXPECT_EQ(b.AddHilitWord("x"), 1);
    EXPECT_EQ(b.HilitWordCount(), 1);
    EXPECT_EQ(b.RemoveHilitWord("y"), 0);
    EXPECT_EQ(b.RedrawFirst, -1) << "nothing changed, nothing to redraw";
    EXPECT_EQ(b.RemoveHilitWord("x"), 1);
    EXPECT_EQ(b.RedrawToEnd, 1);
    EXPECT_EQ(b.HilitWordCount(), 0);
}

} // namespace
