// Views: switching models, the message line, the lists and directories a view opens, compiling,
// and the view commands that report through messages and boxes.

#include <algorithm>
#include <filesystem>

#include "config/c_commands.h"
#include "config/c_config.h"
#include "config/c_globals.h"
#include "views/e_cmdline.h"
#include "views/editor_fixture.h"
#include "views/o_buflist.h"
#include "views/o_directory.h"
#include "views/o_messages.h"
#include "views/o_modemap.h"

namespace {

// The models are made as c, b, then a, and the frame opens on a. Calls is cleared so each test
// sees only the calls it makes itself.
class ViewTest : public EditorTest {
  protected:
    ViewTest() {
        c = NewLogModel("c");
        b = NewLogModel("b");
        a = NewLogModel("a"); // the ring from a: a b c
        OpenFrame(a);
        view = ActiveView;
        Calls.clear();
    }
    // Resets the globals the view commands change, so later tests start from the defaults.
    ~ViewTest() override {
        FrontEndCaps = 0;
        ConfigSourcePath.clear();
        ConfigFile.clear();
        LastCompileCommand[0] = 0;
    }

    // Runs one view command as a menu pick would, with an optional string argument.
    int Run(int command, const std::string &arg = "") {
        // With no argument, the command runs directly with an empty macro cursor. Otherwise it is
        // wrapped in a one-step macro that carries the string, so an empty string can never be
        // passed as an argument.
        if (arg.empty()) {
            MacroCursor none;
            return app.RunCommand(Pane(), command, none);
        }
        return app.RunMacro(Pane(), MakeMacro({{command, arg}}));
    }
    // The cast assumes the view shows one of the fixture's log models.
    std::string Shown() { return view->Model ? static_cast<LogModel *>(view->Model)->Name : "none"; }

