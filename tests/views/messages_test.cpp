// The messages list: a child's output read through the front end's pipe, error lines found by the
// configured expressions, directories tracked from make's announcements, stepping from error to
// error in the real files, the end of the child, and the drawing of a line.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "temp_dir.h"
#include "views/editor_fixture.h"
#include "views/o_messages.h"
#include "views/s_files.h"

namespace {

// Saves the global error expressions, their count, KeepMessages and the working directory, and
// restores them in the destructor. Installs two expressions, moves into the temporary directory,
// and shows a log model so the commands have a pane and view.
class MessagesTest : public EditorTest {
  protected:
    MessagesTest() {
        // getcwd with a null buffer allocates the string, which is freed after copying; "/" stands
        // in if it returns null.
        char *cwd = getcwd(nullptr, 0);
        OldDir = cwd ? cwd : "/";
        free(cwd);
        for (int i = 0; i < kMaxErrorRegexps; i++)
            Saved[i] = std::move(ErrorRegexps[i]);
        SavedCount = ErrorRegexpCount;
        ClearRegexps();
        SavedKeep = KeepMessages;
        // With 0, each Compile starts a fresh list; see
        // KeepMessagesDecidesWhetherARunStartsAfresh.
        KeepMessages = 0;
        // Group 1 gives the file, group 2 the line and group 3 the message, as the parse cases
        // show: "a.c:12: error: x" yields a.c, 12 and "error: x". The call returns 1 when the
        // pattern is taken.
        EXPECT_EQ(AddCRegexp(1, 2, 3, "^([^:]+):([0-9]+): *(.*)$"), 1);
        EXPECT_EQ(AddCRegexp(1, 2, 3, "^\"(.+)\", line ([0-9]+): (.*)$"), 1);
        // Relative names in the output resolve against this directory, which D() gives back with a
        // slash.
        EXPECT_EQ(chdir(Dir.Path.c_str()), 0);
        EXPECT_EQ(MakeFullPath(".", Cwd), 0);
        Root = NewLogModel("start");
        OpenFrame(Root);
        view = ActiveView;
    }
    // Members are destroyed after this body, so Dir is removed only after the process has left it.
    ~MessagesTest() override {
        EXPECT_EQ(chdir(OldDir.c_str()), 0);
        ClearRegexps();
        for (int i = 0; i < kMaxErrorRegexps; i++)
            ErrorRegexps[i] = std::move(Saved[i]);
        ErrorRegexpCount = SavedCount;
        KeepMessages = SavedKeep;
    }
    // Resets every table entry and the count to zero.
    static void ClearRegexps() {
        for (CRegexp &e : ErrorRegexps)
            e = CRegexp();
        ErrorRegexpCount = 0;
    }

    // Without an argument, the command runs as a menu pick would. With one, a one-step macro
    // carries the argument.
    int Run(int command, const std::string &arg = "") {
        if (arg.empty()) {
            MacroCursor none;
            return app.RunCommand(Pane(), command, none);
        }
        return app.RunMacro(Pane(), MakeMacro({{command, arg}}));
    }
    // Starts a run of the command; its output comes on pipe 0.
    EMessages *Compile(const std::string &command = "make") {
        EXPECT_EQ(Run(cmd::RunCompiler, command), 1);
        return CompilerMsgs;
    }
    // Drain makes the list read the text before Output returns.
    void Output(const std::string &text) {
        headless::PipeWrite(0, text);
        headless::Drain();
    }
    void End(int status) {
        headless::PipeEnd(0, status);
        headless::Drain();
    }
    // Each item's text on its own line, used both in failure messages and in full comparisons.
    std::string Texts() const {
        std::string all;
        for (const Error &e : CompilerMsgs->ErrList)
            all += e.Text + "\n";
        return all;
    }
    EBuffer *Shown() const { return dynamic_cast<EBuffer *>(view->Model); }
    // Gives -1 when the view shows no text buffer.
    int CursorRow() const { return Shown() ? Shown()->VisToReal(Shown()->Cursor.Row) : -1; }
    std::string D() const { return Cwd + "/"; }
    // "word 1" to "word n", one per line, so line k of the file is on row k - 1.
    std::string Lines(int n, const std::string &word) const {
        std::string text;
        for (int i = 1; i <= n; i++)
            text += word + " " + std::to_string(i) + "\n";
        return text;
    }

