// The C indenter: small fragments of C with the row to indent marked by the cursor, and the
// indentation that row gets under the default and a few other parameters.
#include <string>
#include <vector>

#include "config/c_globals.h"
#include "config/c_macro.h"
#include "highlight/h_c.h"
#include "highlight/h_cindent.h"
#include "highlight/h_indent.h"
#include "indent_fixture.h"

namespace {

class CIndentTest : public IndentTest {
  public:
    // Every indentation case below uses only keywords from this list.
    CIndentTest()
        : IndentTest(HighlightC, 1,
                     {"if", "else", "for", "while", "switch", "case", "default", "class", "public", "private",
                      "protected", "return", "int", "struct", "do", "break"}) {}
};

// Params are {index, value} pairs written into the global CIndentParams for one case only.
struct Case {
    const char *Name;
    std::string Before; // the cursor marks the row to indent
    std::string After;
    std::vector<IndentParam> Params = {};
};

// Runs LineIndent on the cursor's row of each fragment, then undoes it.
void RunCases(CIndentTest &t, EBuffer &(CIndentTest::*make)(const std::string &),
              const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // CIndentParams is global, so it is saved here; without restoring it, one case's overrides
        // would leak into every later case.
        const std::vector<int> saved(CIndentParams, CIndentParams + kCIndentParamCount);
        for (IndentParam p : c.Params)
            CIndentParams[p.Index] = p.Value;
        EBuffer &b = (t.*make)(c.Before);
        b.BeginCommandGroup();
        // LineIndent returns 1 when it succeeds, including when the row already had the right
        // indentation.
        EXPECT_EQ(b.LineIndent(), 1);
        EXPECT_EQ(ShowWithCursor(b), c.After) << "from\n" << c.Before;
        // The parameters are restored before the undo check so that a failing case still leaves
        // the defaults behind.
        std::copy(saved.begin(), saved.end(), CIndentParams);
        // Only rows whose text changed go through the undo check.
        if (c.After == c.Before) continue;
        // A fresh command group makes the single Undo take back exactly the indentation step.
        b.BeginCommandGroup();
        EXPECT_EQ(b.Undo(), 1);
        EXPECT_EQ(ShowWithCursor(b), c.Before) << "after undo";
    }
}

TEST_F(CIndentTest, BlocksAndControlStatements) {
    // The default body offset is 4 from the head's indentation, so a body under "  if (x)" goes to
    // column 6. A brace takes the head's own column. A continued statement goes 4 further, to 8. A
    // row inside a for head lines up one past its parenthesis: the parenthesis is at column 4, so
    // the row goes to column 5.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"row 0 has no indentation", "  |x;", "|x;"},
                 {"body of an if", "  if (x)\n|y;", "  if (x)\n      |y;"},
                 {"a brace under an if", "  if (x)\n|{", "  if (x)\n  |{"},
                 {"after a brace", "  if (x) {\n|y;", "  if (x) {\n      |y;"},
                 {"a brace on a row of its own", "int f()\n{\n|return 1;", "int f()\n{\n    |return 1;"},
                 {"a closing brace", "  if (x) {\n      y;\n|}", "  if (x) {\n      y;\n  |}"},
                 {"a closing brace after a head over two rows", "  if (a &&\n      b) {\n      y;\n|}",
                  "  if (a &&\n      b) {\n      y;\n  |}"},
                 {"after a statement", "{\n    x = 1;\n|y;", "{\n    x = 1;\n    |y;"},
                 {"after a statement over two rows", "{\n    x = a +\n        b;\n|y;",
                  "{\n    x = a +\n        b;\n    |y;"},
                 {"continuation of a statement", "{\n    x = a +\n|b;", "{\n    x = a +\n        |b;"},
                 {"after a closed block", "{\n    if (x) {\n        y;\n    }\n|z;",
                  "{\n    if (x) {\n        y;\n    }\n    |z;"},
                 {"after a function", "int f() {\n}\n|int g;", "int f() {\n}\n|int g;"},
                 {"after a struct", "{\n    struct A {\n        int x;\n    };\n|int y;",
                  "{\n    struct A {\n        int x;\n    };\n    |int y;"},
                 {"the body of a one-row if ends", "{\n    if (x)\n        y;\n|z;",
                  "{\n    if (x)\n        y;\n    |z;"},
                 {"body of for and while", "for (;;)\n|x;", "for (;;)\n    |x;"},
                 {"inside the head of for", "for (i = 0;\n|i < n;", "for (i = 0;\n     |i < n;"},
                 {"continued body of an if", "if (x)\n    a = b +\n|c;", "if (x)\n    a = b +\n        |c;"},
                 {"after else", "if (x)\n    a;\nelse\n|b;", "if (x)\n    a;\nelse\n    |b;"},
                 {"brackets in strings and comments do not count", "{\n    s = \"}\"; /* { */\n|y;",
                  "{\n    s = \"}\"; /* { */\n    |y;"},
                 {"nothing above to go by", "int main()\n|int a;", "int main()\n    |int a;"},
                 {"a brace with nothing above to go by", "int main()\n|{", "int main()\n|{"},
                 {"a blank row counts as no text", "{\n\n|x;", "{\n\n    |x;"},
             });
}