    LogModel *a = nullptr, *b = nullptr, *c = nullptr;
    EView *view = nullptr;
};

TEST_F(ViewTest, SwitchingBetweenModels) {
    struct Case {
        int command;
        std::string arg;
        int result;
        const char *shown;
    };
    // Model numbers keep growing over the tests of one process: a number no model has is above them.
    const std::string none = std::to_string(std::max({a->ModelNo, b->ModelNo, c->ModelNo}) + 1);
    const Case cases[] = {
        {cmd::FileNext, "", 1, "b"},   {cmd::FileNext, "", 1, "c"},
        {cmd::FilePrev, "", 1, "b"},   {cmd::SwitchTo, std::to_string(a->ModelNo), 1, "a"},
        {cmd::SwitchTo, none, 0, "a"}, {cmd::SwitchTo, "99999999999999", 0, "a"},
    };
    // Each step also checks that ActiveModel follows the view's model.
    for (const Case &k : cases) {
        EXPECT_EQ(Run(k.command, k.arg), k.result) << CommandName(k.command) << " " << k.arg;
        EXPECT_EQ(Shown(), k.shown) << CommandName(k.command) << " " << k.arg;
        EXPECT_EQ(ActiveModel, view->Model);
    }
}

TEST_F(ViewTest, FileLastBringsTheNextModelNextToTheShownOne) {
    ASSERT_EQ(Run(cmd::FileLast), 1);
    EXPECT_EQ(Shown(), "b");
    EXPECT_EQ(b->Next, a) << "b went in just before a";
}

// Showing the model that is already shown must not replace the port.
TEST_F(ViewTest, ShowingTheModelAlreadyShownKeepsItsPort) {
    EViewPort *port = view->Port;
    view->ShowModel(a);
    EXPECT_EQ(view->Port, port);
}

TEST_F(ViewTest, ClosingTheOnlyModelLeavesItsViewsWithout) {
    // Deleting b and c leaves a as the only model, and the split gives it two views.
    delete b;
    delete c;
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    // A "%s" in the name would be expanded if the name were used as a format.
    a->Name = "100%s.txt";
    view->CloseModel(a);
    EXPECT_STREQ(MsgBuffer, "Closing 100%s.txt.") << "a name is data, never a format";
    EXPECT_EQ(ActiveModel, nullptr);
    EXPECT_EQ(view->Model, nullptr);
    EXPECT_EQ(view->Next->Model, nullptr);
    EXPECT_EQ(Run(cmd::FileNext), 0) << "a view without a model fails its commands";
}

TEST_F(ViewTest, TheMessageLineIsThePanesLastRow) {
    view->Msg(1, "Hello %d", 42);
    // The check runs after the queued events are drained, and reads the pane's last row, index -1.
    headless::Then([] { EXPECT_EQ(headless::Text(-1), "Hello 42"); });
    headless::Drain();
    EXPECT_EQ(Message(view), "Hello 42");
    view->ShowMessage("");
    // Showing an empty message clears CurMsg to null.
    EXPECT_EQ(view->CurMsg, nullptr);
}

TEST_F(ViewTest, TheFocusMakesAPaneActive) {
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    EView *lower = ActiveView;
    lower->ShowModel(b);
    ASSERT_NE(lower, view);
    // Two presses should move the focus to the upper view and then back to the lower one.
    headless::Press("F12");
    headless::Drain();
    EXPECT_EQ(ActiveView, view);
    headless::Press("F12");
    headless::Drain();
    EXPECT_EQ(ActiveView, lower);
}

// The first call makes the list; later calls reuse it and select row 1. Closing it clears
// TheBufferView, so the next call makes a new list.
TEST_F(ViewTest, ViewBuffersMakesTheListOnceAndSelectsItsSecondRowLater) {
    EXPECT_EQ(Run(cmd::ViewBuffers), 1);
    ASSERT_NE(TheBufferView, nullptr);
    EXPECT_EQ(view->Model, TheBufferView);
    BufferView *list = TheBufferView;
    EXPECT_EQ(Run(cmd::FileNext), 1);
    EXPECT_EQ(Run(cmd::ViewBuffers), 1);
    EXPECT_EQ(TheBufferView, list);
    EXPECT_EQ(list->Row, 1);
    view->CloseModel(list);
    EXPECT_EQ(TheBufferView, nullptr) << "a closed list is not found again";
    EXPECT_EQ(Run(cmd::ViewBuffers), 1);
    EXPECT_NE(TheBufferView, nullptr);
}

TEST_F(ViewTest, OpenDirReusesTheModelOfTheSamePath) {
    std::string tmp = testing::TempDir();
    ASSERT_EQ(Run(cmd::DirOpen, tmp), 1);
    EModel *dir = view->Model;
    ASSERT_EQ(dir->ContextId(), 2);
    EXPECT_EQ(Run(cmd::FileNext), 1);
    // A path with "/./" and a trailing slash must resolve to the model already open.
    EXPECT_EQ(Run(cmd::DirOpen, tmp + "/./"), 1);
    EXPECT_EQ(view->Model, dir);
    EXPECT_EQ(Run(cmd::DirOpen, "/"), 1);
    EXPECT_NE(view->Model, dir);
}

TEST_F(ViewTest, ADroppedDirectoryOpensADirectoryView) {
    std::string tmp = testing::TempDir();
    // A dropped directory must open the same kind of model as DirOpen, judged by its context id.
    headless::Command(EventCmdDroppedFile, 0, tmp.data());
    headless::Drain();
    ASSERT_NE(view->Model, nullptr);
    EXPECT_EQ(view->Model->ContextId(), 2);
}

TEST_F(ViewTest, CompileRunsOnceAtATime) {
    ASSERT_EQ(Run(cmd::RunCompiler, "cc x.c"), 1);
    ASSERT_NE(CompilerMsgs, nullptr);
    EXPECT_EQ(view->Model, CompilerMsgs);
    EXPECT_EQ(CompilerMsgs->Command, "cc x.c");
    // Setting Running by hand stands for a compile still in progress.
    CompilerMsgs->Running = 1;
    EXPECT_EQ(Run(cmd::RunCompiler, "cc y.c"), 0);
    EXPECT_EQ(Message(view), "Already running...");
    EXPECT_EQ(CompilerMsgs->Command, "cc x.c") << "nothing new was started";
    // ClearMessages refuses while the compile runs and succeeds once Running is back to 0.
    EXPECT_EQ(Run(cmd::ClearMessages), 0);
    EXPECT_EQ(Message(view), "Running...");
    CompilerMsgs->Running = 0;
    EXPECT_EQ(Run(cmd::ClearMessages), 1);
}

TEST_F(ViewTest, ThePromptOfCompileEditsTheRememberedCommand) {
    // The input is queued before Run, and the prompt consumes it. Pressing End drops the
    // selection, so the typed text is appended to the remembered "make".
    headless::Press("End"); // the seed starts selected
    headless::Type(" all\n");
    EXPECT_EQ(Run(cmd::Compile), 1);
    ASSERT_NE(CompilerMsgs, nullptr);
    EXPECT_EQ(CompilerMsgs->Command, "make all");
    EXPECT_STREQ(LastCompileCommand, "make all");
    headless::PipeEnd(0, 0); // the first run ends before the next one may start
    headless::Drain();
    headless::Type("\n");
    // Here the argument replaces the seed and Enter accepts it, yet the remembered command stays
    // "make all".
    EXPECT_EQ(Run(cmd::Compile, "gcc"), 1) << "an argument only seeds the prompt";
    EXPECT_EQ(CompilerMsgs->Command, "gcc");
    EXPECT_STREQ(LastCompileCommand, "make all");
}

TEST_F(ViewTest, ConfigRecompileQuotesItsPaths) {
    // Without a source path there is nothing to recompile, so the command fails.
    EXPECT_EQ(Run(cmd::ConfigRecompile), 0);
    EXPECT_EQ(Message(view), "Cannot recompile (must use external configuration).");
    ConfigSourcePath = "my conf.src";
    ConfigFile = "it's.cnf";
    EXPECT_EQ(Run(cmd::ConfigRecompile), 1);
    ASSERT_NE(CompilerMsgs, nullptr);
    // Each path is shell-quoted, which keeps the space and the apostrophe intact.
    EXPECT_EQ(CompilerMsgs->Command, "zore 'my conf.src' 'it'\\''s.cnf'");
}

TEST_F(ViewTest, CommandsThatReportByMessage) {
    struct Case {
        int command;
        std::string arg;
        int result;
        std::string message;
    };
    // The clipboard toggle cases depend on the starting state, which is restored at the end.
    int was = SysClipboard;
    const Case cases[] = {
        {cmd::ToggleSysClipboard, "", 1, was ? "SysClipboard is now OFF." : "SysClipboard is now ON."},
        {cmd::ToggleSysClipboard, "", 1, was ? "SysClipboard is now ON." : "SysClipboard is now OFF."},
        {cmd::GotoGlobalBookmark, "%n", 0, "Error locating global bookmark %n."},
        {cmd::RemoveGlobalBookmark, "x", 0, "Error removing global bookmark x."},
        {cmd::PopGlobalBookmark, "", 0, "Bookmark stack empty."},
        {cmd::TagLoad, "/no/such/dir/tags", 0, "Tag file '/no/such/dir/tags' not found."},
    };
    for (const Case &k : cases) {
        // The message is cleared first, so a stale message cannot pass a case. "%n" checks that
        // the argument is printed as data.
        view->ShowMessage(nullptr);
        EXPECT_EQ(Run(k.command, k.arg), k.result) << CommandName(k.command);
        EXPECT_EQ(Message(view), k.message) << CommandName(k.command);
    }
    SysClipboard = was;
}

TEST_F(ViewTest, ShowKeyNamesTheKey) {
    headless::Press("C+K");
    EXPECT_EQ(Run(cmd::ShowKey), 1);
    char expected[64];
    // The expected text holds the key's name and its code in uppercase hex, padded to 8
    // characters.
    std::snprintf(expected, sizeof expected, "Key: 'C+K' - '%8X'", headless::KeyCode("C+K"));
    EXPECT_EQ(Message(view), expected);
}

TEST_F(ViewTest, BoxesOfTheViewCommands) {
    // Choice boxes make these commands report in dialogs, and each dialog is given its answer in
    // advance.
    FrontEndCaps = kCapChoiceBox;
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::ShowVersion), 1);
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FileOpenInMode, "NOMODE"), 0);
    ASSERT_EQ(headless::DialogCalls().size(), 2u);
    EXPECT_EQ(headless::DialogCalls()[0].Title, "About");
    EXPECT_EQ(headless::DialogCalls()[1].Title, "Error");
    EXPECT_EQ(headless::DialogCalls()[1].Message, "Invalid mode 'NOMODE'");
    EXPECT_EQ(headless::DialogCalls()[1].Buttons, (std::vector<std::string>{"O&K"}));
    EXPECT_EQ(headless::DialogCalls()[1].Flags, 4);
}