    // The directory is made when the fixture is constructed, before the constructor body changes
    // into it.
    TempDir Dir;
    std::string OldDir;
    std::string Cwd; // the directory the runs start in
    CRegexp Saved[kMaxErrorRegexps];
    int SavedCount = 0;
    int SavedKeep = 0;
    LogModel *Root = nullptr;
    EView *view = nullptr;
};

// Relative names get D() in front and "sub/.." is folded away. A trailing CR is dropped, and a
// number past int becomes INT_MAX. The quoted form matches through the second expression.
// MatchCount is 9: eight lines with a file, plus the over-long name, which matched but keeps no
// file.
TEST_F(MessagesTest, ErrorLinesAreParsedByTheFirstExpressionThatMatches) {
    struct Case {
        std::string output;
        std::string file; // empty: a plain line
        int line;
        std::string msg;
        std::string text;
    };
    const Case cases[] = {
        {"a.c:12: error: x", D() + "a.c", 12, "error: x", "a.c:12: error: x"},
        {"/abs/b.c:3: warning", "/abs/b.c", 3, "warning", "/abs/b.c:3: warning"},
        {"sub/../c.c:7: folded", D() + "c.c", 7, "folded", "sub/../c.c:7: folded"},
        {"crlf.c:5: m\r", D() + "crlf.c", 5, "m", "crlf.c:5: m"},
        {"\"quoted.c\", line 9: other form", D() + "quoted.c", 9, "other form",
         "\"quoted.c\", line 9: other form"},
        {"big.c:99999999999999999999: huge", D() + "big.c", INT_MAX, "huge",
         "big.c:99999999999999999999: huge"},
        {"e.c:4:", D() + "e.c", 4, "", "e.c:4:"},
        {"A.C:1: letters kept", D() + "A.C", 1, "letters kept", "A.C:1: letters kept"},
        {"just some text", "", -1, "", "just some text"},
        {"no number: here", "", -1, "", "no number: here"},
        {"", "", -1, "", ""},
        {std::string(300, 'f') + ".c:2: too long a name", "", 2, "too long a name",
         std::string(300, 'f') + ".c:2: too long a name"},
    };
    EMessages *list = Compile();
    ASSERT_NE(list, nullptr);
    // All the lines are written before a single Drain, so they are parsed in one batch.
    for (const Case &k : cases)
        headless::PipeWrite(0, k.output + "\n");
    headless::Drain();
    // Item 0 is the "[running ...]" line that every run starts with.
    ASSERT_EQ(list->ErrCount(), 1 + int(std::size(cases))) << Texts();
    EXPECT_EQ(list->ErrList[0].Text, "[running 'make' in '" + D() + "']");
    for (int i = 0; i < int(std::size(cases)); i++) {
        const Case &k = cases[i];
        const Error &e = list->ErrList[std::size_t(i + 1)];
        EXPECT_EQ(e.File, k.file) << k.output;
        EXPECT_EQ(e.Line, k.line) << k.output;
        EXPECT_EQ(e.Msg, k.msg) << k.output;
        EXPECT_EQ(e.Text, k.text) << k.output;
    }
    EXPECT_EQ(list->MatchCount, 9);
    EXPECT_EQ(list->Count, list->ErrCount());
}

// A line without its newline waits. The long line comes in pieces of at most 1023 characters:
// "second" plus 1017 x's, then 1023 x's, then the 3000 - 1017 - 1023 = 960 left. MatchCount 2001
// counts "a.c:1: first" and the 2000 m-lines.
TEST_F(MessagesTest, PartialLinesWaitAndLongLinesComeInPieces) {
    EMessages *list = Compile();
    Output("a.c:1: fir");
    EXPECT_EQ(list->ErrCount(), 1) << "half a line waits for the rest";
    Output("st\nsecond");
    ASSERT_EQ(list->ErrCount(), 2);
    EXPECT_EQ(list->ErrList[1].Msg, "first");

    // A line far longer than the reading buffer, in chunks, then a great deal of output at once.
    Output(std::string(1500, 'x'));
    Output(std::string(1500, 'x') + "\n");
    std::string many;
    for (int i = 0; i < 2000; i++)
        many += "m" + std::to_string(i) + ".c:" + std::to_string(i + 1) + ": e\n";
    Output(many);
    End(0);
    ASSERT_EQ(list->ErrCount(), 2 + 3 + 2000 + 1)
        << "three pieces of the long line, then every line, then done";
    EXPECT_EQ(list->ErrList[2].Text, "second" + std::string(1017, 'x'));
    EXPECT_EQ(list->ErrList[3].Text, std::string(1023, 'x'));
    EXPECT_EQ(list->ErrList[4].Text, std::string(960, 'x'));
    EXPECT_EQ(list->ErrList[5 + 1999].Line, 2000);
    EXPECT_EQ(list->ErrList.back().Text, "[done, status=0]");
    EXPECT_EQ(list->MatchCount, 2001);
}

// Row is moved onto the last item; from there it follows new output, while a row higher up stays
// put.
TEST_F(MessagesTest, ACursorMovedToTheLastLineFollowsTheOutput) {
    EMessages *list = Compile();
    Output("a.c:1: one\nb.c:2: two\n");
    // A shown list keeps its row on an item: the run's "[running ...]" line.
    EXPECT_LE(list->Row, 0) << "left on or above the run's first line, where stepping starts";
    list->Row = list->ErrCount() - 1; // as MoveFileEnd puts it
    Output("c.c:3: three\nd.c:4: four\n");
    EXPECT_EQ(list->Row, list->ErrCount() - 1);
    list->Row = 1;
    Output("e.c:5: five\n");
    EXPECT_EQ(list->Row, 1) << "a cursor further up stays";
}

// The unfinished text becomes an item before the done line: the header, the tail and "[done,
// status=1]" make 3.
TEST_F(MessagesTest, OutputWithoutAFinalNewlineIsKeptAtTheEnd) {
    EMessages *list = Compile();
    Output("tail.c:3: last words");
    End(1);
    ASSERT_EQ(list->ErrCount(), 3) << Texts();
    EXPECT_EQ(list->ErrList[1].File, D() + "tail.c");
    EXPECT_EQ(list->ErrList[2].Text, "[done, status=1]");
}

// Entering pushes and Leaving pops, with any quote style and any letter case. Names resolve
// against the top, or D() when the stack is empty. A Leaving that does not match adds the mismatch
// line. "after.c" resolving to D() shows that the mismatched Leaving of /b still popped /a.
TEST_F(MessagesTest, MakesDirectoriesResolveTheFilesBetweenThem) {
    EMessages *list = Compile();
    Output("make[1]: Entering directory `/src/lib'\n"
           "lib.c:4: in lib\n"
           "make[2]: entering DIRECTORY \"/src/lib/deep dir\"\n"
           "d.c:1: deeper\n"
           "make[2]: Leaving directory \"/src/lib/deep dir\"\n"
           "make[1]: Leaving directory '/src/lib'\n"
           "top.c:2: at the top\n"
           "make[1]: Leaving directory '/nowhere'\n"
           "make[1]: Entering directory '/a'\n"
           "make[1]: Leaving directory '/b'\n"
           "after.c:3: stack emptied\n");
    std::vector<std::string> files;
    for (const Error &e : list->ErrList)
        if (!e.File.empty()) files.push_back(e.File);
    EXPECT_EQ(files, (std::vector<std::string>{"/src/lib/lib.c", "/src/lib/deep dir/d.c", D() + "top.c",
                                               D() + "after.c"}));
    EXPECT_EQ(Texts(), "[running 'make' in '" + D() + "']\n" +
                           "make[1]: Entering directory `/src/lib'\n"
                           "lib.c:4: in lib\n"
                           "make[2]: entering DIRECTORY \"/src/lib/deep dir\"\n"
                           "d.c:1: deeper\n"
                           "make[2]: Leaving directory \"/src/lib/deep dir\"\n"
                           "make[1]: Leaving directory '/src/lib'\n"
                           "top.c:2: at the top\n"
                           "make[1]: Leaving directory '/nowhere'\n"
                           "wib: mismatch in directory stack!?\n"
                           "make[1]: Entering directory '/a'\n"
                           "make[1]: Leaving directory '/b'\n"
                           "wib: mismatch in directory stack!?\n"
                           "after.c:3: stack emptied\n");
}

// A child that announces directories and never leaves them: the stack keeps the newest, so that
// memory stays bounded, and the files still resolve against the top.
TEST_F(MessagesTest, DirectoriesNeverLeftKeepTheNewest) {
    // After one Leaving, kMaxDirectories - 1 remain, so the stack held kMaxDirectories, the
    // newest. x.c resolves under the last directory entered, and y.c under the one before it.
    EMessages *list = Compile();
    const int total = EMessages::kMaxDirectories * 4;
    std::string out;
    for (int i = 0; i < total; i++)
        out += "make[9]: Entering directory '/d" + std::to_string(i) + "'\n";
    Output(out + "x.c:1: here\nmake[9]: Leaving directory '/d" + std::to_string(total - 1) +
           "'\ny.c:2: there\n");
    EXPECT_EQ(int(list->DirStack.size()), EMessages::kMaxDirectories - 1);
    std::vector<std::string> files;
    for (const Error &e : list->ErrList)
        if (!e.File.empty()) files.push_back(e.File);
    EXPECT_EQ(files, (std::vector<std::string>{"/d" + std::to_string(total - 1) + "/x.c",
                                               "/d" + std::to_string(total - 2) + "/y.c"}));
}

TEST_F(MessagesTest, SteppingOpensEachFileAtItsLine) {
    Dir.Write("a.c", Lines(20, "a"));
    Dir.Write("b.c", Lines(5, "b"));
    EXPECT_EQ(Run(cmd::CompileNextError), 0) << "no list yet";
    Compile();
    Output("a.c:12: error: x\nnote: plain\nb.c:3: in b\na.c:15: later in a\n");

    EXPECT_EQ(Run(cmd::CompileNextError), 1);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->FileName, D() + "a.c");
    EXPECT_EQ(CursorRow(), 11);
    EXPECT_EQ(Message(view), "error: x");
    EBuffer *a = Shown();
    EPos mark;
    // The bookmark name ends in the item's index, 4.
    ASSERT_EQ(a->GetBookmark("_MSG.4", &mark), 1) << "a.c:15 was bound when a.c was loaded";
    EXPECT_EQ(mark.Row, 14);