TEST_F(CIndentTest, ElseFindsItsIf) {
    // else lines up with the if it belongs to, passing over nested if/else pairs, closed blocks
    // and else-if chains. That is why the last two cases go to column 0, under the outermost if.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"under its if", "  if (a)\n      x;\n|else", "  if (a)\n      x;\n  |else"},
                 {"past a nested pair", "if (a)\n    if (b) x;\n    else y;\n|else",
                  "if (a)\n    if (b) x;\n    else y;\n|else"},
                 {"the inner if of a block", "if (a) {\n    if (b)\n        x;\n|else",
                  "if (a) {\n    if (b)\n        x;\n    |else"},
                 {"past a block", "  if (a) {\n      x;\n  }\n|else", "  if (a) {\n      x;\n  }\n  |else"},
                 {"past else if", "if (a)\n    x;\nelse if (b)\n    y;\n|else",
                  "if (a)\n    x;\nelse if (b)\n    y;\n|else"},
             });
}

TEST_F(CIndentTest, SwitchAndClassLabels) {
    // By default case sits at the switch's column, and P3 = 2 moves it two columns in. The row
    // after an access label gets 4 by default and P6 when it is set. With P7 = 2, a goto label
    // under code at column 4 goes to 6, and the next row returns to 4. "ab::c" is a scope and
    // default is a case label, so P7 touches neither.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"case under the switch", "  switch (x) {\n|case 1:", "  switch (x) {\n  |case 1:"},
                 {"default under the switch", "  switch (x) {\n  case 1:\n      y;\n|default:",
                  "  switch (x) {\n  case 1:\n      y;\n  |default:"},
                 {"after a case", "switch (x) {\ncase 1:\n|y;", "switch (x) {\ncase 1:\n    |y;"},
                 {"the second statement of a case", "switch (x) {\ncase 1:\n    y;\n|z;",
                  "switch (x) {\ncase 1:\n    y;\n    |z;"},
                 {"case indented by P3", "switch (x) {\n|case 1:", "switch (x) {\n  |case 1:", {{3, 2}}},
                 {"access label", "class A {\n|public:", "class A {\n|public:"},
                 {"after an access label", "class A {\npublic:\n|int x;", "class A {\npublic:\n    |int x;"},
                 {"after an access label by P6",
                  "class A {\npublic:\n|int x;",
                  "class A {\npublic:\n  |int x;",
                  {{6, 2}}},
                 {"a scope is no label", "{\n|ab::c();", "{\n    |ab::c();", {{7, 2}}},
                 {"a goto label gets P7", "{\n    x;\n|again:", "{\n    x;\n      |again:", {{7, 2}}},
                 {"the row after a label takes P7 back",
                  "{\n    x;\n      again:\n|y;",
                  "{\n    x;\n      again:\n    |y;",
                  {{7, 2}}},
                 {"a case is no goto label", "switch (x) {\n|default:", "switch (x) {\n|default:", {{7, 2}}},
             });
}

