/*
 * Saves the C and REXX indent parameters when a test is built and copies them back in the
 * destructor, so a changed parameter never reaches later tests. Make builds a buffer from
 * cursor-marked text with highlighting, carried state and auto-indent on.
 */
#include "indent_fixture.h"

#include "config/c_globals.h"

IndentTest::IndentTest(SyntaxProc highlighter, int indenterId, std::initializer_list<const char *> keywords)
    : Highlighter(highlighter), IndenterId(indenterId),
      SavedC(CIndentParams, CIndentParams + kCIndentParamCount),
      SavedRexx(RexxIndentParams, RexxIndentParams + 2) {
    Mode.fColorize = &Colorize;
    for (const char *w : keywords)
        EXPECT_EQ(AddKeyword(Colorize.keywords, 0x0F, w), 1) << w;
}

IndentTest::~IndentTest() {
    std::copy(SavedC.begin(), SavedC.end(), CIndentParams);
    std::copy(SavedRexx.begin(), SavedRexx.end(), RexxIndentParams);
}

EBuffer &IndentTest::Make(const std::string &textWithCursor) {
    B = MakeWithCursor(&Ring, textWithCursor);
    B->Mode = &Mode;
    B->Highlighter = Highlighter;
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::AutoIndent] = 1;
    B->Settings.Num[bf::IndenterId] = IndenterId;
    B->MarkHilitDirty(0);
    return *B;
}
