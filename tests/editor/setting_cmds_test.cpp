// The buffer's setting toggles, the margins at the cursor and the switch of mode or settings, run
// as commands of the buffer's view: what each changes, what the screen shows of it, and what the
// buffer keeps when another mode's settings replace its own.

#include <climits>
#include <functional>

#include "config/c_color.h"
#include "config/c_commands.h"
#include "highlight/h_c.h"
#include "views/prompt_fixture.h"

namespace {

class SettingCommandTest : public PromptTest {
  public:
    // What the pane shows after the commands so far.
    std::string TextRows() {
        headless::Update();
        return headless::Text(0) + "|" + headless::Text(1) + "|" + headless::Text(2);
    }
    std::string StatusRow() {
        headless::Update();
        return headless::Text(headless::BandOf(Pane()).Height - 1);
    }
    std::string CaretShape() {
        headless::Update();
        headless::Caret c = headless::CaretOf(Pane());
        return std::to_string(c.Start) + "-" + std::to_string(c.End);
    }
    int Num(int id) const { return B->Settings.Num[id]; }
    // The first line's text anew, with the mode's settings, the cursor at col.
    void Reset(const std::string &text, int col) {
        B->Settings = B->Mode->Flags;
        B->Settings.Num[bf::Undo] = 0;
        B->DeleteChars(0, 0, B->RealLine(0)->Count);
        B->InsertChars(0, 0, int(text.size()), text.data());
        B->MoveToReal(col, 0, 0);
    }
};

TEST_F(SettingCommandTest, EachToggleFlipsItsSettingAndBackWithWhatTheScreenShowsOfIt) {
    using Shown = std::string (SettingCommandTest::*)();
    struct Case {
        int Command;
        int Setting;
        Shown Shows; // what changes on screen; none for the settings only editing reads
    };
    const Case cases[] = {
        {cmd::ToggleAutoIndent, bf::AutoIndent, &SettingCommandTest::StatusRow},
        {cmd::ToggleInsert, bf::Insert, &SettingCommandTest::CaretShape},
        {cmd::ToggleExpandTabs, bf::ExpandTabs, &SettingCommandTest::TextRows},
        {cmd::ToggleShowTabs, bf::ShowTabs, &SettingCommandTest::TextRows},
        {cmd::ToggleUndo, bf::Undo, nullptr},
        {cmd::ToggleReadOnly, bf::ReadOnly, &SettingCommandTest::StatusRow},
        {cmd::ToggleKeepBackups, bf::KeepBackups, nullptr},
        {cmd::ToggleMatchCase, bf::MatchCase, &SettingCommandTest::StatusRow},
        {cmd::ToggleBackSpKillTab, bf::BackSpKillTab, nullptr},
        {cmd::ToggleDeleteKillTab, bf::DeleteKillTab, nullptr},
        {cmd::ToggleSpaceTabs, bf::SpaceTabs, nullptr},
        {cmd::ToggleIndentWithTabs, bf::IndentWithTabs, nullptr},
        {cmd::ToggleBackSpUnindents, bf::BackSpUnindents, nullptr},
        {cmd::ToggleTrim, bf::Trim, nullptr},
        {cmd::ToggleShowMarkers, bf::ShowMarkers, &SettingCommandTest::TextRows},
    };
    Show("/tmp/toggles.txt", {"\tx", "a b"});
    const EBufferSettings modeFlags = B->Mode->Flags;
    for (const Case &c : cases) {
        SCOPED_TRACE(CommandName(c.Command));
        // From 0, and from a configured value that is neither 0 nor 1.
        for (int start : {0, 5}) {
            B->Settings.Num[c.Setting] = start;
            B->RedrawAll();
            const std::string before = c.Shows ? (this->*c.Shows)() : "";
            ASSERT_EQ(Run(c.Command), 1);
            EXPECT_EQ(Num(c.Setting), start ? 0 : 1) << "from " << start;
            // With start 5 the screen shows the setting on before and off after; either way it changed.
            if (c.Shows) {
                EXPECT_NE((this->*c.Shows)(), before) << "from " << start;
            }
            ASSERT_EQ(Run(c.Command), 1);
            EXPECT_EQ(Num(c.Setting), start ? 1 : 0) << "from " << start;
            if (c.Shows && start == 0) {
                EXPECT_EQ((this->*c.Shows)(), before) << "toggled back";
            }
        }
        B->Settings.Num[c.Setting] = modeFlags.Num[c.Setting];
    }
    for (int id = 0; id < bf::NumberCount; id++)
        EXPECT_EQ(B->Mode->Flags.Num[id], modeFlags.Num[id]) << "the mode's setting " << id << " changed";
}

TEST_F(SettingCommandTest, ToggleMatchCaseRedrawsTheHighlightedWords) {
    // Keyword colouring, where highlighted words show, needs a colorizer.
    EColorize colorize{"T-WORDS", nullptr};
    Mode->fColorize = &colorize;
    Show("/tmp/words.c", {"abc ABC"});
    B->Highlighter = HighlightC;
    ASSERT_EQ(B->AddHilitWord("abc"), 1);
    const TAttr word = ColorOf(UiColor::PlainHilitWord);
    auto marked = [&] {
        headless::Update();
        const std::vector<TAttr> attrs = headless::Attrs(0);
        return std::string{attrs[0] == word ? 'w' : '-', attrs[4] == word ? 'w' : '-'};
    };
    EXPECT_EQ(marked(), "w-");
    ASSERT_EQ(Run(cmd::ToggleMatchCase), 1);
    EXPECT_EQ(marked(), "ww");
    ASSERT_EQ(Run(cmd::ToggleMatchCase), 1);
    EXPECT_EQ(marked(), "w-");
    Mode->fColorize = nullptr;
}

TEST_F(SettingCommandTest, ToggleWordWrapCyclesThroughItsThreeValues) {
    struct Case {
        int Start;
        std::vector<int> Next; // after each toggle
    };
    const Case cases[] = {
        {0, {1, 2, 0}}, {2, {0}}, {5, {0}}, {4, {2}}, {-1, {0, 1}}, {INT_MAX, {2, 0}},
    };
    Show("/tmp/wrap.txt", {"text"});
    for (const Case &c : cases) {
        B->Settings.Num[bf::WordWrap] = c.Start;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.Next.size(); i++) {
            EXPECT_EQ(Run(cmd::ToggleWordWrap), 1);
            got.push_back(Num(bf::WordWrap));
        }
        EXPECT_EQ(got, c.Next) << "from " << c.Start;
    }
    B->Settings.Num[bf::WordWrap] = 1;
    EXPECT_NE(StatusRow().find("IACSw"), std::string::npos) << StatusRow();
}

