// The desktop file: written at exit and by its commands, read back at start into a fresh editor
// on the headless front end, and read safely whatever state the file is in.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "cpu_time.h"
#include "editor/e_buffer.h"
#include "editor/e_mark.h"
#include "editor/e_tags.h"
#include "headless/headless.h"
#include "temp_dir.h"
#include "views/c_desktop.h"
#include "views/c_history.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"
#include "views/o_directory.h"

namespace {

// The mode is added to the head of the global Modes list only when LookupMode does not find it, so
// building the fixture many times registers "PLAIN" once.
void EnsureMode(const char *name) {
    if (LookupMode(name)) return;
    auto *m = new EMode(nullptr, nullptr, name); // modes live for the whole run
    m->next = Modes;
    Modes = m;
}

// Everything a run keeps in memory, so that the next run knows only what its files say.
void ForgetRun() {
    // These are the globals that outlive a run. Clearing them means the next run learns only what
    // the desktop and history files hold.
    GlobalMarks.Clear();
    TagClear();
    FPHistory.clear();
    InputHistory.clear();
}

class Desktop : public ::testing::Test {
  protected:
    // Changing into Dir makes relative arguments such as "a.c" and "-Dother.dsk" resolve inside
    // the test's directory. The old directory is kept for the destructor, with "/" if getcwd
    // fails. By default the history is off and the desktop is both loaded and saved at exit. Tests
    // change these switches as they need.
    Desktop() {
        EnsureMode("PLAIN");
        char cwd[4096];
        Old = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(Dir.Path.c_str()), 0);
        ForgetRun();
        DesktopFile = Dir.File("wib.dsk");
        HistoryFile = Dir.File("wib.his");
        HistoryEnabled = DesktopLocation = 0;
        DesktopLoad = DesktopAutoSave = 1;
    }
    // Each delete of ActiveModel moves the ring's head on, so the loop ends only when no model is
    // left. Returning to the old directory keeps later tests out of a directory that is about to
    // go.
    ~Desktop() override {
        while (ActiveModel)
            delete ActiveModel;
        ForgetRun();
        DesktopFile.clear();
        HistoryFile.clear();
        HistoryEnabled = DesktopLoad = DesktopAutoSave = DesktopLocation = 0;
        EXPECT_EQ(chdir(Old.c_str()), 0);
    }

    // One run of the editor: start with the arguments, the body, then exit (1 when it ended), what
    // is to be seen after the exit, and the stop. What the run kept in memory is forgotten after it.
    int Run(std::vector<std::string> args, const std::function<void(EGUI &)> &body,
            const std::function<void()> &afterExit = {}) {
        // The session supplies a headless argc and argv for EGUI. The test's arguments get a
        // program name in front and a null at the end, the form Start takes. ScanDesktopOptions
        // runs before Start, so -D switches are in effect when the desktop is considered.
        // ExitEditor runs only while a view exists, and its result is returned. ActiveModel is
        // saved across Stop and put back, so the loop after it can delete every model still in the
        // ring.
        headless::Session session;
        FrontEndCaps = kCapChoiceBox | kCapPrompt | kCapFileDialog;
        EGUI app(session.Argc, session.Argv, -1, -1);
        args.insert(args.begin(), "/opt/bin/wib");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        ScanDesktopOptions(argc, argv.data());
        int started = app.Start(argc, argv.data());
        EXPECT_EQ(started, 0);
        if (started == 0) body(app);
        int ended = ActiveView ? app.ExitEditor(ActiveView) : 0;
        if (afterExit) afterExit();
        EModel *ring = ActiveModel;
        app.Stop();
        ActiveModel = ring;
        while (ActiveModel)
            delete ActiveModel;
        ForgetRun();
        return ended;
    }

    // A one-command macro, with arg as its string when one is given, runs on the active frame's
    // view. The result is RunMacro's.
    static int Command(EGUI &app, int command, const std::string &arg = {}) {
        int m = NewMacro(nullptr);
        AddMacroCommand(m, command, 1, 0);
        if (!arg.empty()) AddMacroString(m, arg);
        auto *pane = dynamic_cast<GxView *>(frames->Active);
        return app.RunMacro(pane, m);
    }
    EBuffer *Buffer(const std::string &name) { return EBuffer::FindBufferByName(Dir.File(name).c_str()); }
    // The test's directory shown as "@".
    std::string Shown(std::string text) {
        for (std::size_t at; (at = text.find(Dir.Path)) != std::string::npos;)
            text.replace(at, Dir.Path.size(), "@");
        return text;
    }
    // The desktop as the editor would write it now.
    std::string Written() { return Shown(DesktopText()); }

