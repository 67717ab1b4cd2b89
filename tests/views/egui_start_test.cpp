// Start-up with the files and options of a command line, the exit with its questions, and the
// stop that writes the history, all through the application object on the headless front end.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "config/c_globals.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"
#include "headless/headless.h"
#include "temp_dir.h"
#include "views/c_history.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/o_directory.h"

namespace {

// Returns the mode with this name if LookupMode finds one; otherwise it makes one and pushes it
// onto the head of the global Modes list. Buffers opened by the tests need "PLAIN" and, in one
// test, "C" to exist.
EMode *EnsureMode(const char *name) {
    if (EMode *m = LookupMode(name)) return m;
    auto *m = new EMode(nullptr, nullptr, name); // modes live for the whole run
    m->next = Modes;
    Modes = m;
    return m;
}

class Startup : public ::testing::Test {
  protected:
    // session is declared before app, so it is built first and app can take its Argc and Argv. The
    // body points the history and desktop files into the temporary directory, turns all four
    // history and desktop flags off and empties both histories. It then changes into that
    // directory, so that relative names on a command line resolve there. Old keeps the directory
    // to return to, or "/" when getcwd fails.
    Startup() : app(session.Argc, session.Argv, -1, -1) {
        EnsureMode("PLAIN");
        // Only choice boxes are offered to the core; the help test adds the prompt capability
        // itself.
        FrontEndCaps = kCapChoiceBox;
        HistoryFile = Dir.File("wib.his");
        DesktopFile = Dir.File("wib.dsk");
        HistoryEnabled = DesktopLoad = DesktopAutoSave = DesktopLocation = 0;
        InputHistory.clear();
        FPHistory.clear();
        char cwd[4096];
        Old = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(Dir.Path.c_str()), 0);
    }
    ~Startup() override {
        // Stop forgets the ring of models that an exit would have closed: they go after the views.
        EModel *ring = ActiveModel;
        // The ring head is saved before Stop and put back after it, so that the models are still
        // reachable for deletion once Stop has run.
        app.Stop();
        ActiveModel = ring;
        // This loop ends only because deleting the head model moves ActiveModel on, until the ring
        // is empty.
        while (ActiveModel)
            delete ActiveModel;
        // Globals are reset as in the constructor, so no setting from one test leaks into the
        // next; the directory change comes last.
        HistoryFile.clear();
        DesktopFile.clear();
        HistoryEnabled = DesktopLoad = DesktopAutoSave = DesktopLocation = 0;
        InputHistory.clear();
        FPHistory.clear();
        EXPECT_EQ(chdir(Old.c_str()), 0);
    }
    // Builds a main-style argv with the program path first and a null pointer last; for example,
    // Start({"a.c"}) passes argc 2 and {"/opt/bin/wib", "a.c", nullptr}. Args is a member rather
    // than a local, so the char pointers in Argv stay valid after Start returns.
    int Start(std::vector<std::string> args) {
        Args = std::move(args);
        Args.insert(Args.begin(), "/opt/bin/wib");
        Argv.clear();
        for (std::string &a : Args)
            Argv.push_back(a.data());
        Argv.push_back(nullptr);
        int argc = int(Args.size());
        return app.Start(argc, Argv.data());
    }
    // Buffers are looked up by their full path in the temporary directory; a name that is not open
    // gives nullptr.
    EBuffer *Buffer(const std::string &name) { return EBuffer::FindBufferByName(Dir.File(name).c_str()); }
    EView *View() { return ActiveView; }

    headless::Session session;
    EGUI app;
    TempDir Dir;
    std::string Old;
    std::vector<std::string> Args;
    std::vector<char *> Argv;
};

TEST_F(Startup, TheFirstFileIsReadAndShownTheOthersWhenShown) {
    Dir.Write("a.c", "first line of a\n");
    Dir.Write("b.c", "b\n");
    ASSERT_EQ(Start({"a.c", "b.c"}), 0);
    EBuffer *a = Buffer("a.c"), *b = Buffer("b.c");
    ASSERT_TRUE(a && b);
    // Only the shown first file is read at start; b.c sits in the ring unread until a view shows
    // it.
    EXPECT_EQ(View()->Model, a);
    EXPECT_EQ(a->Loaded, 1);
    EXPECT_EQ(b->Loaded, 0);
    EXPECT_EQ(a->Next, b) << "the ring keeps the command line's order";
    headless::Update();
    // Update draws the headless screen, and Text(0) is its top row.
    EXPECT_EQ(headless::Text(0), "first line of a");
    View()->ShowModel(b);
    EXPECT_EQ(b->Loaded, 1);
}

