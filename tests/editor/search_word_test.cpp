// The searches for the word at the cursor, and the tag lookup that takes the same word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/c_commands.h"
#include "config/c_macro.h"
#include "cursor_view.h"
#include "editor/e_search.h"
#include "views/e_view.h"

namespace {

// Tests the search for the whole word under the cursor, the extraction of that word, and the tag
// lookup that uses it. Each text marks the cursor with '|', and ShowWithCursor renders the buffer
// the same way, so one string comparison checks both the text and the cursor. CommandLog stands in
// for the view and records the commands TagFindWord asks it to run.
class WordSearch : public CursorViewTest {};

// The third case shows that the matches in foobar, foo_x and xfoo are skipped, so an underscore
// counts as part of a word. The last three cases find nothing: a case-different match with
// MatchCase on, a cursor on a blank, and a word with no other occurrence.
TEST_F(WordSearch, NextAndPrevFindTheWholeWord) {
    struct Case {
        const char *Text;
        int Backward;
        int MatchCase;
        const char *Want; // empty: not found, the cursor stays
    } cases[] = {
        {"f|oo bar foo", 0, 1, "foo bar |foo"},
        {"foo bar fo|o", 1, 1, "|foo bar foo"},
        {"|foo foobar foo_x xfoo foo", 0, 1, "foo foobar foo_x xfoo |foo"},
        {"foo_bar|\nx foo_bar", 0, 1, "foo_bar\nx |foo_bar"},
        {"ab\nab |ab", 1, 1, "ab\n|ab ab"},
        {"|ab\nx\nab", 0, 1, "ab\nx\n|ab"},
        {"|Foo foo", 0, 0, "Foo |foo"},
        {"|Foo foo", 0, 1, ""},
        {"a | b a", 0, 1, ""},
        {"|once", 0, 1, ""},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(c.Text);
        b.Settings.Num[bf::MatchCase] = c.MatchCase;
        // Whatever was found last must not change how far the search skips.
        b.FoundLength = 10;
        LastSearch.Ok = 0;
        int result = c.Backward ? b.SearchWordPrev() : b.SearchWordNext();
        // An empty Want means the text and the cursor must come back unchanged, with a result of
        // 0.
        std::string want = *c.Want ? c.Want : c.Text;
        EXPECT_EQ(result, *c.Want ? 1 : 0) << c.Text;
        EXPECT_EQ(ShowWithCursor(b), want) << c.Text;
        EXPECT_EQ(LastSearch.Ok, 0) << "the last search stays as it was";
    }
}

TEST_F(WordSearch, AWordFoundNowhereElseIsReported) {
    EBuffer &b = Make("one |two three");
    EXPECT_EQ(b.SearchWordNext(), 0);
    EXPECT_EQ(Message(), "[two] not found");
    Make("one |  three");
    EXPECT_EQ(B->SearchWordNext(), 0);
    EXPECT_EQ(Message(), "") << "no word at the cursor, no message";
}

// In "x foo| y" the cursor is just past foo, and the word to its left is taken, starting at column
// 2.
TEST_F(WordSearch, TheWordIsTheRunAroundTheCursor) {
    struct Case {
        const char *Text;
        const char *Word;
        int Start;
    } cases[] = {
        {"x fo|o_1 y", "foo_1", 2}, {"x |foo y", "foo", 2}, {"x foo| y", "foo", 2}, {"x foo |y", "y", 6},
        {"x foo~~~|", "foo", 2},    {"foo~~|", "foo", 0},   {"|", "", 0},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(c.Text);
        int start = -1;
        EXPECT_EQ(std::string(b.CursorWord(513, &start)), c.Word) << c.Text;
        // An empty word has no start to compare.
        if (*c.Word) {
            EXPECT_EQ(start, c.Start) << c.Text;
        }
    }
    // The first argument caps the length, so 3 cuts abcdef to abc, and a null start pointer is
    // accepted.
    EBuffer &b = Make("|abcdef");
    EXPECT_EQ(std::string(b.CursorWord(3, nullptr)), "abc");
}

// A view that records the commands it is asked to run, and lets each succeed.
class CommandLog : public EView {
  public:
    using EView::EView;
    // Succeed is returned for every command, so setting it to 0 makes the next TagLoad fail.
    int RunCommand(int command, MacroCursor &) override {
        Commands.push_back(command);
        return Succeed;
    }
    std::vector<int> Commands;
    int Succeed = 1;
};

// In "call main();" column 11 holds ';', so the third call finds no word and asks for no TagLoad.
TEST(TagFindWord, LoadsTagsOnceWhenThereAreNoneAndReportsAMissingTag) {
    EModel *ring = nullptr;
    auto b = MakeWithCursor(&ring, "call ma|in();");
    CommandLog view(b.get());
    MacroCursor cursor;
    EXPECT_EQ(b->TagFindWord(cursor), 0);
    EXPECT_EQ(view.Commands, (std::vector<int>{cmd::TagLoad}));
    ASSERT_NE(view.CurMsg, nullptr);
    EXPECT_STREQ(view.CurMsg, "Tag 'main' not found.");

    view.Commands.clear();
    view.Succeed = 0;
    view.ShowMessage(nullptr);
    EXPECT_EQ(b->TagFindWord(cursor), 0);
    EXPECT_EQ(view.Commands, (std::vector<int>{cmd::TagLoad}));
    EXPECT_EQ(view.CurMsg, nullptr) << "a failed TagLoad says nothing more";

    b->Cursor.Col = 11;
    view.Commands.clear();
    EXPECT_EQ(b->TagFindWord(cursor), 0);
    EXPECT_TRUE(view.Commands.empty());
    ASSERT_NE(view.CurMsg, nullptr);
    EXPECT_STREQ(view.CurMsg, "No word at cursor.");
}

} // namespace