    // Lines put in above an error move its place along.
    ASSERT_EQ(a->InsertLine(0, 0, 1), 1);
    ASSERT_EQ(a->InsertLine(0, 0, 1), 1);

    EXPECT_EQ(Run(cmd::CompileNextError), 1);
    EXPECT_EQ(Shown()->FileName, D() + "b.c");
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(Message(view), "in b");
    EXPECT_EQ(Run(cmd::CompileNextError), 1);
    EXPECT_EQ(Shown(), a);
    EXPECT_EQ(CursorRow(), 16) << "14, and the two lines put in above";
    EXPECT_EQ(Run(cmd::CompileNextError), 0);
    EXPECT_EQ(Message(view), "No more errors (yet).");
    End(2);
    EXPECT_EQ(Run(cmd::CompileNextError), 0);
    EXPECT_EQ(Message(view), "No more errors.");

    EXPECT_EQ(Run(cmd::CompilePrevError), 1);
    EXPECT_EQ(Shown(), a);
    EXPECT_EQ(CursorRow(), 16);
    EXPECT_EQ(Run(cmd::CompilePrevError), 1);
    EXPECT_EQ(Shown()->FileName, D() + "b.c");
    EXPECT_EQ(Run(cmd::CompilePrevError), 1);
    EXPECT_EQ(CursorRow(), 13) << "the first error, moved by two lines as well";
    EXPECT_EQ(Run(cmd::CompilePrevError), 0);
    EXPECT_EQ(Message(view), "No previous error.");

