// An abbreviation bound to a macro: typing its word and a non-word character runs the macro on the
// pane of the buffer's view, and the typed character follows.

#include "config/c_commands.h"
#include "views/editor_fixture.h"

namespace {

class AbbrevMacroTest : public EditorTest {};

TEST_F(AbbrevMacroTest, TheMacroRunsAndTheCharacterFollows) {
    int insert = MakeMacro({{cmd::InsertString, "(expanded)"}});
    int failing = MakeMacro({{cmd::BlockCopy, ""}}); // fails: no block is marked
    Map->AddAbbrev(std::make_unique<EAbbrev>("mac", insert));
    Map->AddAbbrev(std::make_unique<EAbbrev>("bad", failing));
    EBuffer *b = NewBuffer("t.txt", {""});
    b->Settings.Num[bf::ExpandAbbreviations] = 1;
    OpenFrame(b);
    headless::Type("mac ");
    headless::Drain();
    EXPECT_EQ(std::string(b->RealLine(0)->Chars.get(), std::size_t(b->RealLine(0)->Count)), "mac(expanded) ");
    EXPECT_EQ(b->Cursor.Col, 14);
    // A macro that fails ends the typing: the character is not typed.
    b->MoveLineEnd();
    EXPECT_EQ(b->TypeCharacter('b') && b->TypeCharacter('a') && b->TypeCharacter('d'), 1);
    EXPECT_EQ(b->TypeCharacter(' '), 0);
    EXPECT_EQ(std::string(b->RealLine(0)->Chars.get(), std::size_t(b->RealLine(0)->Count)),
              "mac(expanded) bad");
}

} // namespace
