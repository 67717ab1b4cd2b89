// Macros with repeat counts, ignored failures and failing items; menu codes; the order of the
// command chain: application, pane top, view, model.

#include "config/c_commands.h"
#include "views/editor_fixture.h"
#include "views/i_key.h"

namespace {

using Log = std::vector<std::string>;

class AppMacroTest : public EditorTest {
  protected:
    // The one model is shown in the only frame, and Calls is cleared so each test logs only its
    // own entries.
    AppMacroTest() {
        model = NewLogModel("m");
        OpenFrame(model);
        Calls.clear();
    }
    // Appends a command item as the configuration reader would, repeat 0 included.
    void Item(int macro, int command, int repeat, int ignoreFailure) {
        // Fills the item directly, so that repeat values such as 0 are stored exactly as given.
        MacroItem item;
        item.value = command;
        item.repeat = short(repeat);
        item.ignoreFailure = short(ignoreFailure);
        Macros[macro].Items.push_back(item);
    }
    LogModel *model = nullptr;
};

TEST_F(AppMacroTest, RepeatCountsIgnoredFailuresAndFailingItems) {
    struct Step {
        int command, repeat, ignore;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        int result;
        Log calls;
    };
    const int F = LogModel::kFailing;
    // The model is prepared once per run, before any item. Repeat 0 and Nop run nothing; a failure
    // stops the remaining repeats and items. An ignored failure runs both repeats and goes on;
    // Fail returns 0 without reaching the model.
    const Case cases[] = {
        {"repeat 3", {{40, 3, 0}}, 1, {"m prepare", "m 40", "m 40", "m 40"}},
        {"repeat 0 runs nothing", {{40, 0, 0}, {41, 1, 0}}, 1, {"m prepare", "m 41"}},
        {"Nop is skipped", {{cmd::Nop, 2, 0}, {41, 1, 0}}, 1, {"m prepare", "m 41"}},
        {"a failure stops", {{F, 1, 0}, {41, 1, 0}}, 0, {"m prepare", "m 99"}},
        {"a failure stops the repeats", {{F, 3, 0}}, 0, {"m prepare", "m 99"}},
        {"an ignored failure goes on", {{F, 2, 1}, {41, 1, 0}}, 1, {"m prepare", "m 99", "m 99", "m 41"}},
        {"Fail fails before the chain", {{cmd::Fail, 1, 0}, {41, 1, 0}}, 0, {"m prepare"}},
    };
    for (const Case &c : cases) {
        int m = NewMacro(nullptr);
        for (const Step &s : c.steps)
            Item(m, s.command, s.repeat, s.ignore);
        Calls.clear();
        EXPECT_EQ(app.RunMacro(Pane(), m), c.result) << c.what;
        EXPECT_EQ(Calls, c.calls) << c.what;
    }
    EXPECT_EQ(app.RunMacro(Pane(), -1), 0) << "no macro";
}

TEST_F(AppMacroTest, EveryRepetitionReadsTheSameArguments) {
    int m = NewMacro(nullptr);
    AddMacroCommand(m, 40, 2, 0);
    AddMacroString(m, "arg");
    AddMacroCommand(m, 41, 1, 0);
    // The string after a repeated item is read again from the same place on every repetition, and
    // the next item starts after it.
    EXPECT_EQ(app.RunMacro(Pane(), m), 1);
    EXPECT_EQ(Calls, (Log{"m prepare", "m 40 'arg'", "m 40 'arg'", "m 41"}));
}

TEST_F(AppMacroTest, AMacroItemRunsTheOtherMacro) {
    int inner = MakeMacro({{42, ""}});
    int outer = NewMacro(nullptr);
    AddMacroCommand(outer, inner | kCommandMacroBit, 2, 0);
    EXPECT_EQ(app.RunMacro(Pane(), outer), 1);
    // Each run of the inner macro prepares the model again: one prepare for the outer run, then
    // prepare and 42 twice.
    EXPECT_EQ(Calls, (Log{"m prepare", "m prepare", "m 42", "m prepare", "m 42"}));
}

TEST_F(AppMacroTest, ARecursiveMacroFailsAtABoundedDepth) {
    int m = NewMacro("Loop");
    AddMacroCommand(m, 43, 1, 0);
    // The item calls its own macro, so each level logs 43 once, and the count equals the depth
    // limit. Ignoring the failure does not let it run past that limit.
    AddMacroCommand(m, m | kCommandMacroBit, 1, 1); // ignoring the failure does not keep it going
    EXPECT_EQ(app.RunMacro(Pane(), m), 0);
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "m 43"), MacroRunner::kMaxMacroDepth);
    EXPECT_EQ(Message(ActiveView), MacroRunner::kTooDeepMessage);
}

