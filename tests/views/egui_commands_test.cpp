// The application's own commands on panes, frames, menus, programs and files, with a buffer in the
// first pane: what each does to the frames, the views and the models, and what it returns.

#include <cstdlib>
#include <string>
#include <vector>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "temp_dir.h"
#include "views/e_cmdline.h"
#include "views/o_messages.h"
#include "views/prompt_fixture.h"
#include "views/s_files.h"

namespace {

// Each test starts from a buffer B for a file with a single quote in its name, in a fresh
// temporary directory, shown in the first pane. doLoop starts at 1, so a case can check whether a
// command ended the main loop by clearing it.
class AppCommandTest : public PromptTest {
  protected:
    void SetUp() override {
        // Every file name below is built from this directory, so an empty path has to stop the
        // test before any file is shown.
        ASSERT_FALSE(Dir.Path.empty());
        Show(Dir.File("it's.c"), {"int x;"});
        app.doLoop = 1;
    }
    // Several cases turn CloseToDirectory off, and restoring 1 keeps that global from reaching the
    // next test.
    ~AppCommandTest() override { CloseToDirectory = 1; }

    // The command through the application, as a macro item with the arguments after it runs.
    int App(int command, const std::vector<Arg> &args = {}) {
        // Every call gets a new macro: the command item first, then each argument appended by the
        // alternative the variant holds (number, string, view variable id or concatenation
        // marker), in order.
        int m = NewMacro(nullptr);
        AddMacroCommand(m, command, 1, 0);
        for (const Arg &a : args) {
            if (auto *n = std::get_if<int>(&a)) AddMacroNumber(m, *n);
            if (auto *s = std::get_if<std::string>(&a)) AddMacroString(m, *s);
            if (auto *v = std::get_if<Var>(&a)) AddMacroVariable(m, v->Id);
            if (std::holds_alternative<Concat>(a)) AddMacroConcat(m);
        }
        // Index 1 is just past the command item, which is where the command starts reading its
        // arguments.
        MacroCursor cursor{m, 1};
        return app.RunCommand(Pane(), command, cursor);
    }

    // The heights of the panes of the current frame, from the top.
    static std::vector<int> Heights() {
        std::vector<int> h;
        // The panes form a ring linked by Next, so the walk starts at Top and stops when it comes
        // back; do-while still gives one height for a single pane.
        GView *v = frames->Top;
        do {
            h.push_back(headless::BandOf(v).Height);
            v = v->Next;
        } while (v != frames->Top);
        return h;
    }
    static int ActiveIndex() {
        // Counts the steps from Top to the focused pane; Active must be in the ring, or the loop
        // never ends.
        int i = 0;
        for (GView *v = frames->Top; v != frames->Active; v = v->Next)
            i++;
        return i;
    }
    static std::string Joined(const std::vector<int> &v) {
        // For example {12, 13} becomes "12 13"; an empty vector gives "".
        std::string s;
        for (int n : v)
            s += (s.empty() ? "" : " ") + std::to_string(n);
        return s;
    }