// A file that cannot be read whole (here a line past a lowered limit) says so once: the view that
// shows it at the end of the start does not read it again.
TEST_F(Startup, AFileCutShortOnLoadIsReadOnce) {
    // The limit is put back by a destructor, so that an ASSERT leaving the test early still
    // restores it.
    struct Limit {
        Limit() { LoadLineLimit = 100; }
        ~Limit() { LoadLineLimit = kLoadLineLimit; }
    } limit;
    Dir.Write("long", std::string(1000, 'x'));
    // One answer is queued for the error box. The count taken before Start lets the test check
    // that exactly one dialog came.
    headless::AnswerDialog(0);
    std::size_t before = headless::DialogCalls().size();
    ASSERT_EQ(Start({"long"}), 0);
    ASSERT_EQ(headless::DialogCalls().size(), before + 1);
    // rfind with position 0 is a starts-with test on the message.
    EXPECT_EQ(
        headless::DialogCalls().back().Message.rfind("Error loading " + Dir.File("long") + ": a line", 0), 0u)
        << headless::DialogCalls().back().Message;
    EXPECT_EQ(Buffer("long")->Loaded, 1);
}

// Whatever the command line's files and directories leave in the view, a buffer shown is read.
class StartupShown : public Startup, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(StartupShown, TheBufferShownAtTheEndIsRead) {
    Dir.Write("a.c", "text of a\n");
    Dir.Write("odd", "text of odd\n");
    mkdir(Dir.File("dir").c_str(), 0700);
    ASSERT_EQ(Start(GetParam()), 0);
    ASSERT_NE(View()->Model, nullptr);
    // A model with ContextId 1 is treated as a buffer here, and the static_cast below depends on
    // that. For any other kind shown, there is nothing to check.
    if (View()->Model->ContextId() != 1) return;
    auto *b = static_cast<EBuffer *>(View()->Model);
    EXPECT_EQ(b->Loaded, 1) << "shown: " << b->FileName;
    headless::Update();
    EXPECT_EQ(headless::Text(0), b == Buffer("a.c") ? "text of a" : "text of odd");
}

TEST_F(Startup, APasteBeforeAnyCopyPastesNothing) {
    Dir.Write("a.c", "one\n");
    ASSERT_EQ(Start({"a.c"}), 0);
    EBuffer *a = Buffer("a.c");
    ASSERT_TRUE(a && SS);
    // RCount 0 means nothing was ever copied into the scrap.
    EXPECT_EQ(SS->RCount, 0);
    EXPECT_EQ(a->BlockPasteLine(), 0);
    // "one\n" loads as two rows, "one" and the empty row after the final newline. A paste that
    // added a line would make three.
    EXPECT_EQ(a->RCount, 2) << "no empty line was pasted";
}

TEST_F(Startup, TheBufferADesktopLeavesShownIsRead) {
    Dir.Write("a.c", "text of a\n");
    Dir.Write("b.c", "text of b\n");
    // The desktop names two files. Whichever of them ends up shown must have been read.
    Dir.Write("wib.dsk", "WIB Desktop 2\nF|1|" + Dir.File("a.c") + "\nF|2|" + Dir.File("b.c") + "\n");
    DesktopLoad = 1;
    ASSERT_EQ(Start({}), 0);
    ASSERT_NE(View()->Model, nullptr);
    ASSERT_EQ(View()->Model->ContextId(), 1);
    auto *b = static_cast<EBuffer *>(View()->Model);
    EXPECT_EQ(b->Loaded, 1) << "shown: " << b->FileName;
}

// The last command line has no directory, so a file stays shown.
INSTANTIATE_TEST_SUITE_P(FilesAndDirectories, StartupShown,
                         ::testing::Values(std::vector<std::string>{"a.c", "odd", "dir"},
                                           std::vector<std::string>{"dir", "a.c", "odd"},
                                           std::vector<std::string>{"a.c", "dir", "odd"},
                                           std::vector<std::string>{"odd", "a.c"}));