    EXPECT_EQ(Run(cmd::ClearMessages), 1);
    EXPECT_EQ(a->GetBookmark("_MSG.4", &mark), 0) << "the lines took their bookmarks with them";
    EXPECT_EQ(Run(cmd::CompileNextError), 0);
    EXPECT_EQ(Message(view), "No errors.");
    EXPECT_EQ(Run(cmd::CompilePrevError), 0);
    EXPECT_EQ(Message(view), "No errors.");
}

// The file open lives in sub, so the child starts there while the editor's own directory stays
// Cwd. Names in the output resolve against sub.
TEST_F(MessagesTest, TheChildStartsInTheFilesDirectoryAndTheEditorStaysInItsOwn) {
    ASSERT_EQ(mkdir((Dir.Path + "/sub").c_str(), 0700), 0);
    Dir.Write("sub/m.c", "int m;\n");
    ASSERT_EQ(Run(cmd::FileOpen, Dir.File("sub/m.c")), 1);
    EMessages *list = Compile();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(headless::PipeDirectory(0), D() + "sub/");
    std::string now;
    ASSERT_EQ(MakeFullPath(".", now), 0);
    EXPECT_EQ(now, Cwd);
    Output("m.c:1: here\n");
    EXPECT_EQ(list->ErrList.back().File, D() + "sub/m.c") << "names resolve in the run's directory";
}

