// The search engine: option letters, plain and expression find in the buffer and in blocks, the
// replace, join and delete runs with their questions and messages, and the search commands.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "config/c_color.h"
#include "config/c_commands.h"
#include "config/c_macro.h"
#include "cpu_time.h"
#include "cursor_text.h"
#include "editor/e_search.h"
#include "search_pane.h"
#include "views/o_buffer.h"

namespace {

using Lines = std::vector<std::string>;

// A request as the find prompts build it from option letters.
SearchReplaceRecord Request(const char *find, const char *letters, const char *replace = nullptr) {
    // The record starts empty; a missing replacement is stored as an empty text, so every request
    // carries both texts whether or not it replaces.
    SearchReplaceRecord r;
    SetSearchText(r.Find, find);
    SetSearchText(r.Replace, replace ? replace : "");
    // The parser is told this is a replace only when a replacement was passed, which decides
    // whether "n" is accepted; a refused letter set fails the expectation and names the letters.
    EXPECT_EQ(ParseSearchOptions(replace != nullptr, letters, &r.Options), 1) << letters;
    // No letter in the option table below sets FindOpt_Replace, so it is added here; without a
    // replacement the request stays a plain find.
    if (replace) r.Options |= FindOpt_Replace;
    // Ok marks the record as filled in; a repeat through SearchAgain fails once LastSearch.Ok is
    // cleared, as a later test shows.
    r.Ok = 1;
    return r;
}

TEST(SearchOptions, LettersAndTheirBits) {
    // Each case parses Letters as a find (IsReplace 0) or a replace, then checks the return value
    // and the whole option word. The empty string gives FindOpt_SkipCurrent alone, so that bit is
    // the default and "c" removes it; "w" sets both word bits; "n" is refused for a find but sets
    // FindOpt_NoPrompt for a replace. On a bad letter the parse returns 0 yet keeps the bits of
    // the letters before it: "aZ" leaves SkipCurrent and AllMatches.
    struct Case {
        int IsReplace;
        const char *Letters;
        int Result;
        uint32_t Options;
    } cases[] = {
        {0, "", 1, FindOpt_SkipCurrent},
        {0, "c", 1, 0},
        {0, "r", 1, FindOpt_SkipCurrent | FindOpt_Backward},
        {0, "xig", 1, FindOpt_SkipCurrent | FindOpt_Regexp | FindOpt_IgnoreCase | FindOpt_FromEdge},
        {0, "bajd", 1,
         FindOpt_SkipCurrent | FindOpt_InBlock | FindOpt_AllMatches | FindOpt_JoinLine | FindOpt_DeleteLine},
        {0, "<", 1, FindOpt_SkipCurrent | FindOpt_WordStart},
        {0, ">", 1, FindOpt_SkipCurrent | FindOpt_WordEnd},
        {0, "w", 1, FindOpt_SkipCurrent | FindOpt_WordStart | FindOpt_WordEnd},
        {0, "n", 0, FindOpt_SkipCurrent},
        {1, "n", 1, FindOpt_SkipCurrent | FindOpt_NoPrompt},
        {0, "aZ", 0, FindOpt_SkipCurrent | FindOpt_AllMatches},
        {0, "I", 0, FindOpt_SkipCurrent},
        {1, "q", 0, FindOpt_SkipCurrent},
    };
    for (const Case &c : cases) {
        // Starting with the high half set shows that the parse overwrites the whole word instead
        // of ORing into it.
        uint32_t options = 0xFFFF0000u;
        EXPECT_EQ(ParseSearchOptions(c.IsReplace, c.Letters, &options), c.Result)
            << "\"" << c.Letters << "\"";
        EXPECT_EQ(options, c.Options) << "\"" << c.Letters << "\"";
    }
    uint32_t options = 0;
    // A single letter is ORed into what is already there, with no SkipCurrent default: from 0, "n"
    // as a find is refused and changes nothing, as a replace it adds FindOpt_NoPrompt only.
    EXPECT_EQ(ApplySearchOptionLetter(0, 'n', &options), 0);
    EXPECT_EQ(ApplySearchOptionLetter(1, 'n', &options), 1);
    EXPECT_EQ(options, uint32_t(FindOpt_NoPrompt));
}

TEST(SearchOptions, TextsAreCutTo511Characters) {
    SearchReplaceRecord r;
    std::string longText(600, 'q');
    // Too long a text is cut, not refused: of 600 characters the first 511 are kept.
    SetSearchText(r.Find, longText.c_str());
    EXPECT_EQ(std::string(r.Find), std::string(511, 'q'));
    // A null text clears the field to the empty string.
    SetSearchText(r.Find, nullptr);
    EXPECT_STREQ(r.Find, "");
}

class Find : public BufferTest {
  protected:
    // Replaces the fixture's buffer with one built from text in which "|" marks the cursor.
    EBuffer &MakeAt(std::string_view text) {
        B = MakeWithCursor(&Ring, text);
        return *B;
    }
};

TEST_F(Find, OptionTable) {
    // Worked through the first rows: the match under the cursor at (0,0) is skipped by default, so
    // "" lands on (0,8); "c" stays on (0,0). With "a" every match after the start is counted:
    // (0,8) and (2,2), as "One" differs in case, giving 2; "ca" adds (0,0) for 3, and "cai" adds
    // "One" for 4. "caw" drops the "one" inside "twone" (2), "ca<" drops it too, while "ca>" keeps
    // it, as it ends a word (3).
    struct Case {
        const char *Text;
        const char *Pattern;
        const char *Letters;
        EPos Cursor; // after the run: on the last match
        int Count;
        int BlockMode = -1; // with a block from BB to BE
        EPos BB{}, BE{};
    } cases[] = {
        {"|one two one\nOne two\ntwone", "one", "", {0, 8}, 1},
        {"|one two one\nOne two\ntwone", "one", "c", {0, 0}, 1},
        {"|one two one\nOne two\ntwone", "one", "a", {2, 2}, 2},
        {"|one two one\nOne two\ntwone", "one", "ca", {2, 2}, 3},
        {"|one two one\nOne two\ntwone", "one", "cai", {2, 2}, 4},
        {"|one two one\nOne two\ntwone", "one", "caw", {0, 8}, 2},
        {"|one two one\nOne two\ntwone", "one", "ca<", {0, 8}, 2},
        {"|one two one\nOne two\ntwone", "one", "ca>", {2, 2}, 3},
        {"one two one\nOne two\ntwone|", "one", "r", {2, 2}, 1},
        {"one two one\nOne two\ntwone|", "one", "ra", {0, 0}, 3},
        {"one two one\nOne two\ntwone|", "one", "rai", {0, 0}, 4},
        {"one two one\nOne |two\ntwone", "one", "g", {0, 0}, 1},
        {"|one two one\nOne two\ntwone", "one", "gr", {2, 2}, 1},
        {"|one two one\nOne two\ntwone", "t.o", "x", {0, 4}, 1},
        {"|one two one\nOne two\ntwone", "^o", "xai", {1, 0}, 1},
        {"|one two one\nOne two\ntwone", "^o", "xaic", {1, 0}, 2},
        {"|one two one\nOne two\ntwone", "ONE", "xi", {0, 8}, 1},
        {"|one two one\nOne two\ntwone", "o[a-z]*$", "xa", {2, 2}, 3},
        {"|ab_c ab", "ab", "cw", {0, 5}, 1},
        {"|ab_c ab", "ab", "c<", {0, 0}, 1},
        {"|ab_c ab", "ab", "c>a", {0, 5}, 1},
        // Blocks: stream from (0, 4) to (2, 3); line rows 1 and 2; column 4 to 7 of rows 0 to 2.
        {"|one one\none one\none one", "one", "b", {0, 4}, 1, 1, {0, 4}, {2, 3}},
        {"|one one\none one\none one", "one", "ba", {2, 0}, 4, 1, {0, 4}, {2, 3}},
        {"one one\none one\none one|", "one", "bar", {0, 4}, 4, 1, {0, 4}, {2, 3}},
        {"one one\none one\none| one", "one", "bg", {0, 4}, 1, 1, {0, 4}, {2, 3}},
        {"|one one\none one\none one", "one", "bgr", {2, 0}, 1, 1, {0, 4}, {2, 3}},
        {"|one one\none one\none one", "one", "ba", {1, 4}, 2, 0, {1, 0}, {2, 0}},
        {"|one one\none one\none one", "one", "ba", {1, 4}, 2, 2, {0, 4}, {2, 7}},
        {"|one one\none one\none one", "o", "bacx", {1, 4}, 2, 2, {0, 4}, {2, 7}},
        {"|one one\none one\none one", "^o", "bacx", {1, 4}, 2, 2, {0, 4}, {2, 7}},
        {"|one one\none one\none one", "e$", "bacx", {1, 6}, 2, 2, {0, 4}, {2, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "\"" << c.Pattern << "\" with \"" << c.Letters << "\" in \"" << c.Text << "\"");
        EBuffer &b = MakeAt(c.Text);
        // Block cases: the stream block ends before (2,3), so "ba" finds (0,4), (1,0), (1,4) and
        // (2,0). The line block (1,0)-(2,0) covers row 1 only and the column block columns 4 to 6
        // of rows 0 and 1, each giving 2; in the column block "^" matches at its left column and
        // "$" at its right edge, as "e$" at (1,6) shows.
        if (c.BlockMode != -1) {
            b.BlockMode = c.BlockMode;
            b.BB = c.BB;
            b.BE = c.BE;
        }
        SearchReplaceRecord r = Request(c.Pattern, c.Letters);
        EXPECT_EQ(b.RunFind(&r), 1);
        EXPECT_EQ(b.Cursor, c.Cursor);
        EXPECT_EQ(r.MatchCount, c.Count);
        // The search that ends a run of all matches finds nothing and drops the found text.
        if (!std::strchr(c.Letters, 'a')) {
            EXPECT_EQ(b.FoundRow, c.Cursor.Row);
            EXPECT_EQ(b.FoundCol, c.Cursor.Col);
        }
        if (c.BlockMode != -1) {
            EXPECT_EQ(b.CheckBlock(), 1) << "the block stays";
        }
    }
}

TEST_F(Find, NothingFoundLeavesTheCursor) {
    struct Case {
        const char *Text;
        const char *Pattern;
        const char *Letters;
    } cases[] = {
        {"one t|wo", "one", ""},    {"one t|wo", "one", "x"}, {"|one", "one", ""},
        {"|one", "one", "r"},       {"one |two", "One", "g"}, {"ab_c|", "ab", "rw"},
        {"|x nones", "one", "<>g"}, {"|none", "one", "<g"},   {"|", "a", "g"},
        {"|abc", "[0-9]", "xg"},    {"|abc", "abcd", "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "\"" << c.Pattern << "\" with \"" << c.Letters << "\" in \"" << c.Text << "\"");
        EBuffer &b = MakeAt(c.Text);
        EPos before = b.Cursor;
        SearchReplaceRecord r = Request(c.Pattern, c.Letters);
        // Requests with "g" start at an edge of the buffer instead of at the cursor, so the cursor
        // is checked only for the others. Of the cases, "|one" with "" fails because the only
        // match is under the cursor and is skipped, and "ab_c|" with "rw" because "_" keeps "ab"
        // from ending a word.
        bool edge = std::string(c.Letters).find('g') != std::string::npos;
        EXPECT_EQ(b.RunFind(&r), 0);
        if (!edge) {
            EXPECT_EQ(b.Cursor, before);
        }
        EXPECT_EQ(r.MatchCount, 0);
        // A failed search clears the found text.
        EXPECT_EQ(b.FoundRow, -1);
    }
}

TEST_F(Find, FoundTextAndItsWidthAcrossTabs) {
    EBuffer &b = MakeAt("|a\tbc\tbc");
    // Columns count screen cells with tabs of 8: "a" at 0, the tab up to 8, "b" at 8, "c" at 9,
    // the second tab from 10 to 16, then "b" at 16 and "c" at 17. So "c\tb" starts at column 9,
    // spans 8 cells (9 to 16) and 3 bytes.
    ASSERT_EQ(b.FindText("c\tb", 3, 0), 1);
    EXPECT_EQ(b.FoundRow, 0);
    EXPECT_EQ(b.FoundCol, 9);
    EXPECT_EQ(b.FoundWidth, 8);
    EXPECT_EQ(b.FoundLength, 3);
    EXPECT_EQ(b.Cursor, (EPos{0, 9}));
    // The next plain search skips the found text's characters.
    ASSERT_EQ(b.FindText("c", 1, FindOpt_SkipCurrent), 1);
    EXPECT_EQ(b.FoundCol, 17);
    EXPECT_EQ(b.FoundWidth, 1);
    // Nothing lies after column 17: the found text is cleared and the cursor stays on the last
    // match.
    EXPECT_EQ(b.FindText("c", 1, FindOpt_SkipCurrent), 0);
    EXPECT_EQ(b.FoundRow, -1);
    EXPECT_EQ(b.Cursor, (EPos{0, 17}));
}

TEST_F(Find, KeepCursorStartsAtTheFoundTextOrElseAtTheCursor) {
    EBuffer &b = MakeAt("ab ab\nab |ab");
    ASSERT_EQ(b.FoundRow, -1);
    // Before any match there is no found text; the search starts at the cursor.
    ASSERT_EQ(b.FindText("ab", 2, FindOpt_KeepCursor | FindOpt_Backward | FindOpt_SkipCurrent), 1);
    EXPECT_EQ(b.FoundRow, 1);
    EXPECT_EQ(b.FoundCol, 0);
    EXPECT_EQ(b.Cursor, (EPos{1, 3}));
    ASSERT_EQ(b.FindText("ab", 2, FindOpt_KeepCursor | FindOpt_Backward | FindOpt_SkipCurrent), 1);
    EXPECT_EQ((EPos{b.FoundRow, b.FoundCol}), (EPos{0, 3}));
    ASSERT_EQ(b.FindText("ab", 2, FindOpt_KeepCursor | FindOpt_Backward | FindOpt_SkipCurrent), 1);
    EXPECT_EQ((EPos{b.FoundRow, b.FoundCol}), (EPos{0, 0}));
    EXPECT_EQ(b.FindText("ab", 2, FindOpt_KeepCursor | FindOpt_Backward | FindOpt_SkipCurrent), 0);
    EXPECT_EQ(b.Cursor, (EPos{1, 3})) << "nothing moved the cursor";
    b.FoundRow = 7; // left behind by deleted lines
    b.FoundCol = 0;
    // Found row 7 lies past the two rows, so the search starts at the cursor instead, and without
    // SkipCurrent the match under the cursor at (1,3) is taken.
    EXPECT_EQ(b.FindText("ab", 2, FindOpt_KeepCursor), 1);
    EXPECT_EQ((EPos{b.FoundRow, b.FoundCol}), (EPos{1, 3}));
}

TEST_F(Find, CenterPutsTheFoundRowInTheMiddleOfTheView) {
    Lines lines(60, "x");
    lines[40] = "target";
    EBuffer &b = Make(lines);
    EView view(&b);
    auto *port = static_cast<EEditPort *>(view.Port);
    port->Rows = 10;
    port->Cols = 40;
    // With a 10-row port, centring row 40 puts the top row at 40 - 10 / 2 = 35.
    ASSERT_EQ(b.FindText("target", 6, FindOpt_Center), 1);
    EXPECT_EQ(b.Cursor, (EPos{40, 0}));
    EXPECT_EQ(port->TopRow, 35);
}

TEST_F(Find, AMatchInAClosedFoldOpensIt) {
    EBuffer &b = Make({"a", "b", "target", "d"});
    // A closed fold over rows 1 and 2, ended by an open one at row 3.
    HideRow(b, 2);
    ASSERT_EQ(b.RealToVis(2), -1);
    b.FF.push_back(EFoldEntry{1, 0, 0, 0});
    b.FF.push_back(EFoldEntry{3, 0, 1, 0});
    // Finding the text in the closed fold opens it: row 2 gets a visible row again, and the
    // cursor, kept in visible rows, maps back to real row 2.
    ASSERT_EQ(b.FindText("target", 6, 0), 1);
    EXPECT_NE(b.RealToVis(2), -1);
    EXPECT_EQ(b.VisToReal(b.Cursor.Row), 2);
}

TEST_F(Find, ATenMegabyteLineIsSearchedToItsEnd) {
    std::string line(10 * 1024 * 1024, 'a');
    // The one "b" sits three bytes before the end, so the line ends in "baa"; the plain, case-free
    // and expression searches must each scan ten megabytes to it.
    line[line.size() - 3] = 'b';
    EBuffer &b = Make({"x", line, "y"});
    const CpuStopwatch start;
    struct Case {
        const char *Pattern;
        const char *Letters;
        int Col;
    } cases[] = {
        {"ab", "", int(line.size()) - 4},
        {"ABA", "i", int(line.size()) - 4},
        {"a*b", "x", 0},
        {"ba+$", "x", int(line.size()) - 3},
        {"[ab]*baa$", "x", 0},
        {"[ac]+b", "x", 0},
    };
    // Expressions report the leftmost start: "a*b" and "[ab]*baa$" match from column 0, while "ab"
    // and "ABA" start one byte before the "b".
    for (const Case &c : cases) {
        b.Cursor = EPos{0, 0};
        SearchReplaceRecord r = Request(c.Pattern, c.Letters);
        EXPECT_EQ(b.RunFind(&r), 1) << c.Pattern;
        EXPECT_EQ(b.Cursor, (EPos{1, c.Col})) << c.Pattern;
    }
    b.Cursor = EPos{2, 0};
    SearchReplaceRecord back = Request("ba", "r");
    EXPECT_EQ(b.RunFind(&back), 1);
    EXPECT_EQ(b.Cursor, (EPos{1, int(line.size()) - 3}));
    // No "d" occurs anywhere, so this search reads every line and fails; the whole test must stay
    // under 20 seconds of CPU time.
    SearchReplaceRecord none = Request("[ac]*d", "x");
    b.Cursor = EPos{0, 0};
    EXPECT_EQ(b.RunFind(&none), 0);
    auto seconds = start.Seconds();
    EXPECT_LT(seconds, 20.0);
}

class Replace : public BufferTest {};

TEST_F(Replace, Table) {
    // "n" is added to each case so nobody is asked. Without "a" one match is replaced ("c b a b").
    // "\1" with no group 1 does not expand, so all three matches are counted but left as they are.
    // "x*" matches empty before "a" and before "b" but not at the line's end, giving "-a-b" from 2
    // matches.
    struct Case {
        Lines Text;
        const char *Find;
        const char *With;
        const char *Letters; // "n" added: nobody is asked
        Lines Want;
        int Count;
    } cases[] = {
        {{"aaa"}, "a", "", "ga", {""}, 3},
        {{"abab"}, "ab", "X", "ga", {"XX"}, 2},
        {{"a,b,,c"}, ",", "", "ga", {"abc"}, 3},
        {{"aaa"}, "a", "aa", "ga", {"aaaaaa"}, 3},
        {{"x1", "x2"}, "x", "y", "ga", {"y1", "y2"}, 2},
        {{"Foo FOO foo"}, "foo", "x", "ga", {"Foo FOO x"}, 1},
        {{"Foo FOO foo"}, "foo", "x", "gai", {"x x x"}, 3},
        {{"cat concat cat"}, "cat", "dog", "gaw", {"dog concat dog"}, 2},
        {{"a\tb\tb"}, "b", "xx", "ga", {"a\txx\txx"}, 2},
        {{"a b a b"}, "a", "c", "g", {"c b a b"}, 1},
        {{"a b a b"}, "b", "c", "gr", {"a b a c"}, 1},
        {{"a1 a2 a3"}, "a", "bb", "gra", {"bb1 bb2 bb3"}, 3},
        {{"foo=bar"}, "([a-z]+)=([a-z]+)", "\\2=\\1", "xga", {"bar=foo"}, 1},
        {{"foo bar"}, "([a-z]+)", "\\u\\1", "xga", {"Foo Bar"}, 2},
        {{"foo bar"}, "([a-z]+)", "<\\U\\1\\E>", "xga", {"<FOO> <BAR>"}, 2},
        {{"Foo BAR"}, "[A-Z]+", "\\L\\0", "xga", {"foo bar"}, 2},
        {{"a.b.c"}, "\\.", "", "xga", {"abc"}, 2},
        {{"aaa"}, "a", "\\1", "xga", {"aaa"}, 3}, // no group 1: every match stays
        {{"ab"}, "x*", "-", "xga", {"-a-b"}, 2},
        {{"a  b   c"}, " +", " ", "xga", {"a b c"}, 2},
        {{"ab", "ab"}, "b$", "", "xga", {"a", "a"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.Find << "\" -> \"" << c.With << "\" with \"" << c.Letters
                                        << "\" in \"" << c.Text[0] << "\"");
        EBuffer &b = Make(c.Text);
        SearchReplaceRecord r = Request(c.Find, (std::string(c.Letters) + "n").c_str(), c.With);
        EXPECT_EQ(b.RunFind(&r), 1);
        EXPECT_EQ(Text(), c.Want);
        EXPECT_EQ(r.MatchCount, c.Count);
    }
}

TEST_F(Replace, InsideAStreamBlockOnly) {
    EBuffer &b = Make({"aaaa", "aaaa", "aaaa"});
    b.BB = EPos{0, 2};
    b.BE = EPos{2, 1};
    // The block runs from (0,2) to before (2,1): columns 2 and 3 of row 0, all of row 1 and column
    // 0 of row 2 make 7 matches. Each "a" becomes "bb", so the end moves from column 1 to 2.
    SearchReplaceRecord r = Request("a", "gabn", "bb");
    EXPECT_EQ(b.RunFind(&r), 1);
    EXPECT_EQ(Text(), (Lines{"aabbbb", "bbbbbbbb", "bbaaa"}));
    EXPECT_EQ(r.MatchCount, 7);
    EXPECT_EQ(b.BE, (EPos{2, 2})) << "the block's end follows the longer text";
}

TEST_F(Replace, AReplaceAllIsUndoneInOneStep) {
    const Lines text{"one two one", "two", "one one"};
    EBuffer &b = Make(text);
    ASSERT_EQ(b.Settings.Num[bf::Undo], 1);
    b.BeginCommandGroup();
    SearchReplaceRecord r = Request("one", "gan", "three");
    ASSERT_EQ(b.RunFind(&r), 1);
    EXPECT_EQ(Text(), (Lines{"three two three", "two", "three three"}));
    EXPECT_EQ(b.US.Num, 1) << "one group for the whole run";
    b.BeginCommandGroup();
    // One undo step gives back all three rows, puts the cursor back at (0,0) and clears Modified,
    // as the buffer was unmodified before the run.
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(b.Cursor, (EPos{0, 0}));
    EXPECT_EQ(b.Modified, 0);
}

TEST_F(Replace, DeleteAndJoinLines) {
    struct Case {
        Lines Text;
        const char *Find;
        const char *Letters; // "n" added
        Lines Want;
        int Count;
    } cases[] = {
        {{"x1", "x2", "y", "x3"}, "x", "gad", {"y", ""}, 3},
        {{"x1", "y", "x2"}, "x", "gad", {"y", ""}, 2},
        {{"a", "", "", "b", ""}, "^$", "xgad", {"a", "b", ""}, 3},
        {{"x1", "x2", "y", "x3"}, "x", "gd", {"x2", "y", "x3"}, 1},
        {{"x1", "x2", "y", "x3"}, "x", "gadr", {"y", ""}, 3},
        {{"1+", "2", "3+", "4"}, "+", "gaj", {"1+2", "3+4"}, 2},
        {{"a b", "c"}, " ", "gj", {"a bc"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.Find << "\" with \"" << c.Letters << "\"");
        EBuffer &b = Make(c.Text);
        // No replacement text is set; the options are parsed as a replace so that "n" is accepted,
        // but without FindOpt_Replace the "d" and "j" letters decide what happens to each matching
        // line.
        SearchReplaceRecord r;
        SetSearchText(r.Find, c.Find);
        ASSERT_EQ(ParseSearchOptions(1, (std::string(c.Letters) + "n").c_str(), &r.Options), 1);
        // Deleting the last line leaves an empty row behind, so "x3" ends as "" in the want lists;
        // "j" joins the matching line with the next one, "1+" and "2" giving "1+2".
        EXPECT_EQ(b.RunFind(&r), 1);
        EXPECT_EQ(Text(), c.Want);
        EXPECT_EQ(r.MatchCount, c.Count);
    }
}

class SearchPane : public BufferPaneTest {};

TEST_F(SearchPane, ReplaceAsksAtEveryMatchUntilAll) {
    struct Case {
        std::vector<int> Answers; // 0 Yes, 1 All, 2 Once, 3 Skip, 4 Cancel
        const char *Want;
        int Result;
        int Count;
        int Questions;
    } cases[] = {
        {{1}, "b b b |b", 1, 4, 1},       {{0, 0, 0, 0}, "b b b |b", 1, 4, 4}, {{4}, "|a a a a", 1, 1, 1},
        {{3, 0, 2}, "a b |b a", 1, 3, 3}, {{0, 3, 1}, "b a b |b", 1, 4, 3},
    };
    // Answers are taken in order, one per question. Skip, Yes, Once: the first "a" stays, the
    // second is replaced, and Once replaces the third and ends the run (3 matches). Cancel ends at
    // once, leaving the text, yet the run still returns 1 with one match counted. Yes, Skip, All:
    // All replaces the last two without asking.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "first answer " << c.Answers[0]);
        EBuffer &b = Show("|a a a a");
        for (int a : c.Answers)
            headless::AnswerDialog(a);
        std::size_t before = Dialogs();
        SearchReplaceRecord r = Request("a", "ca", "b");
        EXPECT_EQ(b.RunFind(&r), c.Result);
        EXPECT_EQ(Text(), c.Want);
        EXPECT_EQ(r.MatchCount, c.Count);
        ASSERT_EQ(Dialogs() - before, std::size_t(c.Questions));
        EXPECT_EQ(LastDialog().Title, "Replace");
        EXPECT_EQ(LastDialog().Message, "Replace with b?");
        // Questions carry flags 0, while the error boxes in later tests carry 4.
        EXPECT_EQ(LastDialog().Flags, 0);
        EXPECT_EQ(LastDialog().Buttons,
                  (std::vector<std::string>{"&Yes", "&All", "&Once", "&Skip", "&Cancel"}));
        EXPECT_EQ(Message(), std::to_string(c.Count) + " match(es) found.");
    }
}

TEST_F(SearchPane, JoinAndDeleteAskWithTheLineNumbers) {
    EBuffer &b = Show("|a\nx\nb\nx\nc");
    headless::AnswerDialog(3); // keep line 2
    headless::AnswerDialog(0); // delete line 4
    SearchReplaceRecord r = Request("x", "ad");
    EXPECT_EQ(b.RunFind(&r), 1);
    EXPECT_EQ(TextOf(b), (Lines{"a", "x", "b", "c"}));
    const auto &calls = headless::DialogCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].Title, "Delete Line");
    EXPECT_EQ(calls[calls.size() - 2].Message, "Delete line 2?");
    EXPECT_EQ(calls.back().Message, "Delete line 4?");

    headless::AnswerDialog(2); // Once
    SearchReplaceRecord join = Request("a", "gaj");
    EXPECT_EQ(b.RunFind(&join), 1);
    // Once joins the first two lines and ends the run, so only one join question is asked.
    EXPECT_EQ(TextOf(b), (Lines{"ax", "b", "c"}));
    EXPECT_EQ(LastDialog().Title, "Join Line");
    EXPECT_EQ(LastDialog().Message, "Join lines 1 and 2?");
}

TEST_F(SearchPane, FailuresAndTheirMessages) {
    EBuffer &b = Show("|one two");
    SearchReplaceRecord missing = Request("three", "");
    EXPECT_EQ(b.RunFind(&missing), 0);
    EXPECT_EQ(Message(), "[three] not found");
    SearchReplaceRecord counted = Request("three", "a");
    // With "a" a search that finds nothing still succeeds and reports a count of 0 instead of "not
    // found".
    EXPECT_EQ(b.RunFind(&counted), 1);
    EXPECT_EQ(Message(), "0 match(es) found.");

    std::size_t before = Dialogs();
    headless::AnswerDialog(0); // each error box is closed with its one button
    SearchReplaceRecord bad = Request("[abc", "x");
    // An expression that does not compile fails with a box titled "Find".
    EXPECT_EQ(b.RunFind(&bad), 0);
    ASSERT_EQ(Dialogs(), before + 1);
    EXPECT_EQ(LastDialog().Title, "Find");
    EXPECT_EQ(LastDialog().Message, "Invalid regular expression.");
    EXPECT_EQ(LastDialog().Buttons, (std::vector<std::string>{"O&K"}));
    EXPECT_EQ(LastDialog().Flags, 4);

    headless::AnswerDialog(0);
    SearchReplaceRecord back = Request("o", "xr");
    // A backward expression search is refused with its own box, titled "FindRx".
    EXPECT_EQ(b.RunFind(&back), 0);
    EXPECT_EQ(LastDialog().Title, "FindRx");
    EXPECT_EQ(LastDialog().Message, "Reverse regexp search not supported.");

    SearchReplaceRecord empty = Request("", "");
    before = Dialogs();
    // An empty find text and a block search without a block both fail without a box; the block
    // case leaves MatchCount at -1.
    EXPECT_EQ(b.RunFind(&empty), 0);
    SearchReplaceRecord noBlock = Request("one", "b");
    EXPECT_EQ(b.RunFind(&noBlock), 0);
    EXPECT_EQ(noBlock.MatchCount, -1);
    EXPECT_EQ(Dialogs(), before) << "neither asks";

    b.Settings.Num[bf::ReadOnly] = 1;
    headless::AnswerDialog(0);
    SearchReplaceRecord readOnly = Request("one", "gan", "1");
    // On a read-only buffer the replace-all fails with a box and the text is unchanged.
    EXPECT_EQ(b.RunFind(&readOnly), 0);
    EXPECT_EQ(LastDialog().Message, "Error in search/replace.");
    EXPECT_EQ(Text(), "|one two");
}

// A line the matcher cannot search within its memory ends the search there, said so: going on
// would report a later match, or none, where this line may hold one.
TEST_F(SearchPane, ALineTooComplexForTheMatcherEndsTheSearch) {
    std::string pattern = "\\c";
    for (int i = 0; i < 254; i++)
        pattern += "a*";
    // 2 + 254 * 2 + 1 = 511 characters, the most a search text keeps, so the pattern reaches the
    // matcher whole.
    pattern += "b";
    ASSERT_LE(pattern.size(), 511u);
    // Line 1 holds a match that the matcher cannot reach; line 2 one that it can.
    EBuffer &b = Show("x|" + std::string(4500000, 'a') + "b\nab");
    for (const char *letters : {"x", "xa"}) {
        headless::AnswerDialog(0);
        std::size_t before = Dialogs();
        SearchReplaceRecord r = Request(pattern.c_str(), letters);
        EXPECT_EQ(b.RunFind(&r), 0) << letters;
        ASSERT_EQ(Dialogs(), before + 1) << letters;
        EXPECT_EQ(LastDialog().Title, "Find");
        EXPECT_EQ(LastDialog().Message, "Pattern too complex for line 1.");
        EXPECT_EQ(LastDialog().Flags, 4);
        // With or without "a", the run ends on row 0: the cursor does not move, the found text is
        // cleared and no status message is left.
        EXPECT_EQ(Message(), "") << "neither \"not found\" nor a count";
        EXPECT_EQ(b.Cursor.Row, 0);
        EXPECT_EQ(b.Cursor.Col, 1);
        EXPECT_EQ(b.FoundRow, -1);
    }
}

TEST_F(SearchPane, SearchCommandsTakeTheTextFromTheMacroOrThePrompt) {
    EBuffer &b = Show("one |two one two");
    int macro = NewMacro(nullptr);
    ASSERT_GE(macro, 0);
    AddMacroCommand(macro, cmd::Search, 1, 0);
    AddMacroString(macro, "one");
    MacroCursor fromMacro{macro, 1};
    // The macro supplies "one", so nobody is asked; from "two" at (0,4) the next "one" is at
    // (0,8).
    EXPECT_EQ(b.Search(fromMacro), 1);
    EXPECT_EQ(Text(), "one two |one two");
    EXPECT_STREQ(LastSearch.Find, "one");
    // The command's request carries no option bits at all; with MatchCase on, FindOpt_IgnoreCase
    // is not added.
    EXPECT_EQ(LastSearch.Options, 0u) << "MatchCase is on";

    MacroCursor none;
    // Answer 1 with a text accepts the prompt with that text; the backward search from (0,8) finds
    // "two" at (0,4).
    headless::AnswerDialog(1, "two");
    EXPECT_EQ(b.SearchB(none), 1);
    EXPECT_EQ(LastDialog().Kind, "prompt");
    EXPECT_EQ(LastDialog().Title, "Find");
    EXPECT_EQ(LastDialog().HistoryId, 2);
    EXPECT_EQ(Text(), "one |two one two");
    // Backward, then again forward: the direction stays as the repeat left it.
    EXPECT_EQ(b.SearchAgain(none), 1);
    EXPECT_EQ(Text(), "one two one |two");
    EXPECT_EQ(LastSearch.Options & FindOpt_Backward, 0u);
    EXPECT_EQ(b.SearchAgainB(none), 1);
    EXPECT_EQ(Text(), "one |two one two");
    EXPECT_NE(LastSearch.Options & FindOpt_Backward, 0u);

    // Answer 0 cancels the prompt; answer 1 with an empty text is refused just the same.
    headless::AnswerDialog(0, "");
    EXPECT_EQ(b.Search(none), 0) << "cancelled";
    headless::AnswerDialog(1, "");
    EXPECT_EQ(b.Search(none), 0) << "an empty text";

    b.Settings.Num[bf::MatchCase] = 0;
    // With MatchCase off the prompt's expression gets FindOpt_IgnoreCase, so "O.E" matches "one"
    // at (0,8).
    headless::AnswerDialog(1, "O.E");
    EXPECT_EQ(b.SearchRx(none), 1);
    EXPECT_EQ(LastSearch.Options, uint32_t(FindOpt_Regexp | FindOpt_IgnoreCase));
    EXPECT_EQ(Text(), "one two |one two");
}

TEST_F(SearchPane, SearchStartsAtTheCursorAndAgainMovesOn) {
    EBuffer &b = Show("x |ab ab");
    MacroCursor none;
    // Without SkipCurrent the match under the cursor is taken, so the cursor stays; the repeat
    // then moves on to the next match.
    EXPECT_EQ(b.SearchPrompt(none, "ab", 0), 1);
    EXPECT_EQ(Text(), "x |ab ab");
    EXPECT_EQ(b.SearchAgain(none), 1);
    EXPECT_EQ(Text(), "x ab |ab");
    EXPECT_EQ(b.SearchAgain(none), 0);
    EXPECT_EQ(Message(), "[ab] not found");
    // A cleared record makes the repeat fail.
    LastSearch.Ok = 0;
    EXPECT_EQ(b.SearchAgain(none), 0);

    // A repeat of a search from the edge goes on from the cursor.
    b.Cursor = EPos{0, 0};
    SetSearchText(LastSearch.Find, "ab");
    LastSearch.Options = FindOpt_FromEdge;
    LastSearch.Ok = 1;
    ASSERT_EQ(b.RunFind(&LastSearch), 1);
    // The first run from the edge lands on the first "ab" at (0,2); the repeat then starts at the
    // cursor instead of the edge and finds (0,5).
    EXPECT_EQ(Text(), "x |ab ab");
    EXPECT_EQ(b.SearchAgain(none), 1);
    EXPECT_EQ(Text(), "x ab |ab");
}

TEST_F(SearchPane, ReplaceCommandsPromptForBothTextsAndReplaceFromTheCursor) {
    EBuffer &b = Show("a |a a");
    MacroCursor none;
    headless::AnswerDialog(1, "a");
    headless::AnswerDialog(1, "");
    headless::AnswerDialog(1); // All
    // Three scripted answers: the find text, an empty replacement (accepted, unlike an empty find
    // text) and All at the first question. From the cursor at (0,2) both later "a" are removed,
    // leaving "a  " with the cursor at its end.
    EXPECT_EQ(b.SearchReplace(none), 1);
    EXPECT_EQ(Text(), "a  |");
    const auto &calls = headless::DialogCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].Title, "Find");
    EXPECT_EQ(calls[calls.size() - 2].Title, "Replace");
    EXPECT_EQ(calls[calls.size() - 2].HistoryId, 2);
    EXPECT_EQ(LastSearch.Options, uint32_t(FindOpt_Replace | FindOpt_AllMatches));
    EXPECT_EQ(Message(), "2 match(es) found.");

    headless::AnswerDialog(1, "a");
    // Answer 0 at the replacement prompt cancels the whole command.
    headless::AnswerDialog(0, "");
    EXPECT_EQ(b.SearchReplaceB(none), 0) << "a cancelled replacement prompt";

    // Backward without questions, and without "all", only the "a" at (0,0) is replaced and the
    // cursor ends there.
    EXPECT_EQ(b.ReplacePrompt(none, "a", "b", FindOpt_Backward | FindOpt_NoPrompt), 1);
    EXPECT_EQ(Text(), "|b  ");
}