TEST_F(AppMacroTest, MenuCodes) {
    int first = MakeMacro({{44, ""}});
    // The first macro has to be number 0, so that kMenuMacroBase on its own picks it.
    ASSERT_EQ(first, 0);
    struct Case {
        int code;
        Log calls;
    };
    // A command code with no macro behind it reads no arguments, so the model logs "(menu)".
    // Adding the macro bit to the command base runs that macro, with its own prepare.
    const Case cases[] = {
        {kMenuMacroBase, {"m prepare", "m 44"}}, // macro 0
        {kMenuCommandBase, {"m prepare"}},       // macro 0x4000, which does not exist: no command 0 runs
        {kMenuCommandBase + 1, {"m prepare"}},   // Fail
        {kMenuCommandBase + 45, {"m prepare", "m 45 (menu)"}}, // a command without arguments
        {kMenuCommandBase + (kCommandMacroBit | first), {"m prepare", "m prepare", "m 44"}},
    };
    for (const Case &c : cases) {
        Calls.clear();
        headless::Command(c.code);
        headless::Drain();
        EXPECT_EQ(Calls, c.calls) << "code 0x" << std::hex << c.code;
    }
}

TEST_F(AppMacroTest, CommandChainOrder) {
    MacroCursor none;
    struct Case {
        int command;
        int result;
        Log calls;
    };
    const Case cases[] = {
        {cmd::WinNext, 1, {}},                  // the application's
        {cmd::WinRefresh, 1, {}},               // the application's
        {cmd::FileNext, 1, {}},                 // the view's
        {cmd::ViewMessages, 0, {}},             // the view's: no messages list
        {46, 1, {"m 46 (menu)"}},               // the model's
        {cmd::FrameClose, 1, {"m 285 (menu)"}}, // no level above the model takes it
    };
    for (const Case &c : cases) {
        Calls.clear();
        EXPECT_EQ(app.RunCommand(Pane(), c.command, none), c.result) << CommandName(c.command);
        EXPECT_EQ(Calls, c.calls) << CommandName(c.command);
    }
}

TEST_F(AppMacroTest, APromptOnTopTakesNoCommands) {
    MacroCursor none;
    // The queued check runs while the prompt that PromptKey opens is on top, and the pressed x
    // then answers it.
    headless::Then([&] {
        EXPECT_EQ(app.RunCommand(Pane(), cmd::FileClose, none), 0) << "not the application's under a prompt";
        EXPECT_EQ(app.RunCommand(Pane(), 46, none), 0) << "the prompt takes no command";
        EXPECT_EQ(app.RunCommand(Pane(), cmd::WinRefresh, none), 1);
        EXPECT_TRUE(Calls.empty());
        EXPECT_EQ(ActiveModel, model) << "nothing was closed";
    });
    headless::Press("x");
    Pane()->PromptKey("key");
}

TEST_F(AppMacroTest, AMacroStopsWhenItsPaneIsGone) {
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    GxView *lower = Pane();
    int m = MakeMacro({{cmd::WinClose, ""}, {47, ""}});
    // WinClose removes the pane the macro runs in, so the macro returns 0 and command 47 never
    // reaches the model.
    EXPECT_EQ(app.RunMacro(lower, m), 0) << "the rest of the macro had no pane to run in";
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "m 47"), 0);
    EXPECT_FALSE(PaneExists(lower));
}

} // namespace
