/*
 * Checks the C highlighter by running single lines from a given start state and comparing the
 * result with expected values. Each result has one slot letter per screen column, the state the
 * line ends in, and a map with one entry per source character. The C-specific states appear as
 * plain numbers in the cases: 1 is an open block comment, 11 a continued string, and 12 to 16
 * continued preprocessor lines. RunLines feeds each line's end state into the next line. The tab
 * cases check how tabs expand into columns.
 */
#include <string>
#include <vector>

#include "highlight/h_c.h"
#include "hilit_fixture.h"

namespace {

class CHilitTest : public HilitTest {
  public:
    // Only these words get slot K. "main" and "foo" get C because a parenthesis follows them, even
    // across a space.
    CHilitTest() { AddKeywords({"int", "void", "return", "case", "default", "if", "char"}); }
};

// Slot letters: 0 normal, 2 string, 3 comment, 4 preprocessor, 8 number, 9 hexadecimal, C function,
// F punctuation, O label, K keyword.
TEST_F(CHilitTest, Code) {
    // Each case gives the line, its start state, the expected slot letters and the expected end
    // state. A bare "0x" is still coloured as hexadecimal, and bytes 0x80 and 0xff stay normal.
    ExpectCases(*this, HighlightC,
                {
                    {"int main(void) {", 0, "KKK0CCCCFKKKKF0F", 0},
                    {"foo ();", 0, "CCC0FFF", 0},
                    {"x = 1.5e3UL + 42u;", 0, "00F088888880F0888F", 0},
                    {"y = 0x1Fu | 0xffL;", 0, "00F0999990F099999F", 0},
                    {"0x", 0, "99", 0},
                    {"a[i] = 'c';", 0, "0F0F0F0222F", 0},
                    {"p->q", 0, "0FF0", 0},
                    {"\x80\xff", 0, "00", 0},
                    {"", 0, "", 0},
                    // A state that never ends a line counts as code.
                    {"x", 4, "0", 0},
                    {"x", 99, "0", 0},
                });
}

// A word followed by a single colon is a label. The colons of "::" and of "? :" are plain
// punctuation. case and default keep K, and a comment before the word stops "x:" from becoming a
// label.
TEST_F(CHilitTest, LabelsAgainstScopeAndConditional) {
    ExpectCases(*this, HighlightC,
                {
                    {"label:", 0, "OOOOOF", 0},
                    {"  again :", 0, "00OOOOO0F", 0},
                    {"x:", 0, "OF", 0},
                    {"a:b", 0, "OF0", 0},
                    {"std::string s;", 0, "000FF00000000F", 0},
                    {"x = a ? b : c;", 0, "00F000F000F00F", 0},
                    {"default:", 0, "KKKKKKKF", 0},
                    {"case X:", 0, "KKKK00F", 0},
                    {"/**/ x:", 0, "333300F", 0},
                });
}

// A backslash at the end of a string or character literal carries the literal onward, with state
// 11 or 10. An unclosed quote with no backslash ends with the line in state 0. A // comment ending
// in a backslash does not continue.
TEST_F(CHilitTest, CommentsAndLiterals) {
    ExpectCases(*this, HighlightC,
                {
                    {"a /* b", 0, "003333", 1},
                    {"b */ c", 1, "333300", 0},
                    {"still", 1, "33333", 1},
                    {"", 1, "", 1},
                    {"x // y */", 0, "003333333", 0},
                    {"// a \\", 0, "333333", 0},
                    {"s = \"abc\\", 0, "00F022222", 11},
                    {"def\" x", 11, "222200", 0},
                    {"\"abc", 0, "2222", 0},
                    {"", 11, "", 0},
                    {"\"a\\\"b\"", 0, "222222", 0},
                    {"'\\''", 0, "2222", 0},
                    {"'a\\", 0, "222", 10},
                    {"\"a\\\\\" x", 0, "2222200", 0},
                });
}

// A directive is slot 4 from the '#' onward, but its numbers, comments and include names keep
// their own colours. A '#' after other text is punctuation. States 12, 13, 16 and 14 carry a
// continued directive, a comment, an unclosed '<' name and a character literal to the next line.
TEST_F(CHilitTest, PreprocessorLines) {
    ExpectCases(*this, HighlightC,
                {
                    {"#include <stdio.h>", 0, "444444444422222224", 0},
                    {"#include \"a.h\"", 0, "44444444422222", 0},
                    {"#define X 0x1Fu /* c */ 7", 0, "4444444444999994333333348", 0},
                    {"#define LONG \\", 0, "44444444444444", 12},
                    {"  more", 12, "444444", 0},
                    {"  # if 1 // c", 0, "0044444843333", 0},
                    {"a # b", 0, "00F00", 0},
                    {"#if a < b", 0, "444444444", 0},
                    {"#define A /* open", 0, "44444444443333333", 13},
                    {"close */ x", 13, "3333333344", 0},
                    {"#include <abc", 0, "4444444444222", 16},
                    {"def> x", 16, "222444", 0},
                    {"#error 'x\\", 0, "4444444222", 14},
                });
}

// Map holds one letter per source character, so it is shorter than Slots whenever a tab expands.
// Its letters follow their own encoding, not the slot letters.
TEST_F(CHilitTest, StateMap) {
    struct Case {
        const char *Line;
        int Start;
        const char *Map;
    } cases[] = {
        {"int x;", 0, "444000"},         {"\"a\" b", 0, "bbb00"},
        {"/* c */x", 0, "11111110"},     {"#include <a>", 0, "ccccccccccgc"},
        {"#x /* y */", 0, "cccddddddd"}, {"// z", 0, "2222"},
    };
    for (const Case &c : cases) {
        HilitResult r = Run(HighlightC, c.Line, c.Start);
        EXPECT_EQ(r.Map, c.Map) << "line \"" << c.Line << "\": " << r;
    }
}

// The string opened on the first row stays String through "two\" and closes on the third row. Only
// after that does "int x;" highlight as code again.
TEST_F(CHilitTest, ContinuedLinesCarryTheirState) {
    std::vector<HilitResult> r = RunLines(HighlightC, {"char *s = \"one\\", "two\\", "three\";", "int x;"});
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].EndState, hsc::String);
    EXPECT_EQ(r[1].Slots, "2222");
    EXPECT_EQ(r[1].EndState, hsc::String);
    EXPECT_EQ(r[2].Slots, "222222F");
    EXPECT_EQ(r[2].EndState, hsc::Code);
    EXPECT_EQ(r[3].Slots, "KKK00F");
}