    TempDir Dir;
};

// The steps share one frame, each starting from the state the one before left, so their order
// matters. The heights always add up to 25: 12+13 after the split, 8+17 after resizing by -4,
// 4+4+17 after the second split, and 25 once zoom leaves one pane.
TEST_F(AppCommandTest, PaneCommands) {
    struct Step {
        const char *what;
        int command;
        std::vector<Arg> args;
        int result;
        std::string heights; // of the panes from the top, after the step
        int active;          // index of the pane with the focus
    } steps[] = {
        {"split: the new pane takes the lower half and the focus", cmd::WinHSplit, {}, 1, "12 13", 1},
        {"previous pane", cmd::WinPrev, {}, 1, "12 13", 0},
        {"resize by a number", cmd::WinResize, {-4}, 1, "8 17", 0},
        {"resize without a number fails", cmd::WinResize, {}, 0, "8 17", 0},
        {"a pane of 8 rows splits", cmd::WinHSplit, {}, 1, "4 4 17", 1},
        {"a pane of 4 rows does not", cmd::WinHSplit, {}, 0, "4 4 17", 1},
        {"next pane", cmd::WinNext, {}, 1, "4 4 17", 2},
        {"the last pane cannot grow", cmd::WinResize, {2}, 0, "4 4 17", 2},
        {"next wraps to the first", cmd::WinNext, {}, 1, "4 4 17", 0},
        {"zoom: the one pane left fills the frame", cmd::WinZoom, {}, 1, "25", 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(App(s.command, s.args), s.result);
        EXPECT_EQ(Joined(Heights()), s.heights);
        EXPECT_EQ(ActiveIndex(), s.active);
        // After every step the focused pane's view must also be the active view, and no pane
        // command may change the model it shows.
        EXPECT_EQ(ActiveView->MView->Win, frames->Active) << "the view of the focused pane is active";
        EXPECT_EQ(ActiveView->Model, B);
    }
}

TEST_F(AppCommandTest, WinHSplitNeedsEightRows) {
    // Each round starts over from one zoomed pane, splits it, moves to the upper pane and resizes
    // it by the difference to the wanted rows. With the upper pane at 12 the resize is -5 for 7
    // rows and -4 for 8, so only 8 rows may split into three panes.
    for (int rows : {7, 8}) {
        SCOPED_TRACE(rows);
        ASSERT_EQ(App(cmd::WinZoom), 1);
        ASSERT_EQ(App(cmd::WinHSplit), 1);
        ASSERT_EQ(App(cmd::WinPrev), 1);
        ASSERT_EQ(App(cmd::WinResize, {rows - Heights()[0]}), 1);
        ASSERT_EQ(Heights()[0], rows);
        EXPECT_EQ(App(cmd::WinHSplit), rows >= 8 ? 1 : 0);
        EXPECT_EQ(Heights().size(), rows >= 8 ? 3u : 2u);
    }
}

TEST_F(AppCommandTest, WinCloseOfTheLastViewAsksBeforeAnythingCloses) {
    // A modified buffer makes closing the last view ask first, and a cancelled answer has to leave
    // the frame, the model and the loop flag as they were.
    B->Modified = 1;
    UseDialogBoxes();
    headless::AnswerDialog(4); // Cancel
    EXPECT_EQ(App(cmd::WinClose), 0);
    EXPECT_NE(frames, nullptr);
    EXPECT_EQ(ActiveModel, B);
    EXPECT_EQ(app.doLoop, 1);

    ASSERT_EQ(App(cmd::WinHSplit), 1);
    EXPECT_EQ(App(cmd::WinClose), 1) << "one of two panes closes without a question";
    EXPECT_EQ(Heights().size(), 1u);
    // The one dialog is the cancelled question; closing one of two panes adds none.
    EXPECT_EQ(headless::DialogCalls().size(), 1u);
}

TEST_F(AppCommandTest, MenusAndTheEntryScreen) {
    struct Case {
        const char *what;
        int command;
        std::vector<Arg> args;
        int result;
        std::string request; // the front end's last menu request, "" for none
    } cases[] = {
        {"menu bar at a hot key", cmd::MainMenu, {std::string("Fx")}, 1, "menubar F"},
        {"menu bar without a key", cmd::MainMenu, {}, 1, "menubar "},
        {"a named popup fails, so a macro stops there",
         cmd::ShowMenu,
         {std::string("File")},
         0,
         "popup File"},
        {"no name: no menu", cmd::ShowMenu, {}, 0, ""},
        {"the local menu when the event map names none", cmd::LocalMenu, {}, 0, "popup Local"},
    };
    // Each case reads only a menu request that arrived during that case, so a case that opens no
    // menu compares "".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t before = headless::MenuRequests().size();
        EXPECT_EQ(App(c.command, c.args), c.result);
        std::string got;
        if (headless::MenuRequests().size() > before) {
            const headless::MenuRequest &r = headless::MenuRequests().back();
            // A popup is told by its name, the menu bar by its hot key. The string is one
            // character long, or empty when Key is 0; so the argument "Fx" shows as "menubar F",
            // only its first character being the key.
            got = r.Kind + " " + (r.Kind == "popup" ? r.Name : std::string(r.Key ? 1 : 0, r.Key));
        }
        EXPECT_EQ(got, c.request);
    }
    // Once the event map names a local menu, LocalMenu asks for that name instead of "Local", and
    // it still returns 0.
    Map->SetMenu(1, "Edit-Local");
    EXPECT_EQ(App(cmd::LocalMenu), 0);
    EXPECT_EQ(headless::MenuRequests().back().Name, "Edit-Local");

    EXPECT_EQ(App(cmd::ShowEntryScreen), 1);
    EXPECT_EQ(headless::UserScreenShown(), 1);
}

TEST_F(AppCommandTest, Frames) {
    // Until the front end allows several frames, creating or switching frames fails.
    EXPECT_EQ(App(cmd::FrameNew), 0) << "a second frame where one is all the front end allows";
    EXPECT_EQ(App(cmd::FrameNext), 0) << "the only frame";
    EXPECT_EQ(App(cmd::FramePrev), 0);

    headless::SetMultipleFrames(true);
    GFrame *first = frames;
    EView *firstView = ActiveView;
    // The new frame becomes frames; with two frames, next and previous both alternate between
    // them.
    ASSERT_EQ(App(cmd::FrameNew), 1);
    GFrame *second = frames;
    EXPECT_NE(second, first);
    EXPECT_NE(ActiveView, firstView);
    EXPECT_EQ(ActiveView->Model, B) << "the new frame shows the current model";
    EXPECT_EQ(App(cmd::FrameNext), 1);
    EXPECT_EQ(frames, first);
    EXPECT_EQ(App(cmd::FramePrev), 1);
    EXPECT_EQ(frames, second);

    // The close request of one frame of two takes that frame only, without asking.
    B->Modified = 1;
    // B is marked modified, yet closing one of two frames takes only that frame and opens no
    // dialog.
    headless::Command(EventCmdClose);
    headless::Drain();
    EXPECT_EQ(frames, first);
    EXPECT_TRUE(GFrame::IsOnlyFrame(frames));
    EXPECT_EQ(ActiveModel, B);
    EXPECT_TRUE(headless::DialogCalls().empty());
}

TEST_F(AppCommandTest, RunProgramStartsInTheModelsDirectory) {
    UseDialogBoxes();
    // Every command line is prefixed with a cd into the model's directory, quoted, with "|| exit"
    // so the program never runs elsewhere when the cd fails.
    std::string cd = "cd -- '" + Dir.Path + "/' || exit\n";
    struct Case {
        const char *what;
        int command;
        std::vector<Arg> args;
        std::vector<std::pair<int, std::string>> answers; // dialogs answered, in order
        int result;
        int mode;
        std::string line; // the command line the front end runs, "" for none
    } cases[] = {
        {"a command line from the macro",
         cmd::RunProgram,
         {std::string("make all")},
         {},
         1,
         0,
         cd + "make all"},
        {"the prompt is seeded with the last line",
         cmd::RunProgram,
         {},
         {{1, "make clean"}},
         1,
         0,
         cd + "make clean"},
        {"cancelled", cmd::RunProgram, {}, {{0, ""}}, 0, 0, ""},
        {"an empty line starts the shell",
         cmd::RunProgramAsync,
         {},
         {{1, ""}},
         1,
         1,
         cd + "exec \"${SHELL:-/bin/sh}\""},
        {"a line too long for the command is not cut",
         cmd::RunProgram,
         {std::string(600, 'x')},
         {},
         0,
         0,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The answers are queued before the command runs, so each prompt takes them in order as it
        // opens.
        for (auto &[result, text] : c.answers)
            headless::AnswerDialog(result, text);
        std::size_t before = headless::ProgramRuns().size();
        EXPECT_EQ(App(c.command, c.args), c.result);
        // A case with no expected line must leave the count of program runs unchanged.
        if (c.line.empty()) {
            EXPECT_EQ(headless::ProgramRuns().size(), before);
            continue;
        }
        ASSERT_EQ(headless::ProgramRuns().size(), before + 1);
        EXPECT_EQ(headless::ProgramRuns().back().Mode, c.mode);
        EXPECT_EQ(headless::ProgramRuns().back().Command, c.line);
    }
    // Only the second, third and fourth cases open a prompt. d[0] is seeded with "make all" from
    // the first case's macro, d[1] with "make clean" though the case was cancelled, and d[2] is
    // empty because the asynchronous command keeps its own history. The 600-character line in the
    // last case is longer than the 512-byte buffer, and it fails rather than being cut.
    const std::vector<headless::DialogCall> &d = headless::DialogCalls();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].Title, "Run");
    EXPECT_EQ(d[0].Message, "make all") << "the line from the macro is remembered too";
    EXPECT_EQ(d[0].HistoryId, 6);
    EXPECT_EQ(d[0].BufLen, 512);
    EXPECT_EQ(d[1].Message, "make clean") << "a cancelled prompt leaves the remembered line";
    EXPECT_EQ(d[2].Message, "") << "the asynchronous command remembers its own";
}