TEST_F(CIndentTest, BracketsAndLists) {
    // By default a row continues one past the open bracket: in "  foo(" the bracket is at column
    // 5, so the row goes to 6. A bracket that ends its row gives 4 instead. P2 = 8 counts from the
    // bracket row's indentation, 2 + 8 = 10. A closing bracket lines up with its opener at column
    // 5, or at 10 under P2 = 8.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"under the first argument", "  foo(a,\n|b);", "  foo(a,\n      |b);"},
                 {"after a bracket that ends the row", "foo(\n|b);", "foo(\n    |b);"},
                 {"by P2 from the bracket's row", "  foo(a,\n|b);", "  foo(a,\n          |b);", {{2, 8}}},
                 {"a closing parenthesis under its opener", "  foo(a,\n      b\n|);",
                  "  foo(a,\n      b\n     |);"},
                 {"a closing parenthesis by P2",
                  "  foo(a,\n      b\n|);",
                  "  foo(a,\n      b\n          |);",
                  {{2, 8}}},
                 {"a closing bracket", "x = a[1 +\n      2\n|];", "x = a[1 +\n      2\n     |];"},
                 {"the next item of a list", "enum {\n    A,\n|B", "enum {\n    A,\n    |B"},
                 {"a declaration list goes on", "int a;\nint b,\n|c;", "int a;\nint b,\n    |c;"},
                 {"a brace after a parameter list", "int f(int a,\n      int b) {\n|return a;",
                  "int f(int a,\n      int b) {\n    |return a;"},
             });
}

TEST_F(CIndentTest, CommentsAndPreprocessor) {
    // Directives always go to column 0. A continued directive gets 4, and later rows pass over the
    // directive to follow the code around it. A block comment continues one past its slash, at 4 +
    // 1 = 5, or at 4 + 3 = 7 with P9 = 3. A comment row gets the body offset plus P8, 4 + 2 = 6.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"a directive goes to column 0", "{\n|#if X", "{\n|#if X"},
                 {"a continued directive", "#define X \\\n|y", "#define X \\\n    |y"},
                 {"a directive is passed over", "{\n#if X\n|y;", "{\n#if X\n    |y;"},
                 {"inside a block comment", "    /* one\n|two", "    /* one\n     |two"},
                 {"further down a block comment", "    /* one\n     * two\n|three",
                  "    /* one\n     * two\n     |three"},
                 {"inside a block comment by P9", "    /* one\n|two", "    /* one\n       |two", {{9, 3}}},
                 {"a comment row gets P8", "{\n|// note", "{\n      |// note", {{8, 2}}},
                 {"after a comment", "{\n    // note\n|x;", "{\n    // note\n    |x;"},
             });
}

TEST_F(CIndentTest, BraceStyles) {
    // With P0 and P1 both 2, the brace under "if (x)" goes to 2 and the body to 4. With P10 = 0
    // and P11 = 2, a body under "{" at column 0 gets 2, and under "  {" it gets 6. P12 = 2 turns
    // the continuation offset into 4 + 2 = 6.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"P1: a brace of its own", "if (x)\n|{", "if (x)\n  |{", {{0, 2}, {1, 2}}},
                 {"P1: the body under it", "if (x)\n  {\n|y;", "if (x)\n  {\n    |y;", {{0, 2}, {1, 2}}},
                 {"P10, P11: a body at the left edge", "{\n|x;", "{\n  |x;", {{10, 0}, {11, 2}}},
                 {"P10, P11: a deeper body", "  {\n|x;", "  {\n      |x;", {{10, 0}, {11, 2}}},
                 {"P12: continuation", "{\n    x = a +\n|b;", "{\n    x = a +\n      |b;", {{12, 2}}},
             });
}

// Unbalanced code and parameters below 0 never give a negative indentation.
TEST_F(CIndentTest, NothingToMatchGivesColumnZero) {
    // Each case shows the result when a closer, else or case finds nothing to match, or when a
    // parameter is negative: the row goes to column 0.
    RunCases(*this, &CIndentTest::Make,
             {
                 {"a closing brace without an opener", "}\n}\n  |}", "}\n}\n|}"},
                 {"a closing parenthesis without an opener", "x)\n  |)", "x)\n|)"},
                 {"else without if", "x;\n  |else", "x;\n|else"},
                 {"case outside braces", "x;\n  |case 1:", "x;\n|case 1:", {{3, 4}}},
                 {"a negative body offset", "if (x)\n  |y;", "if (x)\n|y;", {{0, -8}}},
                 {"a comment that closes without opening", "*/\n|x", "*/\n    |x"},
             });
}

