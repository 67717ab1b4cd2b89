// The directory browser through the headless front end over real temporary directories: what it
// lists and how, moving and type-ahead, changing directory, opening files, and reading again after
// the directory changed under it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "config/c_color.h"
#include "temp_dir.h"
#include "views/list_fixture.h"
#include "views/o_directory.h"

namespace {

const std::string kLongName(255, 'y'); // the longest name a Linux file system takes

class DirectoryTest : public ListTest {
  protected:
    DirectoryTest() {
        // Dir is the path with a trailing slash, the form that d->Path and the titles use.
        Dir = Tmp.Path + "/";
        // Two directories, hidden, long, empty and mixed-case names, a FIFO and a looping link:
        // every listing test sees the same nine entries plus "..".
        std::filesystem::create_directory(Tmp.File("beta"));
        std::filesystem::create_directory(Tmp.File("Gamma"));
        Tmp.Write("beta/inner.txt", "inner\n");
        Tmp.Write("alpha.c", "alpha\n");
        Tmp.Write("Zeta.c", "zeta\n");
        Tmp.Write(".hidden", "");
        Tmp.Write(kLongName, "long\n");
        // 12345 bytes, so the size column has a five-digit number to check.
        Tmp.Write("main.c", std::string(12345, 'm'));
        mkfifo(Tmp.File("pipe").c_str(), 0600);
        symlink("loop", Tmp.File("loop").c_str()); // a link to itself: stat gives ELOOP
        // 14 March 1998, 17:05:09 local time.
        std::tm t{};
        t.tm_year = 98;
        t.tm_mon = 2;
        t.tm_mday = 14;
        t.tm_hour = 17;
        t.tm_min = 5;
        t.tm_sec = 9;
        // A tm_isdst of -1 lets mktime work out daylight saving, so the drawn local time matches
        // these fields.
        t.tm_isdst = -1;
        // Access and modification times are both set. Only main.c gets a fixed time, so only its
        // row is compared whole.
        const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
        utimensat(AT_FDCWD, Tmp.File("main.c").c_str(), times, 0);

        // Binds the directory commands to keys in DirMap. Its parent is ListMap, so the list keys
        // keep working in the browser.
        const std::pair<const char *, int> keys[] = {
            {"C+U", cmd::DirGoUp},
            {"C+D", cmd::DirGoDown},
            {"C+\\", cmd::DirGoRoot},
            {"C+T", cmd::DirGoto},
        };
        for (auto &[key, command] : keys)
            Bind(DirMap.get(), key, MakeMacro({{command, ""}}));

        // Tmp.Path has no trailing slash; the tests expect d->Path to gain one.
        d = new EDirectory(0, &ActiveModel, Tmp.Path.c_str());
        OpenFrame(d);
        view = ActiveView;
        headless::Drain();
    }

    // One command with a string argument, as a macro runs it in the active pane.
    int RunWith(int command, const std::string &arg) {
        // Returns the macro's result, so tests can expect 1 on success and 0 on failure.
        return app.RunMacro(Pane(), MakeMacro({{command, arg}}));
    }

    // The names on the item rows, as drawn after the 30 columns of time and size.
    std::string Names() {
        // Drains first so the rows reflect the last command. A row no longer than 30 columns gets
        // "?" in front, marking a row that drew no name.
        headless::Drain();
        std::string out;
        for (int y = 0; y < d->Count && y < 24; y++) {
            std::string text = headless::Text(y);
            if (!out.empty()) out += " ";
            out += text.size() > 30 ? text.substr(30) : "?" + text;
        }
        return out;
    }
    std::string Selected() {
        // Empty when the selection lies outside the file array, as in a directory that lists
        // nothing.
        return d->Row >= 0 && d->Row < d->FCount ? d->Files[std::size_t(d->Row)]->Name : "";
    }

