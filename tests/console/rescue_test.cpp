// Where a copy goes when it cannot be written beside its file: into the rescue folder of the
// state folder, named on standard error; only when no place can hold it is the text reported lost.
// And a copy cut short by SIGKILL never passes for the whole text.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "console/real_program.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Without these even a read-only directory takes new files from root.
void DropOverrides() {
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// Whether a program started as the editor is keeps out of a directory of mode 0555.
bool ReadOnlyHolds(const TempDir &dir) {
    fs::create_directory(dir.File("probe"));
    chmod(dir.File("probe").c_str(), 0555);
    pid_t pid = fork();
    if (pid == 0) {
        DropOverrides();
        execl("/bin/sh", "sh", "-c", "exec 2>/dev/null; : > \"$0/probe/x\"", dir.Path.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(dir.File("probe").c_str(), 0700);
    fs::remove_all(dir.File("probe"));
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 127;
}

enum class Place { Beside, RescueFolder, Lost };

struct PlaceCase {
    const char *Name;
    std::string File;       // in the test's folder, its directory made when missing
    bool ReadOnlyDirectory; // the file's directory
    bool ReadOnlyState;     // the state folder
    rlim_t SoftLimit = 0;   // a file-size limit, 0 none
    rlim_t HardLimit = RLIM_INFINITY;
    Place Expected;
};

std::vector<fs::path> FilesIn(const std::string &dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto &e : fs::directory_iterator(dir, ec))
        if (!e.is_directory()) files.push_back(e.path());
    return files;
}

// Runs the editor on file in dir, waits for its first line, types "abc" before it and ends the
// editor with SIGTERM: what the terminal received (standard error included).
std::string TypeAndTerminate(const TempDir &dir, const std::string &file, const std::string &firstLine,
                             const std::function<void()> &inChild = nullptr) {
    PtyTerminal term;
    RealProgram wib(term, dir.Path, {file}, inChild);
    if (!wib.Shows(firstLine)) {
        ADD_FAILURE() << wib.Screen();
        return "";
    }
    term.Type("abc");
    if (!wib.Shows("abc" + firstLine)) {
        ADD_FAILURE() << wib.Screen();
        return "";
    }
    kill(wib.Pid, SIGTERM);
    EXPECT_EQ(wib.Wait(), "exit 143");
    term.Sync();
    return term.TakeRaw();
}

TEST(ConsoleRescue, CopiesGoWhereTheyCanBeWritten) {
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 400; i++)
            t += "line " + std::to_string(i) + "\n";
        return t;
    }(); // about 4 KB
    const PlaceCase cases[] = {
        {"a read-only directory", "ro/a.txt", true, false, 0, RLIM_INFINITY, Place::RescueFolder},
        {"a name with no room for the suffix", std::string(248, 'n') + ".txt", false, false, 0, RLIM_INFINITY,
         Place::RescueFolder},
        {"a size limit that may be lifted", "a.txt", false, false, 1024, RLIM_INFINITY, Place::Beside},
        {"a size limit that may not", "a.txt", false, false, 1024, 1024, Place::Lost},
        {"a read-only directory and state folder", "ro/a.txt", true, true, 0, RLIM_INFINITY, Place::Lost},
    };
    bool readOnlyHolds = ReadOnlyHolds(TempDir());
    int untried = 0;
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if ((c.ReadOnlyDirectory || c.ReadOnlyState) && !readOnlyHolds) {
            untried++;
            continue;
        }
        TempDir dir;
        std::string file = dir.File(c.File);
        std::string fileDir = fs::path(file).parent_path();
        fs::create_directories(fileDir);
        dir.Write(c.File, text);
        // The state folder named by XDG_STATE_HOME, then the one in the home.
        std::string state = dir.File("state"), rescue = state + "/wib/rescue", home = dir.File(".local");
        if (c.ReadOnlyState) fs::create_directories(state), fs::create_directories(home);
        if (c.ReadOnlyDirectory) chmod(fileDir.c_str(), 0555);
        if (c.ReadOnlyState) chmod(state.c_str(), 0555), chmod(home.c_str(), 0555);
        std::string raw = TypeAndTerminate(dir, c.File, "line 0", [&] {
            DropOverrides();
            if (c.SoftLimit) {
                rlimit limit{c.SoftLimit, c.HardLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
        EXPECT_EQ(dir.Read(c.File), text) << "the file itself is untouched";
        std::vector<fs::path> beside = FilesIn(fileDir), rescued = FilesIn(rescue);
        std::string copy;
        switch (c.Expected) {
        case Place::Beside:
            EXPECT_EQ(beside.size(), 2u) << "the file and its copy, nothing else";
            EXPECT_TRUE(rescued.empty());
            copy = file + ".save";
            break;
        case Place::RescueFolder:
            EXPECT_EQ(beside.size(), 1u) << "nothing beside the file";
            if (rescued.size() != 1) {
                ADD_FAILURE() << rescued.size() << " copies in the rescue folder, not one\n" << raw;
                continue;
            }
            copy = rescued[0].string();
            EXPECT_NE(copy.find(fs::path(c.File).filename().string().substr(0, 100)), std::string::npos)
                << copy << " does not tell which file it holds";
            {
                struct stat st {};
                ASSERT_EQ(stat(rescue.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0700u) << "the rescue folder is the user's alone";
            }
            break;
        case Place::Lost:
            EXPECT_EQ(beside.size(), 1u) << "no copy nor half of one beside the file";
            EXPECT_TRUE(rescued.empty()) << "nor in the rescue folder";
            EXPECT_NE(raw.find(file + " LOST: no copy could be written ("), std::string::npos) << raw;
            if (c.ReadOnlyState) {
                // The first failure of each place, not the missing folder it left behind.
                EXPECT_NE(raw.find(rescue + ": Permission denied"), std::string::npos) << raw;
                EXPECT_NE(raw.find(home + "/state/wib/rescue: Permission denied"), std::string::npos) << raw;
                EXPECT_EQ(raw.find("No such file"), std::string::npos) << raw;
            }
            continue;
        }
        EXPECT_EQ(TempDir::ReadFile(copy), "abc" + text) << copy;
        struct stat st {};
        ASSERT_EQ(lstat(copy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(raw.find(file + " written to " + copy), std::string::npos) << "the copy is named\n" << raw;
    }
    if (untried) GTEST_SKIP() << untried << " cases need a directory that this user cannot write into";
}

// SIGKILL while the copy is being written: whatever carries a copy's name holds all of the text.
TEST(ConsoleRescue, ACopyCutShortNeverPassesForTheWhole) {
    TempDir dir;
    std::string text;
    std::string line(99, 'x');
    line += '\n';
    while (text.size() < (64u << 20))
        text += line;
    dir.Write("a.txt", text);
    PtyTerminal term;
    RealProgram wib(term, dir.Path, {"a.txt"});
    ASSERT_TRUE(wib.Shows("xxxx", 60000)) << wib.Screen();
    term.Type("abc");
    ASSERT_TRUE(wib.Shows("abcxxxx")) << wib.Screen();
    kill(wib.Pid, SIGTERM);
    // The kill comes as soon as something new lies in the folder: the copy has begun.
    bool begun = term.WaitUntil([&] { return FilesIn(dir.Path).size() > 1; }, 60000);
    kill(wib.Pid, SIGKILL);
    wib.Wait();
    ASSERT_TRUE(begun) << "no copy was begun";
    for (const fs::path &f : FilesIn(dir.Path)) {
        std::string name = f.filename().string();
        if (name == "a.txt") continue;
        // The part written is found where the copy is looked for, under a name that says what it is.
        if (name.rfind("a.txt.save.incomplete-", 0) == 0) continue;
        EXPECT_EQ(name, "a.txt.save") << "nothing else lies beside the file";
        std::error_code ec;
        EXPECT_EQ(fs::file_size(f, ec), text.size() + 3) << f << " holds part of the text";
        EXPECT_EQ(TempDir::ReadFile(f.string()).compare(0, 6, "abcxxx"), 0);
    }
}

// A rescue folder is taken only when it is a folder of the user's own that no one else can write
// into; otherwise standard error says why and the copy goes to the next place. The file's name
// leaves no room for the suffix beside it, so its copy needs a rescue folder.
struct FolderCase {
    const char *Name;
    // Makes the folders of the case; false when it cannot be tried here.
    std::function<bool(const TempDir &dir, const TempDir &outside)> Prepare;
    std::function<void()> InChild; // the environment of the editor
    std::string Refused;           // why $XDG_STATE_HOME/wib/rescue is not used, empty: not tried
    std::string Taken;             // the folder with the copy; empty: the home of the password entry
};

TEST(ConsoleRescue, OnlyAFolderOfTheUsersOwnTakesCopies) {
    auto mkdirs = [](const TempDir &dir, mode_t mode) {
        fs::create_directories(dir.File("state/wib/rescue"));
        return chmod(dir.File("state/wib/rescue").c_str(), mode) == 0;
    };
    const std::string home = ".local/state/wib/rescue";
    passwd *entry = getpwuid(geteuid());
    const std::string userHome = entry && entry->pw_dir ? entry->pw_dir : "";
    const FolderCase cases[] = {
        {"a folder others can write into", [&](const TempDir &d, const TempDir &) { return mkdirs(d, 0777); },
         nullptr, "others can write into it (mode 0777)", home},
        {"a folder of the user's group", [&](const TempDir &d, const TempDir &) { return mkdirs(d, 0770); },
         nullptr, "others can write into it (mode 0770)", home},
        {"a folder of another user",
         [&](const TempDir &d, const TempDir &) {
             return mkdirs(d, 0700) && chown(d.File("state/wib/rescue").c_str(), 4242, 4242) == 0;
         },
         nullptr, "it belongs to another user (uid 4242)", home},
        {"a link to a folder as the folder",
         [](const TempDir &d, const TempDir &outside) {
             fs::create_directories(d.File("state/wib"));
             return symlink(outside.Path.c_str(), d.File("state/wib/rescue").c_str()) == 0;
         },
         nullptr, "it is a symbolic link", home},
        {"XDG_STATE_HOME naming a file",
         [](const TempDir &d, const TempDir &) { return !d.Write("state", "").empty(); }, nullptr,
         "Not a directory", home},
        {"a relative XDG_STATE_HOME", nullptr, [] { setenv("XDG_STATE_HOME", "state", 1); }, "", home},
        {"HOME and XDG_STATE_HOME unset",
         [&](const TempDir &, const TempDir &) {
             return !userHome.empty() && access(userHome.c_str(), W_OK) == 0;
         },
         [] {
             unsetenv("HOME");
             unsetenv("XDG_STATE_HOME");
         },
         "", ""},
    };
    const std::string file = std::string(248, 'n') + ".txt";
    const std::string programFolder = fs::path(WIB_PROGRAM).parent_path();
    int untried = 0;
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir, outside;
        if (c.Prepare && !c.Prepare(dir, outside)) {
            untried++;
            continue;
        }
        std::string taken = c.Taken.empty() ? userHome + "/" + home : dir.File(c.Taken);
        std::vector<fs::path> before = FilesIn(taken);
        dir.Write(file, "one\n");
        std::string raw = TypeAndTerminate(dir, file, "one", c.InChild);
        std::vector<fs::path> copies;
        for (const fs::path &f : FilesIn(taken))
            if (std::find(before.begin(), before.end(), f) == before.end()) copies.push_back(f);
        if (copies.size() != 1) {
            ADD_FAILURE() << copies.size() << " copies in " << taken << ", not one\n" << raw;
            continue;
        }
        EXPECT_EQ(TempDir::ReadFile(copies[0].string()), "abcone\n");
        EXPECT_NE(raw.find(dir.File(file) + " written to " + copies[0].string()), std::string::npos) << raw;
        if (c.Taken.empty()) fs::remove(copies[0]);
        if (!c.Refused.empty()) {
            EXPECT_NE(raw.find("rescue folder not used: " + dir.File("state/wib/rescue") + ": " + c.Refused),
                      std::string::npos)
                << "standard error says why\n"
                << raw;
        }
        EXPECT_TRUE(FilesIn(dir.File("state/wib/rescue")).empty()) << "nothing in the folder refused";
        EXPECT_TRUE(FilesIn(outside.Path).empty()) << "nothing through the link";
        EXPECT_FALSE(fs::exists(dir.File("state/wib/rescue")) && !c.Prepare)
            << "no folder under the current one";
        EXPECT_FALSE(fs::exists(programFolder + "/rescue")) << "nothing in the program's folder";
    }
    if (untried)
        GTEST_SKIP() << untried
                     << " cases need root (a folder given to another user) or a home of the user's own";
}

// A path too long for a name in the rescue folder keeps its end and a digest of the whole, so that
// two files with the same end get copies of names of their own.
TEST(ConsoleRescue, CutNamesOfTwoFilesDiffer) {
    TempDir dir;
    const std::string name = std::string(248, 'n') + ".txt";
    for (const char *folder : {"p1", "p2"}) {
        fs::create_directory(dir.File(folder));
        dir.Write(std::string(folder) + "/" + name, "one\n");
        TypeAndTerminate(dir, std::string(folder) + "/" + name, "one");
    }
    std::vector<fs::path> copies = FilesIn(dir.File("state/wib/rescue"));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0].filename(), copies[1].filename());
    for (const fs::path &copy : copies) {
        std::string copyName = copy.filename().string();
        EXPECT_EQ(copyName.substr(copyName.size() - 13), "nnnn.txt.save")
            << copyName << " is no numbered name";
        EXPECT_LE(copyName.size(), 220u);
    }
}

// Names on standard error show the bytes that a terminal would act on (C0, DEL, C1 in either
// form) escaped, so that a name cannot set the title, write the clipboard or ask for answers.
TEST(ConsoleRescue, NamesOnStandardErrorCannotActOnTheTerminal) {
    TempDir dir;
    const std::string name = "t\x1b]2;pwned\x07\x7f\x9b"
                             "31m\xc2\x9b"
                             "1m\\\xc3\xa9.txt";
    dir.Write(name, "one\n");
    std::string raw = TypeAndTerminate(dir, name, "one");
    EXPECT_EQ(dir.Read(name + ".save"), "abcone\n");
    const std::string shown = "t\\x1B]2;pwned\\x07\\x7F\\x9B31m\\xC2\\x9B1m\\\\\xc3\xa9.txt";
    EXPECT_NE(raw.find(shown + " written to "), std::string::npos) << "escaped, valid UTF-8 kept\n" << raw;
    EXPECT_NE(raw.find(".txt.save\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("\x1b]2;pwned"), std::string::npos) << "the title was set";
    EXPECT_EQ(raw.find("\x9b"
                       "31m"),
              std::string::npos);
    EXPECT_EQ(raw.find("\xc2\x9b"
                       "1m"),
              std::string::npos);
}

} // namespace