TEST_F(MessagesTest, AFileOpenBeforeTheOutputGetsItsBookmarksAtOnce) {
    Dir.Write("a.c", Lines(8, "a"));
    ASSERT_EQ(Run(cmd::FileOpen, Dir.File("a.c")), 1);
    auto *a = Shown();
    ASSERT_NE(a, nullptr);
    Compile();
    Output("a.c:12: past the end\na.c:0: before the start\na.c:3: inside\n");
    EPos mark;
    ASSERT_EQ(a->GetBookmark("_MSG.1", &mark), 1);
    EXPECT_EQ(mark.Row, a->RCount - 1) << "clamped into the buffer";
    ASSERT_EQ(a->GetBookmark("_MSG.2", &mark), 1);
    EXPECT_EQ(mark.Row, 0);
    ASSERT_EQ(a->GetBookmark("_MSG.3", &mark), 1);
    EXPECT_EQ(mark.Row, 2);

    // Once the buffer closes the lines let it go; the next step opens the file again.
    view->CloseModel(a);
    for (const Error &e : CompilerMsgs->ErrList)
        EXPECT_EQ(e.Buf, nullptr) << e.Text;
    EXPECT_EQ(Run(cmd::CompileNextError), 1);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->FileName, D() + "a.c");
    EXPECT_EQ(CursorRow(), Shown()->RCount - 1);
}

