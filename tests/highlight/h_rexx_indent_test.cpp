// The REXX indenter: small REXX fragments with the row to indent marked by the cursor.
#include <string>
#include <vector>

#include "config/c_globals.h"
#include "highlight/h_rexx.h"
#include "indent_fixture.h"

namespace {

// The listed words are the keywords the indenter sees.
class RexxIndentTest : public IndentTest {
  public:
    RexxIndentTest()
        : IndentTest(HighlightRexx, 2,
                     {"do", "end", "if", "then", "else", "select", "when", "otherwise", "say", "return",
                      "while", "call"}) {}
};

struct Case {
    const char *Name;
    std::string Before; // the cursor marks the row to indent
    std::string After;
    // Each entry overrides RexxIndentParams[Index] with Value for this case only.
    std::vector<IndentParam> Params = {}; // indices into RexxIndentParams
};

// The body of a do sits 4 columns past the do by default, so "  do" at column 2 puts its body at
// 6, and end goes back to 2. Param 0 set to 2 gives a body of 2, and param 1 set to 2 shifts a do
// after then by 2, where by default it stays under the if.
TEST_F(RexxIndentTest, RowsGetTheIndentationOfTheirBlock) {
    const std::vector<Case> cases = {
        {"the body of a do", "  do\n|x", "  do\n      |x"},
        {"the end of a do", "  do\n      x\n|end", "  do\n      x\n  |end"},
        {"an end past a nested block", "do\n    do i = 1\n        x\n    end\n|end",
         "do\n    do i = 1\n        x\n    end\n|end"},
        {"the body of a select", "  select\n|when a then x", "  select\n      |when a then x"},
        {"after then", "  if x then\n|say", "  if x then\n      |say"},
        {"a do after then", "  if x then\n|do", "  if x then\n  |do"},
        {"a do after then by R1", "  if x then\n|do", "  if x then\n    |do", {{1, 2}}},
        {"the body by R0", "do\n|x", "do\n  |x", {{0, 2}}},
        {"after otherwise", "select\n    otherwise\n|x", "select\n    otherwise\n        |x"},
        {"a then with a statement after it", "if x then say 'a'\n|y", "if x then say 'a'\n|y"},
        {"else under its if", "  if a then\n      x\n|else", "  if a then\n      x\n  |else"},
        {"else past a block", "  if a then\n    do\n      x\n    end\n|else",
         "  if a then\n    do\n      x\n    end\n  |else"},
        {"after else", "if a then x\nelse\n|y", "if a then x\nelse\n    |y"},
        {"a label goes to column 0", "  x\n  |loop:", "  x\n|loop:"},
        {"after a label", "loop:\n|x", "loop:\n    |x"},
        {"return after a label", "  loop:\n|return", "  loop:\n  |return"},
        {"inside a comment", "    /* one\n|two", "    /* one\n     |two"},
        {"capitals are no end row, but count above", "  DO\n|END", "  DO\n      |END"},
        {"a keyword in a string does not count", "say 'do'\n  |x", "say 'do'\n|x"},
        {"an end without a do", "x\n  |end", "x\n|end"},
        {"else without if", "x\n  |else", "x\n|else"},
        {"row 0", "  |do", "|do"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The saved values are put back before the next case even when an EXPECT fails, as EXPECT
        // does not leave the loop, so later cases see the defaults.
        const int saved[2] = {RexxIndentParams[0], RexxIndentParams[1]};
        for (IndentParam p : c.Params)
            RexxIndentParams[p.Index] = p.Value;
        Make(c.Before);
        // The group opened here is what the single Undo below reverts.
        B->BeginCommandGroup();
        EXPECT_EQ(B->LineIndent(), 1);
        EXPECT_EQ(Shown(), c.After) << "from\n" << c.Before;
        RexxIndentParams[0] = saved[0];
        RexxIndentParams[1] = saved[1];
        // Undo is only checked where indenting changed the text.
        if (c.After == c.Before) continue;
        B->BeginCommandGroup();
        EXPECT_EQ(B->Undo(), 1);
        EXPECT_EQ(Shown(), c.Before) << "after undo";
    }
}

// With type 1 the cursor stays on the same character as the row shifts ("sa|y" stays between a and
// y); with type 2 it goes to the first non-blank. In the last case the characters after x go and
// the cursor ends after it.
TEST_F(RexxIndentTest, CursorFollowsTheType) {
    const struct {
        std::string Before;
        int Type;
        std::string After;
    } cases[] = {
        {"do\nsa|y x", 1, "do\n    sa|y x"},
        {"do\nsa|y x", 2, "do\n    |say x"},
        {"do\n          sa|y x", 2, "do\n    |say x"},
        {"do\n  x~~|", 1, "do\n    x|"},
    };
    for (const auto &c : cases) {
        Make(c.Before);
        EXPECT_EQ(IndentRexx(*B, 1, c.Type), 1);
        EXPECT_EQ(Shown(), c.After) << "from\n" << c.Before << "\ntype " << c.Type;
    }
}

// What decides a row's indentation lies any number of rows up, and is found again at once.
TEST_F(RexxIndentTest, ScansFindTheirKeywordAtAnyDistance) {
    // 6000 rows put the deciding keyword far above the row being indented.
    std::string body;
    for (int i = 0; i < 6000; i++)
        body += "    x = x + 1\n";
    const struct {
        const char *Name;
        std::string Text;
        int Width;
    } cases[] = {
        {"an end", "  do\n" + body + "|end", 2},
        {"an else", "  if a then\n    do\n" + body + "    end\n|else", 2},
        {"the row after a do", "  do\n" + body.substr(0, 14) + "  /* " + body + " */\n|x", 6},
    };
    for (const auto &c : cases) {
        Make(c.Text);
        for (const char *pass : {"", ", again"}) {
            // Setting the indent to 1 first makes each pass actually move the row, so the second
            // pass must find the keyword again rather than find nothing to do.
            B->SetLineIndent(B->RCount - 1, 1);
            ASSERT_EQ(IndentRexx(*B, B->RCount - 1, 0), 1) << c.Name << pass;
            EXPECT_EQ(B->LineIndentWidth(B->RCount - 1), c.Width) << c.Name << pass;
        }
    }
}

// The word is compared without regard to case and must fit within the given length; with a state
// array, each matched character's state must equal the given state, and a null array accepts any
// state. Characters after the word are not checked, so "d" matches at "DO".
TEST(MatchWordAt, FitsAndIgnoresCase) {
    const char text[] = "x DO y";
    const unsigned char states[] = {0, 0, 5, 5, 0, 0};
    EXPECT_EQ(MatchWordAt(6, 2, states, text, "do", 5), 1);
    EXPECT_EQ(MatchWordAt(6, 2, nullptr, text, "do", 0), 1) << "no states: any state";
    EXPECT_EQ(MatchWordAt(6, 2, states, text, "do", 0), 0) << "other state";
    EXPECT_EQ(MatchWordAt(6, 5, nullptr, text, "yz", 0), 0) << "past the line";
    EXPECT_EQ(MatchWordAt(6, 2, nullptr, text, "d", 0), 1) << "what follows is not looked at";
}

} // namespace