TEST_F(ViewTest, ListsMadeOnceAreShownFirst) {
    EXPECT_EQ(Run(cmd::ViewModeMap), 1);
    ASSERT_NE(TheEventMapView, nullptr);
    EXPECT_EQ(TheEventMapView->EMap, Map.get());
    EXPECT_EQ(view->Model, TheEventMapView);
    // The event-map list is shown, not a text buffer, so ListRoutines fails.
    EXPECT_EQ(Run(cmd::ViewMessages), 0) << "no messages list yet";
    EXPECT_EQ(Run(cmd::ListRoutines), 0) << "not a text buffer";
}

} // namespace

namespace {

class FrameTest : public EditorTest {};

TEST_F(FrameTest, TitleAndMenuFollowTheModelAndItsEventMap) {
    EBuffer *b = NewBuffer("/src/b.c", {"b"});
    EBuffer *a = NewBuffer("/src/a.c", {"a"});
    OpenFrame(a);
    auto *frame = dynamic_cast<EFrame *>(frames);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(headless::Title(), "/src/a.c");
    EXPECT_EQ(headless::ShortTitle(), "a.c");
    EXPECT_EQ(frame->TitleModel, a);
    // No event map names a main menu, so the default "Main" is used.
    EXPECT_EQ(frames->Menu, "Main") << "no map names a main menu";
    Parent->SetMenu(0, "TMain");
    // Once MenuMap is cleared, Update takes the main menu from the nearest parent.
    frame->MenuMap = nullptr;
    frames->Update();
    EXPECT_EQ(frames->Menu, "TMain") << "the nearest parent's main menu";

    // A title set by hand lasts until the shown model changes.
    frames->SetTitle("kept", "kept");
    frames->Update();
    EXPECT_EQ(headless::Title(), "kept") << "the title is fetched again only when the model changes";
    ActiveView->ShowModel(b);
    frames->Update();
    EXPECT_EQ(headless::Title(), "/src/b.c");

    ActiveView->CloseModel(b);
    // Closing the model clears TitleModel, so no pointer to a freed model is kept.
    EXPECT_EQ(frame->TitleModel, nullptr) << "a closed model's address is not kept";
}

// A split, another file in the lower view, then back to the upper one as F4 or a click does: the
// model of the view with the focus is the current one, and the title names it.
TEST_F(FrameTest, TheViewTakingTheFocusMakesItsModelCurrent) {
    EBuffer *b = NewBuffer("/src/b.c", {"b"});
    EBuffer *a = NewBuffer("/src/a.c", {"a"});
    OpenFrame(a);
    EView *upper = ActiveView;
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    ActiveView->ShowModel(b);
    frames->Update();
    EXPECT_EQ(headless::Title(), "/src/b.c");
    MacroCursor none;
    // WinNext moves the focus to the upper view, and ActiveModel must follow it to a.
    ASSERT_EQ(app.RunCommand(Pane(), cmd::WinNext, none), 1);
    ASSERT_EQ(ActiveView, upper);
    EXPECT_EQ(ActiveModel, a);
    frames->Update();
    EXPECT_EQ(headless::Title(), "/src/a.c");
    // Selecting the next view brings the lower view's model b back as the current one.
    frames->SelectNextView(0);
    EXPECT_EQ(ActiveModel, b);
    frames->Update();
    EXPECT_EQ(headless::Title(), "/src/b.c");
}

} // namespace