// Each name, shell characters and all, is opened as a literal file in D(); no command runs and no
// pattern expands. Counting the models with ContextId 1 shows five buffers, one per name.
TEST_F(MessagesTest, ANameFromTheOutputIsOnlyEverOpenedAsAFile) {
    Dir.Write("x1.c", "one\n");
    Dir.Write("x2.c", "two\n");
    const std::string names[] = {"$(touch pwned1).c", "`touch pwned2`.c", "|touch pwned3", "x*.c",
                                 "a.c; touch pwned4"};
    Compile();
    for (const std::string &name : names)
        headless::PipeWrite(0, name + ":1: odd name\n");
    headless::Drain();
    for (const std::string &name : names) {
        EXPECT_EQ(Run(cmd::CompileNextError), 1) << name;
        ASSERT_NE(Shown(), nullptr) << name;
        EXPECT_EQ(Shown()->FileName, D() + name) << "the literal name, never a pattern or a command";
        EXPECT_EQ(Message(view), "odd name");
    }
    for (const char *made : {"pwned1", "pwned2", "pwned3", "pwned4"})
        EXPECT_FALSE(std::filesystem::exists(Dir.File(made))) << made;
    int buffers = 0;
    EModel *m = ActiveModel;
    // Next wraps around to ActiveModel, so the loop visits each model once.
    do {
        buffers += m->ContextId() == 1;
        m = m->Next;
    } while (m != ActiveModel);
    EXPECT_EQ(buffers, int(std::size(names))) << "x*.c opened no x1.c or x2.c";
}

// ReturnCode is -1 while the child runs and takes the exit status at its end, when the pipe is
// closed and PipeId becomes -1. ChildClose ends the list with "[aborted, status=0]" and returns 0
// once nothing runs. When no pipe can be had, the list keeps only its running line.
TEST_F(MessagesTest, TheEndOfTheChildAndItsStatus) {
    EMessages *list = Compile("make -k");
    EXPECT_EQ(headless::PipeCommand(0), "make -k");
    EXPECT_EQ(list->Running, 1);
    EXPECT_EQ(list->ReturnCode, -1);
    End(2);
    EXPECT_EQ(list->Running, 0);
    EXPECT_EQ(list->ReturnCode, 2);
    EXPECT_EQ(list->PipeId, -1);
    EXPECT_FALSE(headless::PipeInUse(0)) << "the pipe was closed";
    EXPECT_EQ(list->ErrList.back().Text, "[done, status=2]");

    // ChildClose stops a running child; whatever it still writes is not read.
    ASSERT_EQ(Run(cmd::RunCompiler, "sleep 9"), 1);
    ASSERT_TRUE(headless::PipeInUse(0));
    headless::PipeWrite(0, "queued.c:1: too late\n"); // its notice is queued, the list closes the pipe first
    ASSERT_EQ(view->Model, list);
    EXPECT_EQ(Run(cmd::ChildClose), 1);
    headless::Drain();
    EXPECT_FALSE(headless::PipeInUse(0));
    EXPECT_EQ(list->Running, 0);
    EXPECT_EQ(list->ErrList.back().Text, "[aborted, status=0]");
    EXPECT_EQ(Run(cmd::ChildClose), 0) << "nothing runs any more";

    // No pipe to be had: the list keeps its running line and waits for ever.
    headless::FailNextPipe();
    ASSERT_EQ(Run(cmd::RunCompiler, "cc"), 1);
    EXPECT_EQ(list->PipeId, -1);
    EXPECT_EQ(list->Running, 1);
    EXPECT_EQ(Texts(), "[running 'cc' in '" + D() + "']\n");
}

// Closing the list closes its pipe and nulls CompilerMsgs, so the queued output and the end notice
// are dropped.
TEST_F(MessagesTest, OutputForAClosedListIsDropped) {
    EMessages *list = Compile();
    headless::PipeWrite(0, "a.c:1: queued before the close\n");
    headless::PipeEnd(0, 0);
    view->CloseModel(list);
    EXPECT_EQ(CompilerMsgs, nullptr);
    EXPECT_FALSE(headless::PipeInUse(0)) << "closing the list closed its pipe";
    headless::Drain(); // the queued notices find no list
    EXPECT_EQ(CompilerMsgs, nullptr);
}