// What editing does after a toggle: one command on "a|bc", then the text and cursor.
TEST_F(SettingCommandTest, EditingFollowsTheToggledSetting) {
    struct Case {
        int Toggle;
        int Edit;
        std::vector<PromptTest::Arg> Args;
        int Result;
        std::string Text;
        std::string Message;
    };
    const Case cases[] = {
        {cmd::ToggleInsert, cmd::TypeChar, {int('X')}, 1, "aXc", ""},
        {cmd::ToggleReadOnly, cmd::TypeChar, {int('X')}, 0, "abc", "File is read-only."},
        {cmd::ToggleSpaceTabs, cmd::InsertTab, {}, 1, "a\tbc", ""},
        {cmd::ToggleTrim, cmd::InsertSpace, {}, 1, "a bc", ""},
    };
    Show("/tmp/edit.txt", {"abc"});
    for (const Case &c : cases) {
        SCOPED_TRACE(CommandName(c.Toggle));
        Reset("abc", 1);
        ASSERT_EQ(Run(c.Toggle), 1);
        EXPECT_EQ(Run(c.Edit, c.Args), c.Result);
        EXPECT_EQ(Lines(), c.Text);
        EXPECT_EQ(Msg(), c.Message);
    }
    // Trim on: a blank typed at the end of the line goes at once.
    Reset("abc", 3);
    ASSERT_EQ(Run(cmd::ToggleTrim), 1);
    EXPECT_EQ(Run(cmd::InsertSpace), 1);
    EXPECT_EQ(Lines(), "abc");
}

TEST_F(SettingCommandTest, ToggleUndoLeavesNothingToUndoBeforeIt) {
    Show("/tmp/undo.txt", {"one", "two", "three", "four"});
    B->Settings.Num[bf::Undo] = 1;
    ASSERT_EQ(Run(cmd::KillLine), 1);
    ASSERT_EQ(Run(cmd::ToggleUndo), 1);
    EXPECT_EQ(B->US.Num, 0) << "switched off, the history goes";
    ASSERT_EQ(Run(cmd::KillLine), 1); // not recorded
    ASSERT_EQ(Run(cmd::ToggleUndo), 1);
    EXPECT_EQ(Num(bf::Undo), 1);
    ASSERT_EQ(Run(cmd::KillLine), 1);
    EXPECT_EQ(Lines(), "four");
    EXPECT_EQ(Run(cmd::Undo), 1);
    EXPECT_EQ(Lines(), "three\nfour");
    EXPECT_EQ(Run(cmd::Undo), 0) << "nothing from before the toggles";
    EXPECT_EQ(Lines(), "three\nfour");
}

TEST_F(SettingCommandTest, MarginsComeFromTheCursorColumn) {
    struct Case {
        int Command;
        int Col;
        int Setting;
        std::string Message;
    };
    const Case cases[] = {
        {cmd::SetRightMargin, 71, bf::RightMargin, "RightMargin set to 72."},
        {cmd::SetLeftMargin, 0, bf::LeftMargin, "LeftMargin set to 1."},
        {cmd::SetLeftMargin, 4, bf::LeftMargin, "LeftMargin set to 5."},
        {cmd::SetRightMargin, 20, bf::RightMargin, "RightMargin set to 21."},
    };
    Show("/tmp/margins.txt", {"one two three four five six seven eight nine ten", ""});
    for (const Case &c : cases) {
        B->MoveTo(c.Col, 1, 0);
        EXPECT_EQ(Run(c.Command), 1);
        EXPECT_EQ(Num(c.Setting), c.Col);
        EXPECT_EQ(Msg(), c.Message);
    }
    // The paragraph re-flows between the margins just set.
    B->MoveTo(0, 0, 0);
    ASSERT_EQ(Run(cmd::WrapPara), 1);
    EXPECT_EQ(Lines(), "one two three four\n    five six seven\n    eight nine ten\n");
}

