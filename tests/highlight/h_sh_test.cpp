// Shell scripts: commands, keywords, quoting, variables and here-documents.
#include <string>
#include <vector>

#include "highlight/h_sh.h"
#include "hilit_fixture.h"

namespace {

// The kind of a line's end state: a here-document body's state also names its terminator.
int Kind(int state) {
    return state & hssh::HereDocLine ? hssh::HereDoc : state;
}

class ShHilitTest : public HilitTest {
  public:
    ShHilitTest() { AddKeywords({"if", "then", "fi", "for", "in", "do", "done", "export"}); }
};

// Slot letters: 0 normal, 1 bold, 2 string, 3 comment, D command (13), J control (19), L variable
// (21), K keyword.
TEST_F(ShHilitTest, Commands) {
    ExpectCases(*this, HighlightSh,
                {
                    {"echo hi", 0, "DDDD000", 0},
                    {"ls -l; cat x", 0, "DD000J0DDD00", 0},
                    {"FOO=bar cmd", 0, "LLLJ0000000", 0},
                    {"if [ -f x ]; then", 0, "KK010DD0000J0KKKK", 0},
                    {"for i in 1 2", 0, "KKK000KK0000", 0},
                    {"export A=1", 0, "KKKKKK0LJ0", 0},
                    {"echo if", 0, "DDDD0KK", 0},
                    {"x;if", 0, "DJKK", 0},
                    {"a&&fi", 0, "DJJ00", 0},
                    {". ./env.sh", 0, "1000000000", 0},
                    {"./configure --prefix=/usr", 0, "DDDDDDDDDDD0LLLLLLLLJ0000", 0},
                    {"! true", 0, "10DDDD", 0},
                    {"a && b | c", 0, "D0JJ0D0J0D", 0},
                    {"x=~/a", 0, "LJL00", 0},
                    {"a) x", 0, "0J0D", 0},
                    {"ls#c", 0, "DD33", 0},
                    {"# c", 0, "333", 0},
                    {"x", 99, "D", 0},
                    {"x", 7, "D", 0},
                    {"x", 8, "D", 0},
                });
}

TEST_F(ShHilitTest, QuotesAndVariables) {
    ExpectCases(*this, HighlightSh,
                {
                    {"echo $HOME ${x:-y} $1a", 0, "DDDD0LLLLL0LLLLLLL0LL0", 0},
                    {"${a{b}c} d", 0, "LLLLLLLL00", 0},
                    {"$[1 + 2] x", 0, "LLLLLLLL00", 0},
                    {"$@ $? $$x", 0, "LL0LL0LLL", 0},
                    {"echo \\$x", 0, "DDDD0JLL", 0},
                    {"echo $", 0, "DDDD0L", 0},
                    {"echo ${x", 0, "DDDD0LLL", 0},
                    {"echo 'a\\'b' \"c`d`e\"", 0,
                     "DDDD02222220"
                     "22DDD22",
                     0},
                    {"echo `ls`", 0, "DDDD0DDDD", 0},
                    {"echo \"open", 0, "DDDD022222", 2},
                    {"still\"", 2, "222222", 0},
                    {"a `b", 0, "D0DD", 3},
                    {"\"a `b", 0, "222DD", 4},
                    {"c` d\"", 4, "DD222", 0},
                    {"tail\\", 1, "22222", 1},
                });
}

TEST_F(ShHilitTest, HereDocuments) {
    const struct {
        std::vector<std::string> Lines;
        std::vector<std::string> Slots;
        std::vector<int> Kinds; // low byte of each end state
    } cases[] = {
        {{"cat <<EOF > out", "body $x", "EOF", "echo"},
         {"DDD0JJJJJ0J0000", "2222222", "JJJ", "DDDD"},
         {9, 9, 0, 0}},
        {{"cat << 'END'", "END x", "END"}, {"DDD0JJJJJJJJ", "22222", "JJJ"}, {9, 9, 0}},
        {{"cat <<-X", "\tX", "ls"}, {"DDD0JJJJ", "JJJJJJJJJ", "DD"}, {9, 0, 0}},
        {{"cat <<XY", "\tXY", "XY"}, {"DDD0JJJJ", "2222222222", "JJ"}, {9, 9, 0}},
        // A here-string has no body; nor has "<<" without a word.
        {{"cat <<< word", "ls"}, {"DDD0JJJ00000", "DD"}, {0, 0}},
        {{"a << )", "ls"}, {"D0JJJJ", "DD"}, {0, 0}},
        {{"x <<", "ls"}, {"D0JJ", "DD"}, {0, 0}},
    };
    for (const auto &c : cases) {
        std::vector<HilitResult> r = RunLines(HighlightSh, c.Lines);
        for (std::size_t i = 0; i < c.Lines.size(); i++) {
            EXPECT_EQ(r[i].Slots, c.Slots[i]) << "line " << i << " \"" << c.Lines[i] << "\": " << r[i];
            EXPECT_EQ(Kind(r[i].EndState), c.Kinds[i])
                << "line " << i << " \"" << c.Lines[i] << "\": " << r[i];
        }
    }
}

// Each body line's state names its own terminator, so a line redrawn after another here-document
// was opened (in this buffer or another) still ends at its own word.
TEST_F(ShHilitTest, HereDocumentStatesKeepTheirOwnTerminator) {
    int a = Run(HighlightSh, "cat <<AAA", 0).EndState;
    int b = Run(HighlightSh, "cat <<BBB", 0).EndState;
    EXPECT_NE(a, b);
    EXPECT_EQ(Run(HighlightSh, "AAA", a).EndState, 0);
    EXPECT_EQ(Run(HighlightSh, "AAA", b).EndState, b);
    EXPECT_EQ(Run(HighlightSh, "BBB", b).EndState, 0);
    // A state naming no known terminator is code; a word too long to keep opens no body.
    EXPECT_EQ(Run(HighlightSh, "x", hssh::HereDocLine | 0x7FFF).Slots, "D");
    EXPECT_EQ(Run(HighlightSh, "x", hssh::HereDoc).EndState, 0);
    EXPECT_EQ(Run(HighlightSh, "cat <<" + std::string(65, 'W'), 0).EndState, 0);
    EXPECT_EQ(Kind(Run(HighlightSh, "cat <<" + std::string(64, 'W'), 0).EndState), 9);
}

// A script of many here-documents: every body, drawn again in any order, ends at its own word.
TEST_F(ShHilitTest, EveryHereDocumentOfAScriptEndsAtItsOwnWord) {
    std::vector<std::string> lines;
    for (int i = 0; i < 400; i++) {
        const std::string word = "T" + std::to_string(i);
        lines.insert(lines.end(), {"cat <<" + word, "body of " + word, word});
    }
    std::vector<HilitResult> r = RunLines(HighlightSh, lines);
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        EXPECT_EQ(Kind(r[i + 1].EndState), 9) << lines[i];
        EXPECT_EQ(r[i + 2].EndState, 0) << lines[i];
    }
    for (std::size_t i = 0; i < lines.size(); i += 3)
        EXPECT_EQ(Run(HighlightSh, lines[i + 2], r[i + 1].EndState).EndState, 0) << lines[i] << ", again";
}

} // namespace