// With 0 the second run replaces the first run's lines; with 1 it appends after them. DIR stands
// for D() in the expected texts.
TEST_F(MessagesTest, KeepMessagesDecidesWhetherARunStartsAfresh) {
    struct Case {
        int keep;
        const char *texts;
    };
    const Case cases[] = {
        {0, "[running 'two' in 'DIR']\nb.c:2: second run\n"},
        {1, "[running 'one' in 'DIR']\na.c:1: first run\n[done, status=0]\n"
            "[running 'two' in 'DIR']\nb.c:2: second run\n"},
    };
    for (const Case &k : cases) {
        KeepMessages = k.keep;
        Compile("one");
        Output("a.c:1: first run\n");
        End(0);
        Compile("two");
        Output("b.c:2: second run\n");
        std::string expected = k.texts;
        // Replaces each DIR in turn with D().
        for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;)
            expected.replace(at, 3, D());
        EXPECT_EQ(Texts(), expected) << "KeepMessages " << k.keep;
        // Even with the first run's lines kept, stepping starts at the second run's lines.
        EXPECT_EQ(Run(cmd::CompileNextError), 1);
        EXPECT_EQ(Message(view), "second run") << "stepping starts at the run's own lines";
        End(0);
        // Closing the list nulls CompilerMsgs, and Root is shown again, so the next case's Compile
        // starts a new list.
        view->CloseModel(CompilerMsgs);
        view->ShowModel(Root);
    }
}

// Title includes the directory, while TitleText leaves it out. With Row 1 and two items, the info
// text reads "0001/002".
TEST_F(MessagesTest, TheListNamesItsRun) {
    EMessages *list = Compile("make all");
    Output("a.c:1: e\n");
    EXPECT_EQ(list->Title, "Messages [" + D() + "]: make all");
    char title[256], shortTitle[64], text[256];
    list->TitleText(title, sizeof title, shortTitle, sizeof shortTitle);
    EXPECT_STREQ(title, "Messages: make all");
    EXPECT_STREQ(shortTitle, "Messages");
    list->PathText(text, sizeof text);
    EXPECT_EQ(text, Cwd);
    list->Row = 1;
    list->InfoText(text, sizeof text);
    std::string number = std::to_string(list->ModelNo);
    // Pads a one-digit model number to two columns.
    if (number.size() < 2) number.insert(0, " ");
    EXPECT_EQ(text, number + " 0001/002 Messages: 1 (make all) ");
    EXPECT_EQ(list->ContextId(), 3);
}

// The tab in "ab\tc" runs to column 8, so the text is "ab", six blanks and "c", 9 cells. Cells
// past the text keep their '.' fill, as do an empty line and item 99, which is out of range. From
// column 6 the row begins with the tab's last two blanks.
TEST_F(MessagesTest, ALineIsDrawnWithItsTabsExpanded) {
    struct Case {
        int item;
        int firstColumn;
        int width;
        std::string row;
    };
    EMessages *list = Compile();
    Output("ab\tc\n\n");
    const Case cases[] = {
        {1, 0, 12, "ab      c..."}, {1, 6, 6, "  c..."}, {1, 9, 4, "...."},
        {1, 0, 4, "ab  "},          {2, 0, 3, "..."},    {99, 0, 3, "..."},
    };
    for (const Case &k : cases) {
        // The '.' fill shows which cells DrawItem left alone.
        std::vector<TCell> cells(std::size_t(k.width), TCell{U'.', 0x07});
        list->DrawItem(cells.data(), k.item, k.firstColumn, 0x1E, k.width);
        std::string row;
        for (const TCell &c : cells)
            row += char(c.Ch);
        EXPECT_EQ(row, k.row) << "item " << k.item << " from " << k.firstColumn;
        if (k.row[0] == 'a') {
            EXPECT_EQ(cells[0].Attr, 0x1E);
        }
    }
}