TEST_F(CIndentTest, CursorFollowsTheType) {
    struct TypeCase {
        std::string Before;
        int Type;
        std::string After;
    };
    // The third argument of IndentC decides where the cursor ends up. Type 1 keeps it on the same
    // character, moving it to the first character of the text if it stood in the leading blanks.
    // Type 2 sends it to the first character. Type 0 keeps its screen column, so column 2 ends up
    // inside the new indentation.
    const TypeCase cases[] = {
        {"if (x)\nfo|o();", 1, "if (x)\n    fo|o();"}, {"if (x)\nfo|o();", 2, "if (x)\n    |foo();"},
        {"if (x)\nfo|o();", 0, "if (x)\n  |  foo();"}, {"if (x)\n |  y;", 1, "if (x)\n    |y;"},
        {"if (x)\n        |y;", 1, "if (x)\n    |y;"}, {"if (x)\n  y;~~~|", 1, "if (x)\n    y;|"},
        {"if (x)\n        y;|", 2, "if (x)\n    |y;"}, {"if (x)\n|", 1, "if (x)\n    |"},
    };
    for (const TypeCase &c : cases) {
        Make(c.Before);
        EXPECT_EQ(IndentC(*B, 1, c.Type), 1);
        EXPECT_EQ(Shown(), c.After) << "from\n" << c.Before << "\ntype " << c.Type;
    }
}

TEST_F(CIndentTest, EnterIndentsTheNewLine) {
    // LineNew splits the row after the brace and indents the new row by 4. A single Undo removes
    // both the new line and its indentation.
    Make("int f() {|");
    B->BeginCommandGroup();
    ASSERT_EQ(B->LineNew(), 1);
    EXPECT_EQ(Shown(), "int f() {\n    |");
    B->BeginCommandGroup();
    EXPECT_EQ(B->Undo(), 1);
    EXPECT_EQ(Shown(), "int f() {|");
}

TEST_F(CIndentTest, TabsWhereTheBufferIndentsWithThem) {
    // The body needs 8 columns, and with tabs of size 4 that becomes two tab characters.
    Make("{\n    if (x)\n|y;");
    B->Settings.Num[bf::IndentWithTabs] = 1;
    B->Settings.Num[bf::TabSize] = 4;
    ASSERT_EQ(B->LineIndent(), 1);
    EXPECT_EQ(Shown(), "{\n    if (x)\n\t\t|y;");
}

TEST_F(CIndentTest, ReadOnlyBufferFailsAndKeepsItsText) {
    // In a read-only buffer LineIndent returns 0, and the text and cursor stay as they were.
    Make("if (x)\n  |y;");
    B->Settings.Num[bf::ReadOnly] = 1;
    EXPECT_EQ(B->LineIndent(), 0);
    EXPECT_EQ(Shown(), "if (x)\n  |y;");
}

// Counts the lines the highlighter is run over.
int gHighlighted = 0;
// Wraps HighlightC unchanged and counts each call, so the test can bound how many rows an
// indentation makes the highlighter visit.
int CountingHighlightC(EBuffer *b, int row, TCell *out, int pos, int width, ETextLine *line,
                       unsigned short &state, unsigned char *map, int &endCol) {
    gHighlighted++;
    return HighlightC(b, row, out, pos, width, line, state, map, endCol);
}

// What decides a row's indentation lies any number of rows up; a second indentation finds it through
// what the first one learnt of the rows, so it highlights next to nothing.
TEST_F(CIndentTest, ScansFindTheirConstructAtAnyDistance) {
    // Each case puts 6000 rows between the row to indent and the brace, if, switch or block that
    // decides its indentation.
    constexpr int kRows = 6000;
    std::string lines, statements;
    for (int i = 0; i < kRows; i++) {
        lines += "x\n";
        statements += "        x;\n";
    }
    const struct {
        const char *Name;
        std::string Text;
        int Width;
    } cases[] = {
        {"a brace", "    {\n" + lines + "|}", 4},
        {"an else", "    if (a) {\n" + statements + "    }\n|else", 4},
        {"a case", "    switch (a) {\n    case 1:\n" + statements + "|case 2:", 4},
        {"a statement after a block", "    y;\n    if (a) {\n" + statements + "    }\n|x;", 4},
    };
    for (const auto &c : cases) {
        Make(c.Text);
        B->Highlighter = CountingHighlightC;
        // The whole buffer is highlighted before counting starts, so the count covers only what
        // the indentation itself triggers.
        B->CatchUpHilit(B->RCount);
        gHighlighted = 0;
        ASSERT_EQ(B->LineIndent(), 1) << c.Name;
        EXPECT_EQ(B->LineIndentWidth(B->RCount - 1), c.Width) << c.Name;
        // The first indentation may walk all 6000 rows; the bound allows about two passes over
        // them and a little more.
        EXPECT_LE(gHighlighted, 2 * kRows + 10) << c.Name;
        // The last row's indentation is changed to 1 here, so the second run has to set it back to
        // 4. It must do so within 10 highlighted rows, using what the first run learnt.
        B->SetLineIndent(B->RCount - 1, 1);
        gHighlighted = 0;
        ASSERT_EQ(B->LineIndent(), 1) << c.Name;
        EXPECT_EQ(B->LineIndentWidth(B->RCount - 1), c.Width) << c.Name << ", again";
        EXPECT_LE(gHighlighted, 10) << c.Name << ", again";
    }
}