TEST_F(Startup, APositionFromTheHistoryIsTakenWhenTheFileIsRead) {
    Dir.Write("a.c", "1\n2\n3\n4\n");
    // The position goes into the in-memory file history while HistoryEnabled is 0, and it is still
    // applied when a.c loads: row 2, column 1.
    UpdateFilePos(Dir.File("a.c").c_str(), 2, 1);
    ASSERT_EQ(Start({"a.c"}), 0);
    EXPECT_EQ(Buffer("a.c")->Cursor.Row, 2);
    EXPECT_EQ(Buffer("a.c")->Cursor.Col, 1);
}

// Positions from a damaged history file or the command line stay within what drawing can add to.
TEST_F(Startup, PositionsFromOutsideStayDrawable) {
    Dir.Write("a.c", "1\n2\n3\n4\n");
    Dir.Write("b.c", "1\n2\n3\n4\n");
    HistoryEnabled = 1;
    // The history gives a.c a column of INT_MAX, which is rejected, leaving a.c at 0,0.
    Dir.Write("wib.his", "WIB History 1\nF|2|2147483647|" + Dir.File("a.c") + "\n");
    // The -l option applies to b.c with row INT_MIN and column INT_MAX. The row is held at 0 and
    // the column at INT_MAX / 2. Showing and drawing b afterwards must not overflow.
    ASSERT_EQ(Start({"a.c", "-l-2147483648,2147483647", "b.c"}), 0);
    EBuffer *a = Buffer("a.c"), *b = Buffer("b.c");
    EXPECT_EQ(a->Cursor, (EPos{0, 0})) << "the damaged position is not taken";
    headless::Update();
    EXPECT_EQ(b->Cursor, (EPos{0, INT_MAX / 2}));
    View()->ShowModel(b);
    headless::Update();
}

TEST_F(Startup, LineAndColumnGoToTheNextFileOnly) {
    std::string text;
    for (int i = 1; i <= 20; i++)
        text += "line " + std::to_string(i) + "\n";
    for (const char *name : {"a.c", "b.c", "c.c"})
        Dir.Write(name, text);
    // Line and column are one-based, so -l10,5 gives a.c row 9, column 4. b.c keeps row 0. -l7
    // gives c.c row 6, column 0.
    ASSERT_EQ(Start({"-l10,5", "a.c", "b.c", "-l7", "c.c"}), 0);
    EBuffer *a = Buffer("a.c"), *b = Buffer("b.c"), *c = Buffer("c.c");
    // a's row is compared through VisToReal, as a real line number.
    EXPECT_EQ(a->VisToReal(a->Cursor.Row), 9);
    EXPECT_EQ(a->Cursor.Col, 4);
    EXPECT_EQ(b->Cursor.Row, 0);
    EXPECT_EQ(c->Loaded, 1) << "a pending line loads its file at once";
    EXPECT_EQ(c->Cursor.Row, 6);
    EXPECT_EQ(c->Cursor.Col, 0);
}

TEST_F(Startup, ModesReadOnlyAndNamesThatLookLikeOptions) {
    EnsureMode("C");
    for (const char *name : {"a.c", "b.c", "c.c", "-file", "r.c", "-x"})
        Dir.Write(name, "x\n");
    // -mC sets the mode for a.c and b.c, and a bare -m stops it before c.c. -+ lets "-file" be
    // opened as a name. -r makes r.c read-only while the earlier a.c stays writable. After --,
    // "-x" is a file.
    ASSERT_EQ(Start({"-mC", "a.c", "b.c", "-m", "c.c", "-+", "-file", "-r", "r.c", "--", "-x"}), 0);
    EXPECT_EQ(Buffer("a.c")->Mode->Name, "C");
    EXPECT_EQ(Buffer("b.c")->Mode->Name, "C");
    EXPECT_NE(Buffer("c.c")->Mode->Name, "C");
    EXPECT_NE(Buffer("-file"), nullptr);
    EXPECT_NE(Buffer("-x"), nullptr);
    EXPECT_EQ(Buffer("r.c")->Settings.Num[bf::ReadOnly], 1);
    EXPECT_EQ(Buffer("a.c")->Settings.Num[bf::ReadOnly], 0);
}