TEST_F(MessagesTest, ActivatingALineShowsItsErrorInTheOtherView) {
    Dir.Write("a.c", Lines(9, "a"));
    EMessages *list = Compile();
    Output("a.c:7: seven\nplain\n");
    MacroCursor none;
    ASSERT_EQ(app.RunCommand(Pane(), cmd::WinHSplit, none), 1);
    EView *other = ActiveView;
    ASSERT_NE(other, view);
    other->ShowModel(Root);
    view->ShowModel(list);
    EXPECT_EQ(list->CanActivateItem(1), 1);
    EXPECT_EQ(list->CanActivateItem(2), 0) << "a plain line";
    list->Row = 1;
    // Runs in the window of the view that shows the list.
    EXPECT_EQ(app.RunCommand(view->MView->Win, cmd::ActivateInOtherWindow, none), 1);
    EXPECT_EQ(view->Model, list) << "the list stays where it is";
    auto *b = dynamic_cast<EBuffer *>(other->Model);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FileName, D() + "a.c");
    EXPECT_EQ(b->VisToReal(b->Cursor.Row), 6);
}

// Works on the global table with the count at zero, and restores both at the end. A pattern that
// fails to compile is refused without changing the count, and one more than kMaxErrorRegexps is
// refused too.
TEST(ErrorExpressions, ATableOfThirtyTwoRefusesMoreAndBadOnes) {
    CRegexp saved[kMaxErrorRegexps];
    for (int i = 0; i < kMaxErrorRegexps; i++)
        saved[i] = std::move(ErrorRegexps[i]);
    int savedCount = ErrorRegexpCount;
    ErrorRegexpCount = 0;
    EXPECT_EQ(AddCRegexp(1, 2, 3, "("), 0) << "does not compile";
    EXPECT_EQ(ErrorRegexpCount, 0);
    for (int i = 0; i < kMaxErrorRegexps; i++)
        EXPECT_EQ(AddCRegexp(1, 2, 3, "x"), 1) << i;
    EXPECT_EQ(AddCRegexp(1, 2, 3, "x"), 0) << "a 33rd";
    EXPECT_EQ(ErrorRegexpCount, kMaxErrorRegexps);
    for (int i = 0; i < kMaxErrorRegexps; i++)
        ErrorRegexps[i] = std::move(saved[i]);
    ErrorRegexpCount = savedCount;
}

} // namespace

namespace {

// However much a child writes, the list keeps the newest lines and says how many went; the lines
// that went take their bookmarks with them, and the ones kept still lead to their errors.
TEST_F(MessagesTest, TheOldestLinesGoAndTheFirstLineCountsThem) {
    Dir.Write("a.c", Lines(8, "a"));
    ASSERT_EQ(Run(cmd::FileOpen, Dir.File("a.c")), 1);
    auto *a = Shown();
    ASSERT_NE(a, nullptr);
    EMessages *list = Compile();
    Output("a.c:2: the first error\n");
    EPos mark;
    ASSERT_EQ(a->GetBookmark("_MSG.1", &mark), 1);
    const int total = EMessages::kMaxErrors + 100;
    std::string out;
    for (int i = 0; i < total; i++)
        out += "line " + std::to_string(i) + "\n";
    out += "a.c:5: the last error\n";
    Output(out);
    ASSERT_LE(list->ErrCount(), EMessages::kMaxErrors);
    // The running line, the first error and the first lines went.
    const long long dropped = (total + 3) - (list->ErrCount() - 1);
    EXPECT_EQ(list->Dropped, dropped);
    EXPECT_EQ(list->ErrList.front().Text, "... " + std::to_string(dropped) + " lines dropped");
    EXPECT_EQ(list->ErrList[1].Text, "line " + std::to_string(dropped - 2));
    EXPECT_EQ(list->ErrList.back().Text, "a.c:5: the last error");
    EXPECT_EQ(a->GetBookmark("_MSG.1", &mark), 0) << "the dropped error's bookmark went with it";
    End(0);
    EXPECT_EQ(list->ErrList.back().Text, "[done, status=0]");
    // From the top, the first error found is the kept a.c:5, on row 4.
    list->Row = 0;
    ASSERT_EQ(Run(cmd::CompileNextError), 1);
    EXPECT_EQ(Shown(), a);
    EXPECT_EQ(CursorRow(), 4) << "the error kept leads to its line";
}

} // namespace