TEST_F(SearchPane, RoutinesAndThePositionReport) {
    EBuffer &b = Show("int f()\n  x;\nint |g()\n");
    headless::AnswerDialog(0);
    headless::AnswerDialog(0);
    // Two boxes are scripted: a missing pattern and one that does not compile each fail with an
    // error box.
    EXPECT_EQ(b.ScanRoutines(), 0);
    EXPECT_EQ(LastDialog().Title, "Error");
    EXPECT_EQ(LastDialog().Message, "No routine regexp.");
    b.Settings.Str[bf::RoutinePattern - bf::FirstText] = "[";
    EXPECT_EQ(b.ScanRoutines(), 0);
    EXPECT_EQ(LastDialog().Message, "Failed to compile regexp '['");
    b.Settings.Str[bf::RoutinePattern - bf::FirstText] = "^int ";
    b.RoutineRows = {7};
    // A successful scan replaces the stale list with the rows whose text matches: 0 and 2.
    EXPECT_EQ(b.ScanRoutines(), 1);
    EXPECT_EQ(b.RoutineRows, (std::vector<int>{0, 2}));
    EXPECT_STREQ(MsgBuffer, "Routines: 2");

    // The text ends in a newline, so it has 4 lines and the cursor on row 2 reads as L3/4; at
    // column 4 of "int g()" it reads C5/7.
    EXPECT_EQ(b.ShowPosition(), 1);
    std::string want = "L3/4 G" + std::to_string(b.RGap) + "/4/" + std::to_string(b.RAllocated) +
                       " A3/4 C5/7 P5/7 U0/0/-1 H" + std::to_string(b.StartHilit) + "/" +
                       std::to_string(b.RedrawFirst) + "/" + std::to_string(b.RedrawLast);
    EXPECT_EQ(Message(), want);
}

} // namespace