// Another mode, or its settings, for the buffer; the test's mode list is put back afterwards.
class ModeSwitchTest : public SettingCommandTest {
  protected:
    ModeSwitchTest() : Other(nullptr, Map.get(), "T-OTHER") {
        Show("/tmp/switch.txt", {"\tx", "a b"});
        Saved = Modes;
        Other.next = nullptr;
        Mode->next = &Other;
        Modes = Mode.get();
    }
    ~ModeSwitchTest() override {
        Modes = Saved;
        Mode->next = nullptr;
    }
    EMode Other;

  private:
    EMode *Saved = nullptr;
};

TEST_F(ModeSwitchTest, OtherSettingsRedrawTheTextInTheirLayoutAndKeepTheMode) {
    Other.Flags.SetNumber(bf::TabSize, 3);
    B->Highlighter = HighlighterOf(Mode.get());
    EEventMap *keys = B->KeyMap();
    EXPECT_EQ(TextRows(), "        x|a b|");
    EXPECT_EQ(Run(cmd::ChangeFlags, {std::string("T-OTHER")}), 1);
    EXPECT_EQ(TextRows(), "   x|a b|");
    EXPECT_EQ(B->Mode, Mode.get());
    EXPECT_EQ(B->KeyMap(), keys);
    EXPECT_EQ(B->Highlighter, HighlighterOf(Mode.get()));
}

TEST_F(ModeSwitchTest, AZeroTabSizeOfAModeBecomesOne) {
    Other.Flags.Num[bf::TabSize] = 0;
    EXPECT_EQ(Run(cmd::ChangeMode, {std::string("T-OTHER")}), 1);
    EXPECT_EQ(Num(bf::TabSize), 1);
    EXPECT_EQ(TextRows(), " x|a b|");
}

// A read-only buffer (a write-protected or partly read file) stays read-only whatever the new
// settings say, until the user toggles it.
TEST_F(ModeSwitchTest, AReadOnlyBufferStaysReadOnly) {
    for (int command : {cmd::ChangeFlags, cmd::ChangeMode}) {
        SCOPED_TRACE(CommandName(command));
        B->Settings.Num[bf::ReadOnly] = 1;
        EXPECT_EQ(Run(command, {std::string("T-OTHER")}), 1);
        EXPECT_EQ(Num(bf::ReadOnly), 1);
        EXPECT_EQ(Run(cmd::TypeChar, {int('X')}), 0);
        EXPECT_EQ(Lines(), "\tx\na b");
    }
    EXPECT_EQ(Run(cmd::ToggleReadOnly), 1);
    EXPECT_EQ(Run(cmd::TypeChar, {int('X')}), 1);
    EXPECT_EQ(Other.Flags.Num[bf::ReadOnly], 0);
}

// The line ends found in the file stay when the new settings would detect them too; settings that
// name their own line ends give those.
TEST_F(ModeSwitchTest, LineEndsFoundInTheFileStayWhenTheNewSettingsDetectThemToo) {
    struct Case {
        int Detect; // DetectLineEnds of the other mode
        int WriteCR, Strip;
    };
    const Case cases[] = {{1, 1, 13}, {0, 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE("detect " + std::to_string(c.Detect));
        // Loaded from a file with CR LF line ends.
        B->Settings.Num[bf::DetectLineEnds] = 1;
        B->Settings.Num[bf::WriteCR] = 1;
        B->Settings.Num[bf::StripTrailingChar] = 13;
        Other.Flags.Num[bf::DetectLineEnds] = c.Detect;
        Other.Flags.Num[bf::WriteCR] = 0;
        Other.Flags.Num[bf::StripTrailingChar] = -1;
        EXPECT_EQ(Run(cmd::ChangeMode, {std::string("T-OTHER")}), 1);
        EXPECT_EQ(Num(bf::WriteCR), c.WriteCR);
        EXPECT_EQ(Num(bf::StripTrailingChar), c.Strip);
        EXPECT_EQ(Num(bf::WriteLF), 1);
    }
}

TEST_F(ModeSwitchTest, SettingsWithoutUndoDropTheHistory) {
    B->Settings.Num[bf::Undo] = 1;
    ASSERT_EQ(Run(cmd::KillLine), 1);
    Other.Flags.Num[bf::Undo] = 0;
    EXPECT_EQ(Run(cmd::ChangeFlags, {std::string("T-OTHER")}), 1);
    EXPECT_EQ(B->US.Num, 0);
    Other.Flags.Num[bf::Undo] = 1;
    EXPECT_EQ(Run(cmd::ChangeFlags, {std::string("T-OTHER")}), 1);
    EXPECT_EQ(Run(cmd::Undo), 0);
    EXPECT_EQ(Lines(), "a b");
}

} // namespace