// The file name of a view variable is text the user never typed: it reaches the shell as one word.
TEST_F(AppCommandTest, RunProgramQuotesViewVariables) {
    // The file name holds a quote, a command separator and a command substitution. The macro joins
    // "printf %s ", view variable 1 and " > out" into one line. If out holds the name exactly and
    // no file named pwned exists, the shell saw the name as one word.
    headless::RunProgramsInShell(true);
    std::string name = Dir.File("a'; touch pwned; echo '$(id).c");
    B->FileName = name;
    ASSERT_EQ(
        App(cmd::RunProgram, {std::string("printf %s "), Concat{}, Var{1}, Concat{}, std::string(" > out")}),
        1);
    EXPECT_EQ(Dir.Read("out"), name);
    EXPECT_FALSE(FileExists(Dir.File("pwned").c_str()));
}

TEST_F(AppCommandTest, CompilerCommandsQuoteViewVariables) {
    std::string name = Dir.File("a'; touch pwned; echo '$(id).c");
    B->FileName = name;
    ASSERT_EQ(App(cmd::RunCompiler, {std::string("cc "), Concat{}, Var{1}}), 1);
    ASSERT_NE(CompilerMsgs, nullptr);
    // The compiler list keeps the command after expansion, with the file name passed through
    // ShellQuote.
    EXPECT_EQ(CompilerMsgs->Command, "cc " + ShellQuote(name));
    // Ending the pipe and draining its events finishes the compiler run before teardown.
    headless::PipeEnd(0, 0);
    headless::Drain();
}