namespace {

TEST_F(SearchPane, TheFoundTextShowsWhileTheQuestionIsAsked) {
    EBuffer &b = Show("x |abc abc");
    headless::AnswerDialog(4);
    SearchReplaceRecord r = Request("abc", "c", "z");
    ASSERT_EQ(b.RunFind(&r), 1);
    // Nothing drew after the run: what the screen shows was drawn before the question.
    const TAttr found = ColorOf(UiColor::PlainFound) & 0xF0;
    const std::vector<TAttr> attrs = headless::Attrs(0);
    EXPECT_EQ(headless::Text(0), "x abc abc");
    EXPECT_EQ(attrs[1] & 0xF0, attrs[0] & 0xF0);
    // The match under the cursor, columns 2 to 4, carries the found colour; column 1 looks like
    // column 0, and the second "abc" at column 6 is not marked.
    for (int col = 2; col < 5; col++)
        EXPECT_EQ(attrs[std::size_t(col)] & 0xF0, found) << "column " << col;
    EXPECT_NE(attrs[6] & 0xF0, found);
}

} // namespace

namespace {

TEST_F(SearchPane, TheBufferDispatchesTheSearchCommands) {
    EBuffer &b = Show("|one two (one)");
    int macro = NewMacro(nullptr);
    AddMacroCommand(macro, cmd::Search, 1, 0);
    AddMacroString(macro, "two");
    MacroCursor cursor{macro, 1};
    // RunCommand passes the macro cursor on, so the text "two" comes from the macro and nobody is
    // asked.
    EXPECT_EQ(b.RunCommand(cmd::Search, cursor), 1);
    EXPECT_EQ(Text(), "one |two (one)");
    MacroCursor none;
    b.Cursor = EPos{0, 0};
    // From (0,0) the word under the cursor, "one", is found again inside the brackets at (0,9).
    EXPECT_EQ(b.RunCommand(cmd::SearchWordNext, none), 1);
    EXPECT_EQ(Text(), "one two (|one)");
    b.Cursor.Col = 8;
    // Column 8 holds "("; its match ")" is at column 12.
    EXPECT_EQ(b.RunCommand(cmd::MatchBracket, none), 1);
    EXPECT_EQ(Text(), "one two (one|)");
    EXPECT_EQ(b.RunCommand(cmd::ShowPosition, none), 1);
    EXPECT_EQ(Message().substr(0, 9), "L1/1 G1/1");
}

} // namespace
