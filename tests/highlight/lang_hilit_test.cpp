// PLAIN, REXX, Ada, Pascal and the configuration language, and the conventions all highlighters
// share: tabs, clipping to the row and the tab size guard.
#include <string>
#include <vector>

#include "config/c_color.h"
#include "highlight/h_ada.h"
#include "highlight/h_c.h"
#include "highlight/h_catbs.h"
#include "highlight/h_diff.h"
#include "highlight/h_html.h"
#include "highlight/h_ipf.h"
#include "highlight/h_make.h"
#include "highlight/h_merge.h"
#include "highlight/h_msg.h"
#include "highlight/h_pascal.h"
#include "highlight/h_perl.h"
#include "highlight/h_plain.h"
#include "highlight/h_rexx.h"
#include "highlight/h_sh.h"
#include "highlight/h_simple.h"
#include "highlight/h_tex.h"
#include "highlight/h_wib.h"
#include "hilit_fixture.h"

namespace {

// Slot letters: 0 normal, 2 string, 3 comment, 4 directive, 5 expression, 8 number, 9 hexadecimal,
// C function, D key name, F punctuation, K keyword, H highlighted word.

TEST_F(HilitTest, PlainWithoutKeywordsCopiesTheLine) {
    // Without keywords nothing is coloured, and a line begun in state 7 still ends in state 0.
    ExpectCases(*this, HighlightPlain,
                {
                    {"int x = 1; /* c */", 0, "000000000000000000", 0},
                    {"x", 7, "0", 0},
                });
}

// "INT" matches ignoring case, while "int" inside "print" or "int_x" does not, so the underscore
// keeps "int_x" one word.
TEST_F(HilitTest, PlainColoursKeywordsIgnoringCaseAndHighlightedWords) {
    AddKeywords({"int"});
    ExpectCases(*this, HighlightPlain,
                {
                    {"int x", 0, "KKK00", 0},
                    {"INT x", 0, "KKK00", 0},
                    {"print int_x", 0, "00000000000", 0},
                });
    // A highlighted word takes slot H next to a keyword on the same line.
    ASSERT_EQ(B->AddHilitWord("foo"), 1);
    ExpectCases(*this, HighlightPlain, {{"foo int", 0, "HHH0KKK", 0}});
}

TEST_F(HilitTest, PlainColoursHighlightedWordsWithoutKeywords) {
    ASSERT_EQ(B->AddHilitWord("foo"), 1);
    ExpectCases(*this, HighlightPlain, {{"a foo b", 0, "00HHH00", 0}});
}

TEST_F(HilitTest, HighlightedWordsOfAnyLengthAreDrawn) {
    const std::string word(40, 'w');
    ASSERT_EQ(B->AddHilitWord(word), 1);
    // The second copy, followed by "x", is a longer word and is not matched.
    const std::string line = "a " + word + " " + word + "x";
    const std::string want = "00" + std::string(40, 'H') + std::string(42, '0');
    for (SyntaxProc proc : {HighlightPlain, HighlightC, HighlightPerl})
        EXPECT_EQ(Run(proc, line, 0).Slots, want);
    // For SH only columns 1 to 42 are compared.
    EXPECT_EQ(Run(HighlightSh, line, 0).Slots.substr(1, 42), "0" + std::string(40, 'H') + "0") << "SH";
    // A state whose word characters are a-z, so the configured machine splits the line into words.
    HState code;
    code.InitState();
    code.wordChars.emplace();
    SetCharSet(*code.wordChars, "a-z");
    Machine().AddState(code);
    EXPECT_EQ(Run(HighlightSimple, line, 0).Slots, want) << "the configured machine";
}

TEST_F(HilitTest, Rexx) {
    AddKeywords({"call", "say", "if", "then", "callback"});
    // After "call" or "callback" the next word is drawn in slot C even when it is a keyword, as
    // "say" and "then" show. A name right before "(" is C too, but not when a blank separates
    // them. A backslash does not escape a quote, and a doubled quote stays inside the string.
    ExpectCases(*this, HighlightRexx,
                {
                    {"say \"hi\" x", 0, "KKK0222200", 0},
                    {"call foo 1", 0, "KKKK0CCC08", 0},
                    {"CALL say", 0, "KKKK0CCC", 0},
                    {"callback then", 0, "KKKKKKKK0CCCC", 0},
                    {"x = f(1)", 0, "00F0CF8F", 0},
                    {"g (1)", 0, "00F8F", 0},
                    {"12.5", 0, "88F8", 0},
                    {"a /* b", 0, "003333", 1},
                    {"*/ 'a", 1, "33022", 0},
                    {"'it''s'", 0, "2222222", 0},
                    {"\"a\\\" x", 0, "222200", 0},
                    {"x", 5, "0", 0},
                });
}

TEST_F(HilitTest, Ada) {
    AddKeywords({"procedure", "is", "begin", "end", "null"});
    ExpectCases(*this, HighlightAda,
                {
                    {"Put_Line (\"x\"); -- c", 0, "CCCCCCCC0F222FF03333", 0},
                    {"X'Range", 0, "0000000", 0},
                    {"BEGIN null; END", 0, "KKKKK0KKKKF0KKK", 0},
                    {"x := 1_000.5e3;", 0, "00FF0888888888F", 0},
                    {"c := 'a';", 0, "00FF0222F", 0},
                    {"s := \"abc", 0, "00FF02222", 11},
                    {"def", 11, "222", 11},
                    {"", 11, "", 0},
                    {"x", 10, "2", 10},
                    {"\"a\\\" b", 0, "222200", 0},
                    {"a /* b", 0, "00FF00", 0},
                });
}

TEST_F(HilitTest, Pascal) {
    AddKeywords({"begin", "end", "var"});
    // A lone "$" still takes the hexadecimal slot. "(*" comments carry state 1 and "{" comments
    // state 2, which "*)" does not end; an unclosed quote ends with its line.
    ExpectCases(*this, HighlightPascal,
                {
                    {"x := $1F;", 0, "00FF0999F", 0},
                    {"y := $", 0, "00FF09", 0},
                    {"Begin x end.", 0, "KKKKK000KKKF", 0},
                    {"r := 1.5e3;", 0, "00FF088888F", 0},
                    {"(* c", 0, "3333", 1},
                    {"*) x", 1, "3300", 0},
                    {"{ c } y", 0, "3333300", 0},
                    {"{ open", 0, "333333", 2},
                    {"*) still }", 2, "3333333333", 0},
                    {"'abc", 0, "2222", 0},
                    {"\"a' b\"", 0, "222222", 0},
                });
}

TEST_F(HilitTest, ConfigurationLanguage) {
    AddKeywords({"mode", "key", "colorize"});
    // Key names between brackets take slot D, with the escaped "]" kept inside. A trailing
    // backslash carries a directive (state 12) or a quoted string (state 10) to one more line, but
    // not a "#" comment.
    ExpectCases(*this, HighlightWib,
                {
                    {"mode C { # c", 0, "KKKK000F0333", 0},
                    {"key [C+X_\\]] { x }", 0, "KKK0DDDDDDDD0F000F", 0},
                    {"% directive", 0, "44444444444", 0},
                    {"% dir \\", 0, "4444444", 12},
                    {"x", 12, "4", 0},
                    {"s = \"a\\\"b\" 12", 0, "00F0222222088", 0},
                    {"m = /[a-z]+\\/x/ 'q", 0, "00F055555555555022", 0},
                    {"'abc\\", 0, "22222", 10},
                    {"next'", 10, "22222", 0},
                    {"/a\\", 0, "555", 15},
                    {"[a", 0, "DD", 0},
                    {"#\\", 0, "33", 0},
                });
}

// Every highlighter with the buffer's tab settings.
const SyntaxProc kAll[] = {HighlightPlain, HighlightC,      HighlightRexx, HighlightAda,  HighlightPascal,
                           HighlightWib,   HighlightSimple, HighlightHtml, HighlightPerl, HighlightMake,
                           HighlightDiff,  HighlightMerge,  HighlightIpf,  HighlightMsg,  HighlightSh,
                           HighlightTex,   HighlightCatBs};

TEST_F(HilitTest, TabsShowExpandAndNeverDivideByZero) {
    // Tab sizes 0 and -5 give the same one-column tab as size 1. Without ExpandTabs a tab is one
    // cell drawn as the glyph even with ShowTabs off.
    struct Case {
        int Expand, Size, Show;
        const char *Text;
        int EndCol;
    } cases[] = {
        {1, 8, 0, "a       b", 9}, {1, 8, 1, "a>      b", 9}, {1, 4, 1, "a>  b", 5}, {0, 8, 0, "a>b", 3},
        {1, 0, 0, "a b", 3},       {1, -5, 1, "a>b", 3},      {1, 1, 0, "a b", 3},
    };
    // One default state lets HighlightSimple draw like the others.
    Machine().AddState(HState());
    for (const Case &c : cases) {
        B->Settings.Num[bf::ExpandTabs] = c.Expand;
        B->Settings.Num[bf::TabSize] = c.Size;
        B->Settings.Num[bf::ShowTabs] = c.Show;
        for (SyntaxProc proc : kAll) {
            HilitResult r = Run(proc, "a\tb", 0);
            EXPECT_EQ(r.Text, c.Text)
                << "ExpandTabs " << c.Expand << " TabSize " << c.Size << " ShowTabs " << c.Show;
            EXPECT_EQ(r.EndCol, c.EndCol);
        }
    }
}

TEST_F(HilitTest, DrawsOnlyInsideTheRow) {
    Machine().AddState(HState());
    // A negative pos leaves the first cells of the row unwritten ("."). A pos past the line, or a
    // width of 0 or below, draws nothing.
    struct Case {
        int Pos, Width;
        const char *Text;
    } cases[] = {
        {2, 3, "cde"}, {-2, 5, "..abc"}, {0, 0, ""}, {5, 10, "fg\t"}, {7, 3, "\t"}, {100, 4, ""}, {0, -3, ""},
    };
    for (SyntaxProc proc : kAll) {
        for (const Case &c : cases) {
            HilitResult r = Run(proc, "abcdefg\tx", 0, c.Pos, c.Width);
            // The tab at column 7 takes one column, so every run ends at column 9 whatever part of
            // the row is shown. By default the tab is drawn as a blank, hence the replacement.
            std::string want = c.Text;
            for (char &ch : want)
                if (ch == '\t') ch = ' ';
            EXPECT_EQ(r.Text.substr(0, want.size()), want) << "pos " << c.Pos << " width " << c.Width;
            EXPECT_EQ(r.EndCol, 9);
        }
    }
}

} // namespace