TEST_F(AppCommandTest, ClosingTheLastFile) {
    // Every case rebuilds its state: all models closed, buffers a.c and b.c loaded, a.c shown. A
    // command that ends in a directory view returns 0 and leaves the loop running; one that ends
    // the loop returns 1 and leaves no model.
    struct Case {
        const char *what;
        int command;
        std::vector<Arg> args;
        int closeToDirectory;
        int result;
        int loop;      // doLoop afterwards
        int contextId; // of the model left, -1 for none
    } cases[] = {
        {"to a directory view by the setting", cmd::FileClose, {}, 1, 0, 1, 2},
        {"the argument 0 ends the loop though the setting is on", cmd::FileClose, {0}, 1, 1, 0, -1},
        {"the argument 1 opens a directory view though the setting is off", cmd::FileClose, {1}, 0, 0, 1, 2},
        {"all files, to a directory view", cmd::FileCloseAll, {}, 1, 0, 1, 2},
        {"all files, ending the loop", cmd::FileCloseAll, {}, 0, 1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A case before may have left a directory view or nothing at all, so the loop closes
        // whatever models remain.
        while (ActiveModel)
            ActiveView->CloseModel(ActiveModel);
        B = NewBuffer(Dir.File("a.c"), {"a"});
        NewBuffer(Dir.File("b.c"), {"b"});
        ActiveView->ShowModel(B);
        app.doLoop = 1;
        CloseToDirectory = c.closeToDirectory;
        // For FileClose, a first close with argument 0 removes a.c while b.c is still there, so
        // the close under test hits the last file.
        if (c.command == cmd::FileClose) {
            ASSERT_EQ(App(cmd::FileClose, {0}), 1) << "another file is left";
        }
        EXPECT_EQ(App(c.command, c.args), c.result);
        EXPECT_EQ(app.doLoop, c.loop);
        EXPECT_EQ(ActiveModel ? ActiveModel->ContextId() : -1, c.contextId);
        // A model that is left must be the only one in the ring and be shown in the active view.
        if (ActiveModel) {
            EXPECT_EQ(ActiveModel->Next, ActiveModel);
            EXPECT_EQ(ActiveView->Model, ActiveModel);
        }
    }
}

TEST_F(AppCommandTest, ARefusedCloseKeepsTheFile) {
    // A cancelled question about the modified buffer makes both FileClose and FileCloseAll return
    // 0 and keep B shown.
    B->Modified = 1;
    UseDialogBoxes();
    headless::AnswerDialog(3); // Cancel
    EXPECT_EQ(App(cmd::FileClose), 0);
    EXPECT_EQ(ActiveModel, B);
    EXPECT_EQ(ActiveView->Model, B);
    headless::AnswerDialog(3);
    EXPECT_EQ(App(cmd::FileCloseAll), 0);
    EXPECT_EQ(ActiveModel, B);
}

} // namespace
