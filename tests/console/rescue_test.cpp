// Where a copy goes when it cannot be written beside its file: into the rescue folder of the
// state folder, named on standard error; only when no place can hold it is the text reported lost.
// And a copy cut short by SIGKILL never passes for the whole text.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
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
        std::string state = dir.File("state"), rescue = state + "/wib/rescue";
        if (c.ReadOnlyState) fs::create_directories(state);
        if (c.ReadOnlyDirectory) chmod(fileDir.c_str(), 0555);
        if (c.ReadOnlyState) chmod(state.c_str(), 0555);
        PtyTerminal term;
        RealProgram wib(term, dir.Path, {c.File}, [&] {
            DropOverrides();
            if (c.SoftLimit) {
                rlimit limit{c.SoftLimit, c.HardLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
        ASSERT_TRUE(wib.Shows("line 1")) << wib.Screen();
        term.Type("abc");
        ASSERT_TRUE(wib.Shows("abcline 0")) << wib.Screen();
        kill(wib.Pid, SIGTERM);
        EXPECT_EQ(wib.Wait(), "exit 143");
        term.Sync();
        std::string raw = term.TakeRaw();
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
        if (f.filename().string().rfind("a.txt.save", 0) != 0) continue;
        std::error_code ec;
        EXPECT_EQ(fs::file_size(f, ec), text.size() + 3) << f << " holds part of the text";
        EXPECT_EQ(TempDir::ReadFile(f.string()).compare(0, 6, "abcxxx"), 0);
    }
}

} // namespace