TEST_F(CHilitTest, Tabs) {
    // A tab at column 5 fills columns 5 to 7 in the colour of its state; the next character is at 8.
    HilitResult r = Run(HighlightC, "abcde\tx", 0);
    EXPECT_EQ(r.Slots, "000000000") << r;
    EXPECT_EQ(r.Text, "abcde   x") << r;
    EXPECT_EQ(r.EndCol, 9);
    r = Run(HighlightC, "\t*/", hsc::Comment);
    EXPECT_EQ(r.Slots, "3333333333") << r;
    EXPECT_EQ(r.EndState, hsc::Code);
    // The quote is at column 0, the tab fills columns 1 to 7, and x and the closing quote take
    // columns 8 and 9. That makes 10 slots but only 4 map entries.
    r = Run(HighlightC, "\"\tx\"", 0);
    EXPECT_EQ(r.Slots, "2222222222") << r;
    EXPECT_EQ(r.Map, "bbbb") << r;
    // The tab between the name and the parenthesis is normal colour, and the name still counts as
    // a function.
    r = Run(HighlightC, "foo\t(", 0);
    EXPECT_EQ(r.Slots, "CCC00000F") << r;
    r = Run(HighlightC, "\"\\\tx\"", 0); // an escaped tab still expands
    EXPECT_EQ(r.Slots, "2222222222") << r;
    EXPECT_EQ(r.EndState, hsc::Code);
}

} // namespace