TEST_F(Startup, NoFileGivesADirectoryView) {
    ASSERT_EQ(Start({}), 0);
    ASSERT_NE(View()->Model, nullptr);
    // With no file given, the view shows a model of kind 2, the directory list.
    EXPECT_EQ(View()->Model->ContextId(), 2);
}

TEST_F(Startup, ADirectoryArgumentListsThatDirectory) {
    ASSERT_EQ(mkdir(Dir.File("sub").c_str(), 0700), 0);
    Dir.Write("sub/inner.c", "x\n");
    ASSERT_EQ(Start({"sub"}), 0);
    auto *d = dynamic_cast<EDirectory *>(View()->Model);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Path, Dir.Path + "/sub/");
    // The list has two entries, with inner.c second.
    ASSERT_EQ(d->FCount, 2);
    EXPECT_EQ(d->Files[1]->Name, "inner.c");
}

TEST_F(Startup, AnInvalidOptionEndsTheProgramWithTwo) {
    // EXPECT_EXIT runs Start in a child process and matches the message on stderr. The second line
    // shows that an unknown option is still caught after a file and a -D option with its value.
    EXPECT_EXIT(Start({"-x"}), testing::ExitedWithCode(2), "Invalid command line option -x");
    EXPECT_EXIT(Start({"a.c", "-Dmy.dsk", "-Z"}), testing::ExitedWithCode(2),
                "Invalid command line option -Z");
}

TEST_F(Startup, HistoryIsReadAtStartAndWrittenAtStop) {
    HistoryEnabled = 1;
    // The history file holds one entry of input history 3, which Start reads.
    Dir.Write("wib.his", "WIB History 1\nI|3|typed before\n");
    ASSERT_EQ(Start({}), 0);
    EXPECT_EQ(CountInputHistory(3), 1);
    AddToInputHistory(3, "typed now");
    EModel *ring = ActiveModel;
    // The ring is kept across Stop as in the destructor. The written file lists the newest entry
    // first.
    app.Stop();
    ActiveModel = ring;
    EXPECT_EQ(Dir.Read("wib.his"), "WIB History 1\nI|3|typed now\nI|3|typed before\n");
}

TEST_F(Startup, HistoryAndDesktopFilesAreFound) {
    // A directory given as the history file is completed with the default name in it. An empty
    // desktop file with none in the current directory falls back to $XDG_STATE_HOME/wib.
    HistoryFile = Dir.Path; // a directory gets the default name
    DesktopFile.clear();
    setenv("XDG_STATE_HOME", Dir.File("state").c_str(), 1);
    ASSERT_EQ(Start({}), 0);
    EXPECT_EQ(HistoryFile, Dir.File("wib.his"));
    EXPECT_EQ(DesktopFile, Dir.File("state/wib/wib.dsk")) << "none in the current directory";
    HistoryFile.clear();
    FindHistoryFile();
    EXPECT_EQ(HistoryFile, Dir.File("state/wib/wib.his"));
    // With history enabled, Stop creates the state directory with mode 0700 and writes the history
    // there.
    HistoryEnabled = 1;
    EModel *ring = ActiveModel;
    app.Stop();
    ActiveModel = ring;
    struct stat st;
    ASSERT_EQ(stat(Dir.File("state/wib").c_str(), &st), 0) << "the state directory is made";
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(stat(Dir.File("state/wib/wib.his").c_str(), &st), 0);
    // The variable is process-wide, so it is removed before the upward search below.
    unsetenv("XDG_STATE_HOME");

    // Searched upward from the current directory.
    mkdir(Dir.File("x").c_str(), 0700);
    mkdir(Dir.File("x/y").c_str(), 0700);
    Dir.Write("x/wib.dsk", "");
    ASSERT_EQ(chdir(Dir.File("x/y").c_str()), 0);
    // With DesktopLocation set, FindDesktopFile searches from x/y upward and finds x/wib.dsk.
    // DesktopAutoSave stays as set.
    DesktopLocation = 1;
    DesktopAutoSave = 1;
    DesktopFile.clear();
    FindDesktopFile();
    EXPECT_EQ(DesktopFile, Dir.File("x/wib.dsk"));
    EXPECT_EQ(DesktopAutoSave, 1);
    ASSERT_EQ(unlink(Dir.File("x/wib.dsk").c_str()), 0);
    DesktopFile.clear();
    FindDesktopFile();
    EXPECT_EQ(DesktopFile, Dir.File("x/y/wib.dsk")) << "none up to the root: the current directory's";
    EXPECT_EQ(DesktopAutoSave, 0) << "and it is not written at exit";
}