    TempDir Tmp;
    std::string Dir;
    std::unique_ptr<EEventMap> DirMap = std::make_unique<EEventMap>("DIRECTORY", ListMap.get());
    EDirectory *d = nullptr;
    EView *view = nullptr;
};

TEST_F(DirectoryTest, ListsDirectoriesFirstThenFilesWithoutRegardToCase) {
    // ".." and the directories come first with a slash, then the files. beta sorts before Gamma
    // and Zeta.c comes last, so case is ignored. The long name is cut to 50 because 80 columns
    // minus the 30 of time and size leave 50.
    EXPECT_EQ(Names(),
              "../ beta/ Gamma/ .hidden alpha.c loop main.c pipe " + kLongName.substr(0, 50) + " Zeta.c");
    // Row 6 is main.c: its fixed time, then 12345 right-aligned, then the name.
    EXPECT_EQ(headless::Text(6), " 1998/03/14 17:05:09    12345 main.c");
    const TAttr normal = ColorOf(UiColor::ListNormal), selected = ColorOf(UiColor::ListSelected);
    // Column 31 lies in the name. A directory's colour has 8 ORed in, whether selected or not; a
    // file keeps the plain list colour.
    EXPECT_EQ(headless::Cell(31, 0).Attr, TAttr(selected | 8)) << "the selected \"..\" is a directory";
    EXPECT_EQ(headless::Cell(31, 1).Attr, TAttr(normal | 8)) << "beta/";
    EXPECT_EQ(headless::Cell(31, 4).Attr, normal) << "alpha.c";

    const std::string status = headless::Text(-1);
    // "10 files" counts all ten rows including "..", while "2 dirs" counts only beta and Gamma.
    // The pattern leaves the byte total open, and "1/10" is the selection.
    const std::regex title("10 files\u2502"
                           "2 dirs\u2502[0-9]+ bytes\u2502" +
                           Dir +
                           " +\u2502"
                           "1/10");
    EXPECT_TRUE(std::regex_match(status, title)) << status;
    EXPECT_EQ(headless::Title(), Dir);
    // The short title is the directory's parent, with a trailing slash.
    EXPECT_EQ(headless::ShortTitle(), std::filesystem::path(Tmp.Path).parent_path().string() + "/");

    headless::Press("Down");
    headless::Drain();
    // Down comes first, so the buffer list shows the directory's selection as 0002 of 010.
    EXPECT_EQ(Run(cmd::ViewBuffers), 1);
    headless::Drain();
    char number[8];
    std::snprintf(number, sizeof number, "%2d", d->ModelNo);
    EXPECT_EQ(headless::Text(1), number + (" 0002/010 " + Dir)) << "the directory's line in the buffer list";
}

TEST_F(DirectoryTest, ANameOfAnyLengthScrollsIntoSight) {
    // C+PgDn goes to Zeta.c and Up to the long name. Thirty steps of 8 put LeftCol at 240.
    headless::Press("C+PgDn Up");
    for (int i = 0; i < 30; i++)
        headless::Press("A+Left"); // ScrollLeft: 8 columns on
    headless::Drain();
    ASSERT_EQ(Selected(), kLongName);
    const int row = d->Row - d->TopRow;
    // The row is 30 + 255 = 285 columns. From column 240 that leaves 45 'y's, and 35 blanks fill
    // out the 80-column pane.
    EXPECT_EQ(headless::Row(row), std::string(kLongName.size() + 30 - 240, 'y') + std::string(80 - 45, ' '));
}

TEST_F(DirectoryTest, LineEndShowsTheEndOfTheSelectedEntry) {
    headless::Press("C+PgDn Up End");
    headless::Drain();
    ASSERT_EQ(Selected(), kLongName);
    // With its trailing blank the row is 286 columns, so the last visible column is that blank.
    EXPECT_EQ(d->LeftCol, 30 + 255 + 1 - 80) << "time and size, the name and its trailing blank";
    EXPECT_EQ(headless::Row(d->Row - d->TopRow), std::string(79, 'y') + " ");
    headless::Press("C+PgUp Down End");
    headless::Drain();
    EXPECT_EQ(d->LeftCol, 0) << "beta/ fits";
}

TEST_F(DirectoryTest, TypeAheadFindsNamesFromTheSelectionDownAndBackSpaceStepsBack) {
    // Each step gives keys or text, then the selection and the status message expected after it.
    struct Step {
        const char *Keys;     // typed text (Type) or, in brackets, key names (Press)
        std::string Selected; // the entry selected afterwards
        std::string Message;  // on the status row
    };
    const Step steps[] = {
        {"m", "main.c", "Search: [m]"},
        {"A", "main.c", "Search: [mA]"}, // letter case does not matter
        {"q", "main.c", "Search: [mA]"}, // no name goes on: the character is dropped
        {"[BackSp]", "main.c", "Search: [m]"},
        {"[BackSp]", "..", "Search: []"}, // back where the m was typed
        {"[BackSp]", "..", ""},
        {"a", "alpha.c", "Search: [a]"},
        {"[Up]", ".hidden", "Search: [a]"}, // a bound key leaves the text alone
        {"l", "alpha.c", "Search: [al]"},
        {"[Esc]", "alpha.c", ""},
        {"z", "Zeta.c", "Search: [z]"}, // a new search from the selection
    };
    for (const Step &s : steps) {
        std::string keys = s.Keys;
        // Brackets mark key names, which are stripped and sent to Press; anything else goes to
        // Type.
        if (keys[0] == '[')
            headless::Press(keys.substr(1, keys.size() - 2));
        else
            headless::Type(keys);
        headless::Drain();
        EXPECT_EQ(Selected(), s.Selected) << "after " << s.Keys;
        // The message is empty once the search has ended, whether by a third BackSp or by Esc.
        EXPECT_EQ(Message(view), s.Message) << "after " << s.Keys;
    }
    EXPECT_EQ(headless::Text(-1), "Search: [z]");

    headless::Click(40, 0); // the mouse ends the search: "e" starts a new one on ".."
    headless::Type("e");
    headless::Drain();
    // No name starts with "e", so the character is dropped as the q was, leaving an empty search
    // on "..".
    EXPECT_EQ(Message(view), "Search: []");
    EXPECT_EQ(Selected(), "..");
}

TEST_F(DirectoryTest, TypeAheadTextIsBounded) {
    // The long name matches every prefix of y's, so it stays selected throughout.
    headless::Type(std::string(300, 'y'));
    headless::Press("BackSp"); // the characters past the bound were ignored, not kept
    headless::Drain();
    EXPECT_EQ(Selected(), kLongName);
    // One BackSp leaves kSearchMax - 1 characters, so at most kSearchMax were ever held.
    EXPECT_EQ(Message(view), "Search: [" + std::string(EDirectory::kSearchMax - 1, 'y') + "]");
}

TEST_F(DirectoryTest, EnteringADirectoryAndGoingBackUp) {
    headless::Press("Down");
    headless::Drain();
    EXPECT_EQ(Run(cmd::Activate), 0) << "activating a directory enters it and reports failure";
    EXPECT_EQ(d->Path, Dir + "beta/");
    EXPECT_EQ(Names(), "../ inner.txt");
    EXPECT_EQ(headless::Title(), Dir + "beta/");
    EXPECT_EQ(headless::ShortTitle(), Dir);

    // Each pass leaves beta one way, checks that beta is selected in the parent, then enters it
    // again with C+D. Enter and C+D can go up only because entering a directory selects ".." on
    // row 0.
    for (const char *up : {"C+U", "Enter", "C+D"}) { // DirGoUp, and ".." activated or entered
        headless::Press(up);
        headless::Drain();
        EXPECT_EQ(d->Path, Dir) << up;
        EXPECT_EQ(Selected(), "beta") << up << ": the directory left is selected";
        headless::Press("C+D");
        headless::Drain();
        ASSERT_EQ(d->Path, Dir + "beta/") << up;
    }
    // Leaves beta so the steps below start in Dir.
    headless::Press("C+U");
    headless::Drain();

    // C+PgDn selects Zeta.c, a file, which DirGoDown cannot enter.
    headless::Press("C+PgDn");
    headless::Drain();
    EXPECT_EQ(Run(cmd::DirGoDown), 0) << "on a file";
    EXPECT_EQ(d->Path, Dir);

    // DirGoto resolves the "..", drops the doubled slash and adds the trailing one.
    EXPECT_EQ(RunWith(cmd::DirGoto, Tmp.File("beta/..//Gamma")), 1);
    EXPECT_EQ(d->Path, Dir + "Gamma/");
    EXPECT_EQ(Names(), "../");
    headless::Press("C+T Esc"); // the prompt left: nothing changes
    headless::Drain();
    EXPECT_EQ(d->Path, Dir + "Gamma/");

    headless::Press("C+\\");
    headless::Drain();
    EXPECT_EQ(d->Path, "/");
    EXPECT_EQ(headless::Title(), "/");
    headless::Press("C+U");
    headless::Drain();
    EXPECT_EQ(d->Path, "/") << "the root has no parent";
}

TEST_F(DirectoryTest, ActivatingAFileOpensItHere) {
    // Type-ahead "alpha" selects alpha.c. Enter replaces the browser in this view with the file's
    // buffer.
    headless::Type("alpha");
    headless::Press("Enter");
    headless::Drain();
    ASSERT_EQ(view->Model->ContextId(), 1);
    auto *b = static_cast<EBuffer *>(view->Model);
    EXPECT_EQ(b->FileName, Dir + "alpha.c");
    EXPECT_EQ(headless::Text(0), "alpha");

    view->ShowModel(d);
    // C+PgUp then Down selects beta, which ActivateInOtherWindow refuses.
    headless::Press("C+PgUp Down");
    headless::Drain();
    ASSERT_EQ(Selected(), "beta");
    EXPECT_EQ(Run(cmd::ActivateInOtherWindow), 0) << "on a directory";
}

// Neither a FIFO, a link that loops nor a device is ever opened to be read: opening one gives the
// loader's error and never blocks.
TEST_F(DirectoryTest, SpecialEntriesAreListedButNeverRead) {
    // Each pass returns to the browser and starts the type-ahead from the top, so typing the name
    // selects that entry.
    for (const char *name : {"pipe", "loop"}) {
        view->ShowModel(d);
        headless::Press("C+PgUp");
        headless::Type(name);
        headless::Press("Enter");
        headless::Drain();
        ASSERT_EQ(view->Model->ContextId(), 1) << name;
        EXPECT_EQ(static_cast<EBuffer *>(view->Model)->FileName, Dir + name);
        // rfind at position 0 matches only at the start, so this checks that the message begins
        // with the loader's error.
        EXPECT_EQ(Message(view).rfind("Could not open file", 0), 0u) << Message(view);
    }
    // Skipped rather than failed where /dev/zero is missing.
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    view->ShowModel(d);
    ASSERT_EQ(RunWith(cmd::DirGoto, "/dev"), 1);
    headless::Drain();
    // More than one entry shows that /dev was read.
    EXPECT_GT(d->FCount, 1);
    headless::Type("zero");
    headless::Press("Enter");
    headless::Drain();
    ASSERT_EQ(view->Model->ContextId(), 1);
    EXPECT_EQ(static_cast<EBuffer *>(view->Model)->FileName, "/dev/zero");
    EXPECT_EQ(Message(view).rfind("Could not open file", 0), 0u) << Message(view);
}

TEST_F(DirectoryTest, RescanFollowsTheDirectoryAndKeepsTheSelection) {
    // Type-ahead selects main.c and leaves a search open, which the rescan must keep.
    headless::Type("main");
    headless::Drain();
    // alpha.c goes and aaa.c comes, so the count stays the same and aaa.c takes alpha.c's place.
    std::filesystem::remove(Tmp.File("alpha.c"));
    Tmp.Write("aaa.c", "");
    EXPECT_EQ(Run(cmd::Rescan), 1);
    EXPECT_EQ(Names(),
              "../ beta/ Gamma/ .hidden aaa.c loop main.c pipe " + kLongName.substr(0, 50) + " Zeta.c");
    EXPECT_EQ(Selected(), "main.c");
    EXPECT_EQ(Message(view), "Search: [main]") << "a rescan leaves the search alone";

    std::filesystem::remove(Tmp.File("main.c"));
    EXPECT_EQ(Run(cmd::Rescan), 1);
    // With main.c gone, the selection returns to row 0, "..".
    EXPECT_EQ(d->Row, 0) << "the selected entry is gone";
}

TEST_F(DirectoryTest, ADirectoryThatCannotBeReadListsNothing) {
    struct Case {
        // A name for the case, and how beta is broken while it is shown.
        const char *What;
        std::function<void()> Break;
    };
    const Case cases[] = {
        {"removed while shown", [&] { std::filesystem::remove_all(Tmp.File("beta")); }},
        {"replaced by a file",
         [&] {
             std::filesystem::remove_all(Tmp.File("beta"));
             Tmp.Write("beta", "now a file\n");
         }},
    };
    for (const Case &c : cases) {
        // beta is made again on each pass, because the pass before removed it.
        std::filesystem::create_directory(Tmp.File("beta"));
        ASSERT_EQ(RunWith(cmd::DirGoto, Tmp.File("beta")), 1) << c.What;
        headless::Drain();
        c.Break();
        // Rescan still succeeds. The listing becomes empty, without even "..".
        EXPECT_EQ(Run(cmd::Rescan), 1) << c.What;
        EXPECT_EQ(Names(), "") << c.What;
        const std::string status = headless::Text(-1);
        // The status row must start with zero counts and the path; rfind at 0 checks only the
        // start.
        EXPECT_EQ(status.rfind("0 files\u2502"
                               "0 dirs\u2502"
                               "0 bytes\u2502" +
                                   Dir + "beta",
                               0),
                  0u)
            << c.What << ": " << status;
        EXPECT_EQ(Run(cmd::Activate), 0) << c.What << ": nothing to activate";
        EXPECT_EQ(Run(cmd::MoveDown), 0) << c.What;
        // C+U still goes up from a path that no longer lists.
        headless::Press("C+U");
        headless::Drain();
        EXPECT_EQ(d->Path, Dir) << c.What;
        // Leaves no beta behind for the next case.
        std::filesystem::remove_all(Tmp.File("beta"));
    }
}

} // namespace