namespace {

TEST(HilitTable, RowsGiveTheirHighlighters) {
    const struct {
        const char *Name;
        SyntaxProc Proc;
    } rows[] = {
        {"PLAIN", HighlightPlain},   {"C", HighlightC},           {"REXX", HighlightRexx},
        {"Ada", HighlightAda},       {"PASCAL", HighlightPascal}, {"WIB", HighlightWib},
        {"SIMPLE", HighlightSimple}, {"HTML", HighlightHtml},     {"PERL", HighlightPerl},
        {"MAKE", HighlightMake},     {"DIFF", HighlightDiff},     {"MERGE", HighlightMerge},
        {"IPF", HighlightIpf},       {"MSG", HighlightMsg},       {"SH", HighlightSh},
        {"TEX", HighlightTex},       {"CATBS", HighlightCatBs},
    };
    // Each name goes through HilitModeByName to an id and back through HilitProcById to its
    // highlighter.
    for (const auto &row : rows)
        EXPECT_EQ(HilitProcById(HilitModeByName(row.Name)), row.Proc) << row.Name;
}

TEST_F(HilitTest, WordColorTakesHighlightedWordsFirstThenKeywords) {
    // A 31-character keyword is found, but the same word one letter longer is not.
    std::string longest(31, 'w');
    AddKeywords({"both", "Key", longest.c_str()});
    // "both" is a keyword and a highlighted word; the highlighted-word colour wins.
    ASSERT_EQ(B->AddHilitWord("both"), 1);
    const TAttr unchanged = 0x33;
    struct Case {
        std::string Word;
        int IgnoreCase;
        int Found;
        TAttr Colour;
    } cases[] = {
        {"both", 0, 1, ColorOf(UiColor::PlainHilitWord)},
        {"Key", 0, 1, kKeywordAttr},
        {"KEY", 0, 0, unchanged},
        {"KEY", 1, 1, kKeywordAttr},
        {longest, 0, 1, kKeywordAttr},
        {longest + "w", 0, 0, unchanged},
        {"", 0, 0, unchanged},
    };
    for (const Case &c : cases) {
        // WordColor writes the colour only when it finds the word. On a miss it returns 0 and
        // leaves the colour as it was.
        TAttr colour = unchanged;
        EXPECT_EQ(B->WordColor(int(c.Word.size()), c.Word.data(), &colour, c.IgnoreCase), c.Found) << c.Word;
        EXPECT_EQ(colour, c.Colour) << c.Word;
    }
    // Without a colorizer nothing is coloured, not even a highlighted word.
    Mode.fColorize = nullptr;
    TAttr colour = unchanged;
    EXPECT_EQ(B->WordColor(4, "both", &colour, 0), 0);
    EXPECT_EQ(colour, unchanged);
}

} // namespace