// A model that may not close without asking, and answers as told.
class Asking : public EModel {
  public:
    // The model joins the ActiveModel ring. Because MayClose returns 0, an exit must call
    // AskClose, which returns the answer fixed at construction.
    explicit Asking(int answer) : EModel(0, &ActiveModel), Answer(answer) {}
    int MayClose() override { return 0; }
    int AskClose(GxView *, int) override { return Answer; }
    int Answer;
};

TEST_F(Startup, AllAtExitClosesNothingWhenASaveFails) {
    Dir.Write("a.c", "text\n");
    ASSERT_EQ(Start({"a.c"}), 0);
    EBuffer *b = Buffer("a.c");
    ASSERT_NE(b, nullptr);
    // Inserting "x" at row 0, column 0 marks the buffer modified, so the exit asks about it.
    ASSERT_EQ(b->InsertText(0, 0, 1, "x", 0), 1);
    b->Settings.Num[bf::ReadOnly] = 1; // so its save fails
    auto *asking = new Asking(0);      // would cancel, if it were asked
    // The buffer is made the ring head, so it is asked first and the queued answer 2 goes to its
    // dialog.
    ActiveModel = b;
    headless::AnswerDialog(2); // "A&ll" for the buffer
    // The failed save makes the whole exit return 0 before anything is closed. The file on disk
    // keeps its old text.
    EXPECT_EQ(app.ExitEditor(View()), 0);
    EXPECT_EQ(headless::DialogCalls().back().Title, "File Modified");
    EXPECT_EQ(Buffer("a.c"), b) << "the buffer whose save failed stays open";
    EXPECT_TRUE(ModelExists(asking)) << "and so does everything else";
    EXPECT_EQ(Dir.Read("a.c"), "text\n");

    b->Settings.Num[bf::ReadOnly] = 0;
    ActiveModel = b;
    headless::AnswerDialog(2);
    // With the buffer writable, the same answer saves it as "xtext\n", and the exit returns 1 with
    // the ring empty.
    EXPECT_EQ(app.ExitEditor(View()), 1) << "after A&ll saved everything, nothing more is asked";
    EXPECT_EQ(ActiveModel, nullptr);
    EXPECT_EQ(Dir.Read("a.c"), "xtext\n");
}

TEST_F(Startup, CancelAtExitKeepsEverything) {
    ASSERT_EQ(Start({}), 0);
    new Asking(0);
    // The Asking model answers 0, which cancels, so the exit returns 0 and the models stay.
    EXPECT_EQ(app.ExitEditor(View()), 0);
    EXPECT_NE(ActiveModel, nullptr);
}

TEST_F(Startup, HelpRunsWithItsWordsQuotedAndNeverAsOptions) {
    ASSERT_EQ(Start({}), 0);
    FrontEndCaps = kCapChoiceBox | kCapPrompt;
    // The queued answer 1 with text fills the prompt that ShowHelp opens for the help file.
    headless::AnswerDialog(1, "my help's file");
    MacroCursor none;
    ASSERT_EQ(ShowHelp(View(), none, "-rf; $(reboot)"), 1);
    ASSERT_FALSE(headless::ProgramRuns().empty());
    // Each word is put in single quotes, with an embedded quote written as '\''. The -- stops man
    // from reading "-rf; $(reboot)" as an option.
    EXPECT_EQ(headless::ProgramRuns().back().Command, "man -a -- 'my help'\\''s file' '-rf; $(reboot)'");
    headless::AnswerDialog(0); // the prompt cancelled
    EXPECT_EQ(ShowHelp(View(), none, "word"), 0);
}

} // namespace