    TempDir Dir;
    std::string Old;
};

// Line i reads "line i", so every row exists and has a known length.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; i++)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The first run opens two files, moves their cursors, sets one bookmark on a buffer and one by
// file name only, adds a tags file and opens a directory view, and its exit writes the desktop.
// The second run, with no arguments, reads it back. Writing it again must give the same text. The
// name with a bar, backslash, colon and spaces is the record's last field, so it survives.
TEST_F(Desktop, FilesPositionsTagsAndBookmarksComeBackInTheNextRun) {
    HistoryEnabled = 1; // where the cursor positions are kept
    Dir.Write("a.c", Lines(20));
    Dir.Write("odd | name\\ with:spaces.txt", Lines(10));
    std::filesystem::create_directory(Dir.File("sub dir"));
    Dir.Write("tags", "main\ta.c\t3\n");
    EXPECT_EQ(Run({"a.c", "odd | name\\ with:spaces.txt"},
                  [&](EGUI &) {
                      EBuffer *a = Buffer("a.c"), *odd = Buffer("odd | name\\ with:spaces.txt");
                      ASSERT_TRUE(a && odd);
                      a->MoveNearReal(3, 5, 0);
                      GlobalMarks.insertForBuffer("here", a, EPos{7, 2});
                      GlobalMarks.insert("#0", odd->FileName.c_str(), EPos{4, 1});
                      TagsAddFile(Dir.File("tags").c_str());
                      ActiveView->ShowModel(odd);
                      odd->MoveNearReal(0, 8, 0);
                      ActiveView->OpenDir(Dir.File("sub dir").c_str());
                      ActiveView->ShowModel(a);
                  }),
              1);
    const std::string written = Shown(Dir.Read("wib.dsk"));
    struct stat st;
    ASSERT_EQ(stat(Dir.File("wib.dsk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Only the file that is shown at start is read from disk. "here" is attached to the buffer
    // again because its file is open.
    Run({}, [&](EGUI &) {
        EXPECT_EQ(Written(), written) << "the same desktop in the same order with the same numbers";
        EBuffer *a = Buffer("a.c"), *odd = Buffer("odd | name\\ with:spaces.txt");
        ASSERT_TRUE(a && odd);
        EXPECT_EQ(ActiveView->Model, a) << "the first file of the desktop is shown";
        EXPECT_EQ(a->Loaded, 1);
        EXPECT_EQ(odd->Loaded, 0) << "the others are read when first shown";
        EXPECT_EQ(a->VisToReal(a->Cursor.Row), 5);
        EXPECT_EQ(a->Cursor.Col, 3);
        ActiveView->ShowModel(odd);
        EXPECT_EQ(odd->VisToReal(odd->Cursor.Row), 8);
        ASSERT_NE(GlobalMarks.find("here"), nullptr);
        EXPECT_EQ(GlobalMarks.find("here")->Buffer, a) << "attached to its loaded file";
        EXPECT_EQ(GlobalMarks.find("here")->getPoint(), (EPos{7, 2}));
        ASSERT_NE(GlobalMarks.find("#0"), nullptr);
        EXPECT_EQ(GlobalMarks.find("#0")->getPoint(), (EPos{4, 1}));
    });
    // M records are M|row|col|name|file, so EPos{4, 1} is written as "M|4|1|#0|...".
    for (const char *record : {"F|", "D|", "T|@/tags\n", "M|4|1|#0|@/odd | name\\ with:spaces.txt\n"})
        EXPECT_NE(written.find(record), std::string::npos) << record << " in " << written;
}

// With no models, only the header, tags files and bookmarks are written. A bookmark name with a
// bar is skipped, because its name is not the last field. A file name with a line feed is skipped
// too, because it would add a line of its own. The one left is a tags name whose line feed is
// followed by text shaped like another tags record.
TEST_F(Desktop, SavingWithNoModelWritesTheHeaderTagsAndBookmarks) {
    Dir.Write("t", "");
    TagsAddFile(Dir.File("t").c_str());
    GlobalMarks.insert("b", Dir.File("t").c_str(), EPos{3, 4});
    GlobalMarks.insert("a|b", Dir.File("t").c_str(), EPos{1, 1}); // cannot be read back as it is
    GlobalMarks.insert("c", "/tmp/new\nline", EPos{1, 1});
    TagsAddFile("/tmp/new\nT|/etc/passwd");
    ASSERT_EQ(SaveDesktop(Dir.File("out.dsk").c_str()), 1);
    EXPECT_EQ(Dir.Read("out.dsk"), "WIB Desktop 2\nT|" + Dir.File("t") + "\nM|3|4|b|" + Dir.File("t") + "\n");
}

// Saving through the link writes the target and keeps its 0644 mode, unlike a new desktop, which
// gets 0600.
TEST_F(Desktop, ADesktopLinkedFromElsewhereStaysALink) {
    std::filesystem::create_directory(Dir.File("dotfiles"));
    Dir.Write("dotfiles/wib.dsk", "WIB Desktop 2\n");
    chmod(Dir.File("dotfiles/wib.dsk").c_str(), 0644);
    ASSERT_EQ(symlink("dotfiles/wib.dsk", Dir.File("wib.dsk").c_str()), 0);
    TagsAddFile("/somewhere/tags");
    ASSERT_EQ(SaveDesktop(Dir.File("wib.dsk").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.File("wib.dsk")));
    EXPECT_EQ(Dir.Read("dotfiles/wib.dsk"), "WIB Desktop 2\nT|/somewhere/tags\n");
    struct stat st;
    ASSERT_EQ(stat(Dir.File("dotfiles/wib.dsk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A model that is in the ring but is neither a file nor a directory.
class OtherModel : public EModel {
  public:
    // Passing &ActiveModel puts the model into the ring. ContextId returns 9, which the desktop
    // writer does not write.
    OtherModel() : EModel(0, &ActiveModel) {}
    int ContextId() override { return 9; }
};

// Each case gets a fresh front end and frame, and its text with "@" made into Dir's path. The tags
// file added before the load shows that a load drops earlier tags. A bad header returns 0 and
// leaves only the header to write. In the "same number" case, b.c gets a number from the ring
// because 50001 is taken, and a.c's second record leaves it as one buffer numbered 50009. Of the
// out-of-range records, only m3 survives.
TEST_F(Desktop, DamagedOrStrangeDesktopsAreReadSafely) {
    Dir.Write("a.c", Lines(3));
    Dir.Write("b.c", Lines(3));
    Dir.Write("x.c", Lines(3));
    Dir.Write("tags", "");
    std::filesystem::create_directory(Dir.File("d"));
    mkfifo(Dir.File("fifo").c_str(), 0600);
    const std::string h = "WIB Desktop 2\n", a = "@/a.c", b = "@/b.c";
    const std::string huge(1 << 20, 'x');
    struct Case {
        std::string Name, Text;
        int Result;
        std::string Desktop; // what the editor holds afterwards; "?" for a number the ring gave
    };
    const std::vector<Case> cases = {
        {"empty file", "", 0, h},
        {"unknown version", "WIB Desktop 3\nF|50001|" + a + "\n", 0, h},
        {"header without its line feed", "WIB Desktop 2", 0, h},
        {"header with more after it", "WIB Desktop 2 \nF|50001|" + a + "\n", 0, h},
        {"binary", std::string("\x7f\x45LF\x00\x01\xff\n", 9), 0, h},
        {"CR LF line ends", "WIB Desktop 2\r\nF|50001|" + a + "\r\nF|50002|" + b + "\r\n", 1,
         h + "F|50001|" + a + "\nF|50002|" + b + "\n"},
        {"version 1 names, one starting with digits", "WIB Desktop 1\nF|" + a + "\nF|50007x.c\nD|@/d\n", 1,
         h + "F|?|" + a + "\nF|50007|@/x.c\nD|?|@/d/\n"},
        {"a last line without its line feed", h + "F|50001|" + a + "\nF|50002|" + b, 1,
         h + "F|50001|" + a + "\n"},
        {"records of what is not there, or not what it was", // skipped, the rest is read
         h + "F|50001|@/gone.c\nF|50002|@/d\nD|50003|" + a + "\nD|50004|@/gone\nF|50005|@/fifo\nT|@/gone\n" +
             "T|@/d\nF|50006|\nF|50007|" + std::string("@/a.c\0x", 7) + "\nF|50008|" + b + "\n",
         1, h + "F|50008|" + b + "\n"},
        {"numbers out of range",
         h + "F|99999999999|" + a + "\nM|-1|0|m1|" + a + "\nM|0|99999999999|m2|" + a + "\nM|1|2|m3|" + b +
             "\nM|0|1073741824|m4|" + a + "\n", // a column the screen arithmetic cannot take
         1, h + "M|1|2|m3|" + b + "\n"},
        {"the same number twice, the same file twice",
         h + "F|50001|" + a + "\nF|50001|" + b + "\nF|50009|" + a + "\n", 1,
         h + "F|?|" + b + "\nF|50009|" + a + "\n"},
        {"lines of any length", h + huge + "\nF|50001|@/" + huge + "\nT|" + huge + "\nF|50002|" + a + "\n", 1,
         h + "F|50002|" + a + "\n"},
        {"a bookmark without its file name ends the reading",
         h + "M|1|2|m|" + a + "\nM|3|4|n|\nF|50001|" + a + "\n", 1, h + "M|1|2|m|" + a + "\n"},
        {"bookmarks that are malformed end the reading",
         h + "M|1|2|m|" + a + "\nM|x|2|n|" + a + "\nM|5|6|o|" + a + "\n", 1, h + "M|1|2|m|" + a + "\n"},
        {"a bookmark's name taken already keeps the first", h + "M|1|2|m|" + a + "\nM|3|4|m|" + b + "\n", 1,
         h + "M|1|2|m|" + a + "\n"},
        {"tags files and unknown records", h + "X|whatever\nT|@/tags\nF\n|\n\n", 1, h + "T|@/tags\n"},
    };
    for (const Case &c : cases) {
        headless::Session session;
        EGUI app(session.Argc, session.Argv, -1, -1);
        ASSERT_EQ(app.FrameNew(), 1);
        std::string text = c.Text;
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, Dir.Path);
        Dir.Write("case.dsk", text);
        TagsAddFile(Dir.File("tags").c_str()); // loading drops what came before
        EXPECT_EQ(LoadDesktop(Dir.File("case.dsk").c_str()), c.Result) << c.Name;
        // Numbers the ring gave vary from run to run.
        std::string got = std::regex_replace(Written(), std::regex("([FD])\\|[0-9]{1,4}\\|"), "$1|?|");
        EXPECT_EQ(got, c.Desktop) << c.Name;
        // Frames and models are deleted head first until none are left, so the next case starts
        // with an empty ring.
        while (frames)
            delete frames;
        while (ActiveModel)
            delete ActiveModel;
        ForgetRun();
    }
    // A FIFO, a directory and a missing name each make LoadDesktop return 0.
    for (const char *notAFile : {"fifo", "d", "none"})
        EXPECT_EQ(LoadDesktop(Dir.File(notAFile).c_str()), 0) << notAFile << " is never waited on or read";
    // Only files and directories are written.
    headless::Session session;
    EGUI app(session.Argc, session.Argv, -1, -1);
    new OtherModel;
    EXPECT_EQ(Written(), h);
}

// RLIMIT_FSIZE of 8 bytes makes any write past byte 8 fail, and the desktop being written is
// longer. SIGXFSZ is ignored so that the process gets an error instead of being killed. The limit
// and the handler are restored before anything is checked. Counting names that begin with
// "wib.dsk" shows that no temporary file was left behind.
TEST_F(Desktop, AFailedWriteLeavesTheOldDesktop) {
    const std::string good = "WIB Desktop 2\nT|/somewhere/tags\n";
    Dir.Write("wib.dsk", good);
    GlobalMarks.insert("mark", Dir.Write("a.c", "a\n").c_str(), EPos{0, 0});
    // A file may grow to 8 bytes only, as on a disk that is full.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tiny = old;
    tiny.rlim_cur = 8;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    int result = SaveDesktop(Dir.File("wib.dsk").c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Dir.Read("wib.dsk"), good);
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(Dir.Path))
        files += e.path().filename().string().rfind("wib.dsk", 0) == 0;
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";
    EXPECT_EQ(SaveDesktop(Dir.File("no such dir/wib.dsk").c_str()), 0);
}

// DesktopLoad 0 never loads, 1 always loads, and 2 loads only when no file is named on the command
// line. The saved file carries an X|marker record the editor never writes, so an existing file
// without it means a save happened. "-D" alone turns off both loading and saving, while "-Dname"
// names another desktop.
TEST_F(Desktop, SwitchesForLoadingAndSaving) {
    Dir.Write("a.c", Lines(3));
    Dir.Write("b.c", Lines(3));
    // The editor never writes the unknown record back: a file without it was written.
    const std::string saved = "WIB Desktop 2\nX|marker\nF|50001|" + Dir.File("a.c") + "\n";
    auto opened = [this] { return Buffer("a.c") != nullptr; };
    struct Case {
        std::string Name;
        int Load, AutoSave, Location;
        std::vector<std::string> Args;
        bool Loaded, Saved;
    };
    const std::vector<Case> cases = {
        {"never loaded, saved", 0, 1, 0, {}, false, true},
        {"loaded at start, not saved", 1, 0, 0, {}, true, false},
        {"loaded only without files: none named", 2, 1, 0, {}, true, true},
        {"loaded only without files: one named switches both off", 2, 1, 0, {"b.c"}, false, false},
        {"plain -D switches both off", 1, 1, 0, {"-D"}, false, false},
        {"-D names another desktop", 0, 1, 0, {"-Dother.dsk"}, false, true},
    };
    for (const Case &c : cases) {
        Dir.Write("wib.dsk", saved);
        unlink(Dir.File("other.dsk").c_str());
        DesktopFile = Dir.File("wib.dsk");
        DesktopLoad = c.Load;
        DesktopAutoSave = c.AutoSave;
        DesktopLocation = c.Location;
        bool loaded = false;
        Run(c.Args, [&](EGUI &) { loaded = opened(); });
        EXPECT_EQ(loaded, c.Loaded) << c.Name;
        bool other = c.Args.size() == 1 && c.Args[0] == "-Dother.dsk";
        std::string file = other ? Dir.Read("other.dsk") : Dir.Read("wib.dsk");
        EXPECT_EQ(file.find("X|marker") == std::string::npos && !file.empty(), c.Saved)
            << c.Name << ": " << file;
    }
}

// With autosave off and DesktopLocation 2, the exit offers "Save desktop As". Answering 1 with a
// name writes there and makes that name DesktopFile. In the second run, answering 0 cancels, so no
// file is written.
TEST_F(Desktop, OfferedUnderANewNameAtExit) {
    Dir.Write("a.c", Lines(3));
    DesktopAutoSave = 0;
    DesktopLocation = 2;
    Run(
        {"a.c"}, [](EGUI &) { headless::AnswerDialog(1, "elsewhere.dsk"); },
        [] {
            ASSERT_FALSE(headless::DialogCalls().empty());
            EXPECT_EQ(headless::DialogCalls().back().Title, "Save desktop As");
        });
    EXPECT_EQ(DesktopFile, Dir.File("elsewhere.dsk"));
    EXPECT_NE(Dir.Read("elsewhere.dsk").find("a.c"), std::string::npos);

    unlink(Dir.File("elsewhere.dsk").c_str());
    Run({"a.c"}, [](EGUI &) { headless::AnswerDialog(0); }); // cancelled: nothing is written
    EXPECT_FALSE(std::filesystem::exists(Dir.File("elsewhere.dsk")));
}

// DesktopSaveAs given a directory appends the default name "wib.dsk". With no argument it asks
// under "Save Desktop", and a cancelled dialog returns 0 and keeps DesktopFile. With DesktopFile
// empty, DesktopSave returns 0. The last run shows that the autosave at exit makes the missing
// state directories.
TEST_F(Desktop, TheSaveCommands) {
    Dir.Write("a.c", Lines(3));
    std::filesystem::create_directory(Dir.File("d"));
    DesktopAutoSave = 0;
    Run({"a.c"}, [this](EGUI &app) {
        EXPECT_EQ(Command(app, cmd::DesktopSave), 1);
        EXPECT_NE(Dir.Read("wib.dsk").find("a.c"), std::string::npos);
        EXPECT_EQ(Command(app, cmd::DesktopSaveAs, "d"), 1) << "a directory gets the default name";
        EXPECT_EQ(DesktopFile, Dir.File("d/wib.dsk"));
        EXPECT_NE(Dir.Read("d/wib.dsk").find("a.c"), std::string::npos);
        headless::AnswerDialog(1, "other.dsk");
        EXPECT_EQ(Command(app, cmd::DesktopSaveAs), 1);
        EXPECT_EQ(headless::DialogCalls().back().Title, "Save Desktop");
        EXPECT_EQ(DesktopFile, Dir.File("other.dsk"));
        headless::AnswerDialog(0);
        EXPECT_EQ(Command(app, cmd::DesktopSaveAs), 0) << "cancelled";
        EXPECT_EQ(DesktopFile, Dir.File("other.dsk"));
        DesktopFile.clear();
        EXPECT_EQ(Command(app, cmd::DesktopSave), 0) << "no desktop file";
    });
    setenv("XDG_STATE_HOME", Dir.File("state").c_str(), 1);
    DesktopFile = Dir.File("state/wib/wib.dsk");
    DesktopAutoSave = 1;
    Run({"a.c"}, [](EGUI &) {});
    unsetenv("XDG_STATE_HOME");
    EXPECT_NE(Dir.Read("state/wib/wib.dsk").find("a.c"), std::string::npos) << "the state directory is made";
}

} // namespace

namespace {

// A desktop of 300,000 bookmarks in reverse order of their names: read in n log n time, and of
// two bookmarks of one name the first stays.
TEST_F(Desktop, ManyBookmarksInAnyOrderAreReadFast) {
    // Names descend from m1000299999 to m1000000, and row i is i % 3, so m1000005 is on row 2.
    // "#dup" appears first at row 1 and last at row 2, and the first one is kept. "#" sorts before
    // "m", so At(1) is the smallest "m" name. Autosave is switched off so the exit does not write
    // 300,001 bookmarks back.
    Dir.Write("a.c", Lines(3));
    // The file is open, so every bookmark takes its place in the buffer too.
    std::string text = "WIB Desktop 2\nF|1|" + Dir.File("a.c") + "\nM|1|1|#dup|" + Dir.File("a.c") + "\n";
    const int n = 300000;
    for (int i = n - 1; i >= 0; i--)
        text += "M|" + std::to_string(i % 3) + "|0|m" + std::to_string(1000000 + i) + "|" + Dir.File("a.c") +
                "\n";
    text += "M|2|2|#dup|" + Dir.File("a.c") + "\n";
    Dir.Write("wib.dsk", text);
    const CpuStopwatch started;
    Run({}, [&](EGUI &) {
        double ms = started.Ms();
        EXPECT_LT(ms, 10000 * kCostScale);
        ASSERT_EQ(GlobalMarks.Count(), n + 1);
        EXPECT_EQ(GlobalMarks.At(1)->Name, "m1000000");
        ASSERT_NE(GlobalMarks.find("#dup"), nullptr);
        EXPECT_EQ(GlobalMarks.find("#dup")->getPoint().Row, 1) << "the first of a name stays";
        EBuffer *a = Buffer("a.c");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->BookmarkCount(), n + 1);
        EPos at;
        ASSERT_EQ(a->GetBookmark("m1000005", &at), 1);
        EXPECT_EQ(at.Row, 2);
        DesktopAutoSave = 0; // the exit need not write them all back
    });
}

} // namespace

namespace {

// Positions read back from the history and the desktop are fitted to the text: a column far past
// its line's end is the line's end (a typed character then pads nothing), a row past the file's end
// is its last line; a column within a screen's width past the end stays.
TEST_F(Desktop, StoredPositionsFarPastTheTextAreFittedToIt) {
    HistoryEnabled = 1;
    Dir.Write("a.c", "short\nlast line\n");
    Dir.Write("b.c", "abc\n");
    Dir.Write("wib.his",
              "WIB History 1\nF|99999|1073741823|" + Dir.File("a.c") + "\nF|0|9|" + Dir.File("b.c") + "\n");
    Dir.Write("wib.dsk", "WIB Desktop 2\nF|1|" + Dir.File("a.c") + "\nM|0|1073741823|far|" + Dir.File("a.c") +
                             "\nM|0|8|near|" + Dir.File("a.c") + "\n");
    Run({}, [&](EGUI &app) {
        EBuffer *a = Buffer("a.c");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->VisToReal(a->Cursor.Row), 2) << "the last line";
        EXPECT_EQ(a->Cursor.Col, 0) << "its end";
        ASSERT_NE(GlobalMarks.find("far"), nullptr);
        EXPECT_EQ(GlobalMarks.find("far")->getPoint(), (EPos{0, 5}));
        EXPECT_EQ(GlobalMarks.find("near")->getPoint(), (EPos{0, 8}));
        a->MoveNearReal(0, 0, 0);
        ASSERT_EQ(GlobalMarks.goTo(ActiveView, "far"), 1);
        ASSERT_EQ(Command(app, cmd::InsertString, "x"), 1);
        EXPECT_EQ(a->LineCharCount(0), 6) << "nothing padded the line";
        a->Modified = 0; // nothing to ask about at the exit
        ASSERT_EQ(Command(app, cmd::FileOpen, Dir.File("b.c")), 1);
        EBuffer *b = Buffer("b.c");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Cursor.Col, 9) << "within a screen's width past the end";
    });
}

} // namespace