// What one indentation learns of the rows serves the next ones only while it is true: after random
// edits every row gets the indentation that a scan knowing nothing in advance gives it.
TEST_F(CIndentTest, WhatScansLearnFollowsTheEdits) {
    // The pieces mix openers, closers, labels, strings and comments, including ones left unclosed,
    // so that random edits keep changing what the scans must find.
    const char *const pieces[] = {"if (a)",      "else",     "{",       "}",          "x;",
                                  "f(a,",        "b);",      "case 1:", "default:",   "switch (x) {",
                                  "while (b) {", "/* c",     "d */",    "s = \"{\";", "",
                                  "} else {",    "for (;;)", "y = a ?", "b : c;",     "public:",
                                  "label:",      "x",        "a = b",   "",           "  ",
                                  "x",           "// c"};
    const int n = int(std::size(pieces));
    std::string text;
    unsigned seed = 12345;
    // A fixed-seed linear congruential generator makes every run make the same edits; taking the
    // bits from 16 up avoids the short cycles of the low bits.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(range));
    };
    for (int i = 0; i < 300; i++)
        text += std::string(std::size_t(next(3) * 4), ' ') + pieces[next(n)] + "\n";
    EBuffer &b = Make(text + "|x;");
    for (int step = 0; step < 1500; step++) {
        const int row = next(b.RCount);
        switch (next(3)) {
        case 0: {
            const std::string piece = pieces[next(n)];
            b.InsertLine(row, 0, 0);
            b.InsertChars(row, 0, int(piece.size()), piece.data());
            break;
        }
        case 1:
            if (b.RCount > 2) b.DeleteLine(row, 0);
            break;
        default: {
            // Each step inserts a piece as a new row, deletes a row while more than two rows
            // remain, or inserts one bracket, separator or space at a random column.
            const char c = "{};(),: x"[next(9)];
            b.InsertChars(row, b.RealLine(row)->Count > 0 ? next(b.RealLine(row)->Count) : 0, 1, &c);
            break;
        }
        }
        // The target is never row 0.
        const int target = 1 + next(b.RCount - 1);
        b.MoveToReal(0, target, 0);
        ASSERT_EQ(IndentC(b, target, 0), 1);
        const int learnt = b.LineIndentWidth(target);
        // Dropping IndentRows makes the second IndentC start knowing nothing. Its equal answer
        // shows that what was learnt was still true after the edit.
        b.IndentRows.reset();
        ASSERT_EQ(IndentC(b, target, 0), 1);
        ASSERT_EQ(learnt, b.LineIndentWidth(target)) << "step " << step << ", row " << target << ":\n"
                                                     << Shown();
    }
}

// kCIndentParamCount is 13 here, so the first macro supplies the values 10 to 22. The second macro
// holds only two numbers. SetCIndentStyle then returns 0, but 7 and 8 are already stored and the
// other eleven keep 12 to 22.
TEST_F(CIndentTest, SetCIndentStyleStoresEachNumberAsItIsRead) {
    EBuffer &b = Make("|x");
    int all = NewMacro("INDENT-STYLE-ALL");
    int some = NewMacro("INDENT-STYLE-SOME");
    ASSERT_GE(all, 0);
    ASSERT_GE(some, 0);
    for (int i = 0; i < kCIndentParamCount; i++)
        AddMacroNumber(all, 10 + i);
    AddMacroNumber(some, 7);
    AddMacroNumber(some, 8);

    MacroCursor cursor{all, 0};
    EXPECT_EQ(b.SetCIndentStyle(cursor, nullptr), 1);
    EXPECT_EQ(std::vector<int>(CIndentParams, CIndentParams + kCIndentParamCount),
              (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));

    cursor = {some, 0};
    EXPECT_EQ(b.SetCIndentStyle(cursor, nullptr), 0) << "the third number is missing";
    EXPECT_EQ(std::vector<int>(CIndentParams, CIndentParams + kCIndentParamCount),
              (std::vector<int>{7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
}

} // namespace
