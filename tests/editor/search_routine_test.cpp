// Routine navigation in a small C file with the C mode's routine expression: the moves to the
// routine lines, the routine marked as a block and indented, and the boxes of a missing or broken
// routine expression.

#include "config/c_commands.h"
#include "highlight/h_c.h"
#include "views/o_buffer.h"
#include "views/prompt_fixture.h"

namespace {

// Routines start on lines 2 and 7; the bodies are not indented yet, and the last two lines end in
// blanks.
const std::vector<std::string> kFile = {
    "#include <stdio.h>",           // 0
    "",                             // 1
    "static int add(int a, int b)", // 2
    "{",                            // 3
    "return a + b;",                // 4
    "}",                            // 5
    "",                             // 6
    "int main(void)",               // 7
    "{",                            // 8
    "int x = add(1, 2);",           // 9
    "return x;  ",                  // 10
    "}  ",                          // 11
};

class RoutineTest : public PromptTest {
  protected:
    void SetUp() override {
        Show("/tmp/routines.c", kFile);
        UseDialogBoxes();
        Pattern("^[A-Za-z_][^;]*\\([^;]*$");
        B->Highlighter = HighlightC;
        B->Settings.Num[bf::IndenterId] = 1;
        B->Settings.Num[bf::CarryHighlightState] = 1;
        B->MarkHilitDirty(0);
    }
    void Pattern(const char *text) { B->Settings.Str[bf::RoutinePattern - bf::FirstText] = text; }
    std::string Block() const {
        return std::to_string(B->BB.Row) + "," + std::to_string(B->BB.Col) + "-" + std::to_string(B->BE.Row) +
               "," + std::to_string(B->BE.Col);
    }
};

TEST_F(RoutineTest, MovesGoToTheNearestRoutineLineAndStopAtTheEnds) {
    struct Case {
        int From;
        int Command;
        int To;
    };
    const Case cases[] = {
        {0, cmd::MoveFunctionNext, 2},   {4, cmd::MoveFunctionNext, 7},
        {2, cmd::MoveFunctionNext, 7},   {7, cmd::MoveFunctionNext, 11}, // below the last: the last line
        {11, cmd::MoveFunctionNext, 11}, {11, cmd::MoveFunctionPrev, 7},
        {7, cmd::MoveFunctionPrev, 2}, // on a routine line: the one before it
        {4, cmd::MoveFunctionPrev, 2},   {2, cmd::MoveFunctionPrev, 0}, // above the first: line 0
        {0, cmd::MoveFunctionPrev, 0},
    };
    for (const Case &c : cases) {
        B->MoveToReal(3, c.From, 0);
        EXPECT_EQ(Run(c.Command), 1) << CommandName(c.Command) << " from " << c.From;
        EXPECT_EQ(At(), (EPos{c.To, 0})) << CommandName(c.Command) << " from " << c.From;
    }
    EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(RoutineTest, AMoveOpensTheFoldHidingTheRoutineAndCentresIt) {
    ASSERT_EQ(B->FoldCreate(6), 1);
    ASSERT_EQ(B->FoldClose(6), 1);
    ASSERT_EQ(B->RealToVis(7), -1);
    B->MoveToReal(0, 2, 0);
    EXPECT_EQ(Run(cmd::MoveFunctionNext), 1);
    EXPECT_NE(B->RealToVis(7), -1);
    EXPECT_EQ(At(), (EPos{7, 0}));
    EXPECT_EQ(B->ActivePort()->ReCenter, 1);
}

TEST_F(RoutineTest, BlockMarkFunctionMarksFromItsRoutineLineToTheNextOne) {
    struct Case {
        int From;
        std::string Block;
    };
    const Case cases[] = {
        {4, "2,0-7,0"},   {2, "2,0-7,0"}, // on the routine line: it starts the block
        {9, "7,0-11,0"},                  // in the last routine: down to the last line, without it
        {11, "7,0-11,0"},                 // the last line itself still belongs to the last routine
        {0, "0,0-2,0"},                   // above the first routine: from the first line
    };
    for (const Case &c : cases) {
        B->BlockMode = 0;
        B->MoveToReal(3, c.From, 0);
        EXPECT_EQ(Run(cmd::BlockMarkFunction), 1) << "from " << c.From;
        EXPECT_EQ(Block(), c.Block) << "from " << c.From;
        EXPECT_EQ(B->BlockMode, 1) << "from " << c.From;
        EXPECT_EQ(At(), (EPos{c.From, 3})) << "the cursor stays";
    }
}

// With Trim on each line indented also loses its trailing blanks: the last line keeps them, as the
// routine ends before it.
TEST_F(RoutineTest, IndentFunctionIndentsOneRoutineAndPutsTheCursorBack) {
    B->Settings.Num[bf::Trim] = 1;
    B->MoveToReal(2, 9, 0);
    EXPECT_EQ(Run(cmd::IndentFunction), 1);
    EXPECT_EQ(Lines(), "#include <stdio.h>\n\nstatic int add(int a, int b)\n{\nreturn a + b;\n}\n\n"
                       "int main(void)\n{\n    int x = add(1, 2);\n    return x;\n}  ");
    EXPECT_EQ(At(), (EPos{9, 2}));
}

TEST_F(RoutineTest, WithoutAUsableExpressionEveryCommandFailsWithABox) {
    struct Case {
        const char *Pattern;
        const char *Box;
    };
    const Case cases[] = {
        {nullptr, "No routine regexp."}, {"", "No routine regexp."}, {"(", "Failed to compile regexp '('"}};
    const int commands[] = {cmd::MoveFunctionPrev, cmd::MoveFunctionNext, cmd::BlockMarkFunction,
                            cmd::IndentFunction};
    ASSERT_EQ(B->SetBB(EPos{3, 0}), 1);
    ASSERT_EQ(B->SetBE(EPos{5, 0}), 1);
    for (const Case &c : cases) {
        Pattern(c.Pattern);
        for (int command : commands) {
            SCOPED_TRACE(std::string(CommandName(command)) + " with " + (c.Pattern ? c.Pattern : "none"));
            B->MoveToReal(1, 4, 0);
            const std::size_t before = Dialogs();
            headless::AnswerDialog(0);
            EXPECT_EQ(Run(command), 0);
            ASSERT_EQ(Dialogs(), before + 1) << "one box";
            EXPECT_EQ(LastDialog().Kind, "choice");
            EXPECT_EQ(LastDialog().Title, "Error");
            EXPECT_EQ(LastDialog().Flags, 4);
            EXPECT_EQ(LastDialog().Buttons, std::vector<std::string>{"O&K"});
            EXPECT_EQ(LastDialog().Message, c.Box);
            EXPECT_EQ(At(), (EPos{4, 1}));
            EXPECT_EQ(Block(), "3,0-5,0") << "the block stays";
            EXPECT_EQ(Lines(), [] {
                std::string all;
                for (const std::string &l : kFile)
                    all += (all.empty() ? "" : "\n") + l;
                return all;
            }());
        }
    }
}

// A line the matcher cannot search within its memory is said, as the search says it: a move stops
// there, and the routine list and the folds hold the other lines.
TEST_F(RoutineTest, ALineTooComplexForTheMatcherIsSaid) {
    std::string pattern = "\\c";
    for (int i = 0; i < 254; i++)
        pattern += "a*";
    pattern += "b";
    Pattern(pattern.c_str());
    const std::string run(4500000, 'a');
    ASSERT_EQ(B->InsertChars(4, 0, int(run.size()), run.data()), 1);
    auto expectBox = [&](std::size_t before) {
        ASSERT_EQ(Dialogs(), before + 1) << "one box";
        EXPECT_EQ(LastDialog().Title, "Error");
        EXPECT_EQ(LastDialog().Flags, 4);
        EXPECT_EQ(LastDialog().Message, "Pattern too complex for line 5.");
    };
    B->MoveToReal(0, 2, 0);
    std::size_t before = Dialogs();
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::MoveFunctionNext), 0);
    expectBox(before);
    EXPECT_EQ(At(), (EPos{2, 0})) << "the routine may be on that line";

    before = Dialogs();
    headless::AnswerDialog(0);
    EXPECT_EQ(B->ScanRoutines(), 1);
    expectBox(before);
    EXPECT_EQ(B->RoutineRows, std::vector<int>{2});

    before = Dialogs();
    headless::AnswerDialog(0);
    EXPECT_EQ(B->FoldCreateByRegexp(pattern.c_str()), 1);
    expectBox(before);
    EXPECT_NE(B->FoldAtRow(2), -1);
    EXPECT_EQ(B->FoldAtRow(4), -1);
}

} // namespace
