// Path text, directory listings, copies and backups, completion and the small input helpers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "config/c_globals.h"
#include "temp_dir.h"
#include "views/g_event.h"
#include "views/s_files.h"

namespace {

// Returns the process's working directory, or an empty string when getcwd fails, for instance on a
// path longer than the 4096-byte buffer; the path tests build their expected relative results from
// it.
std::string Cwd() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// Uses lstat, so a symbolic link reports its own type rather than its target's; a path that does
// not exist gives 0, which fails every S_IS test and every mode comparison below.
mode_t ModeOf(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Each case pairs a key code with the return value KeyToChar should give and the character it
// should store. Ctrl with a letter folds to its control code, so Ctrl+A gives 1. Alt, Ctrl+Shift,
// a bare function key and a modifier-only press are refused.
TEST(KeyToChar, Table) {
    struct Case {
        TKeyCode Code;
        int Result;
        char Ch;
    } cases[] = {
        {KeyEsc, 1, 27},
        {KeyEnter, 1, 13},
        {KeyModCtrl | KeyEnter, 1, 10},
        {KeyModGray | KeyEnter, 1, 13},
        {KeyBackSp, 1, 8},
        {KeyModCtrl | KeyBackSp, 1, 127},
        {KeyTab, 1, 9},
        {KeyDel, 1, 127},
        {KeyModCtrl | 'A', 1, 1},
        {KeyModCtrl | KeyModShift | 'A', 0, 0},
        {KeyModAlt | 'X', 0, 0},
        {KeyModShift | 'A', 1, 'A'},
        {KeyF1, 0, 0},
        {KeyModCtrl | KeyF1, 1, 1}, // the low byte folded like a letter
        {0xE9, 1, char(0xE9)},
        {KeyModGray | '+', 1, '+'},
        {KeyNoScanCode | 3, 1, 3},
        {KeyModifierOnly | KeyModShift | 0x301, 0, 0},
    };
    for (const Case &c : cases) {
        GEvent e;
        e.What = EventKeyDown;
        e.Code = c.Code;
        // Preset to 'z' so that the refused cases, which expect 0, show KeyToChar clears the
        // output character rather than leaving it as it was.
        char ch = 'z';
        // Codes are printed in hexadecimal so a failing case shows the modifier bits it carries.
        EXPECT_EQ(KeyToChar(e, &ch), c.Result) << std::hex << c.Code;
        EXPECT_EQ(ch, c.Ch) << std::hex << c.Code;
    }
}

// With Add set, one '/' is appended when absent. With Add clear, exactly one trailing '/' is
// removed, so "/src//" becomes "/src/", but "/" alone is kept. An empty path stays empty either
// way.
TEST(SetTrailingSeparator, Table) {
    struct Case {
        const char *In;
        int Add;
        const char *Out;
    } cases[] = {
        {"", 1, ""},          {"", 0, ""},           {"/", 0, "/"},
        {"/", 1, "/"},        {"/src/", 0, "/src"},  {"/src//", 0, "/src/"},
        {"/src", 1, "/src/"}, {"/src/", 1, "/src/"}, {"a", 0, "a"},
        {"C:\\", 0, "C:\\"}, // a backslash is an ordinary character
    };
    for (const Case &c : cases) {
        std::string p = c.In;
        EXPECT_EQ(SetTrailingSeparator(p, c.Add), c.Out) << '"' << c.In << "\" add " << c.Add;
    }
}

// Relative input is resolved against the working directory. ".", ".." and doubled separators are
// folded in the text, and ".." above the root stays at the root. The disk is consulted only to
// decide whether a trailing separator survives.
TEST(MakeFullPath, IsLexical) {
    TempDir dir;
    std::string cwd = Cwd();
    // The parent is the text before the last '/', so a working directory of "/home/u" gives
    // "/home"; for "/home" or "/" the cut leaves nothing, and the next line makes that the root.
    std::string parent = cwd.substr(0, cwd.rfind('/'));
    if (parent.empty()) parent = "/";
    struct Case {
        std::string In;
        std::string Out;
    } cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a//b/./c", "/a/b/c"},
        {"//", "/"},
        {"/..", "/"},
        {"/", "/"},
        {"/../../x", "/x"},
        {dir.Path + "/", dir.Path + "/"},                        // a directory keeps its separator
        {dir.Path + "//", dir.Path + "/"},                       //
        {dir.Path + "/no/such/dir/", dir.Path + "/no/such/dir"}, // only a real directory keeps it
        {dir.Path + "/new.c", dir.Path + "/new.c"},              // a file that does not exist yet
        {dir.Path + "/a:b\\c", dir.Path + "/a:b\\c"},            // no drives, no backslash separators
        {"", ""},
        {".", cwd},
        {"./", cwd == "/" ? "/" : cwd + "/"},
        {"..", parent},
        {"x/../y", cwd + (cwd == "/" ? "y" : "/y")},
    };
    for (const Case &c : cases) {
        // Preset to "junk" so the empty-input case proves MakeFullPath replaces the output instead
        // of appending to it.
        std::string out = "junk";
        EXPECT_EQ(MakeFullPath(c.In.c_str(), out), 0) << c.In;
        EXPECT_EQ(out, c.Out) << c.In;
    }
}

// DirectoryPart keeps the trailing separator and FileNamePart takes what follows the last '/'.
// Relative input is first made absolute against the working directory, as the "rel/x.c" case
// shows.
TEST(PathParts, Table) {
    TempDir dir;
    struct Case {
        std::string In;
        std::string Directory, Name;
        int Absolute, IsDir;
    } cases[] = {
        {"/src/file.c", "/src/", "file.c", 1, 0},
        {"/", "/", "", 1, 1},
        {dir.Path, dir.Path.substr(0, dir.Path.rfind('/') + 1), dir.Path.substr(dir.Path.rfind('/') + 1), 1,
         1},
        {dir.Path + "/", dir.Path + "/", "", 1, 1},
        {"/no/such/", "/no/", "", 1, 1}, // a trailing separator is enough for IsDirectory
        {"/no/such", "/no/", "such", 1, 0},
        {"rel/x.c", Cwd() + (Cwd() == "/" ? "rel/" : "/rel/"), "x.c", 0, 0},
        {"c:x", Cwd() + (Cwd() == "/" ? "" : "/"), "c:x", 0, 0},
    };
    for (const Case &c : cases) {
        std::string d, n, r;
        EXPECT_EQ(DirectoryPart(c.In.c_str(), d), 0);
        EXPECT_EQ(d, c.Directory) << c.In;
        FileNamePart(c.In.c_str(), n);
        EXPECT_EQ(n, c.Name) << c.In;
        RootPart(c.In.c_str(), r);
        // Every input, relative ones and "c:x" included, has the root "/", as no drive letters are
        // recognised.
        EXPECT_EQ(r, "/");
        EXPECT_EQ(IsAbsolutePath(c.In.c_str()), c.Absolute) << c.In;
        EXPECT_EQ(IsDirectory(c.In.c_str()), c.IsDir) << c.In;
    }
    // An empty path is never taken for a directory.
    EXPECT_EQ(IsDirectory(""), 0);
    EXPECT_EQ(FindLastSeparator(""), std::string::npos);
    // The index of the last '/' in "a/b/c" is 3; a text with none, like the empty one, gives npos.
    EXPECT_EQ(FindLastSeparator("a/b/c"), 3u);

    std::string out;
    struct Join {
        const char *Dir, *Name, *Out;
    } joins[] = {
        {"/src", "a.c", "/src/a.c"}, {"/src/", "a.c", "/src/a.c"}, {"", "a.c", "/a.c"}, {"/", "", "/"}};
    for (const Join &j : joins) {
        // A '/' is put between the parts only when the directory lacks one, and an empty directory
        // joins to the root, giving "/a.c".
        JoinPath(out, j.Dir, j.Name);
        EXPECT_EQ(out, j.Out) << j.Dir << " + " << j.Name;
    }

    // Both names are normalised before comparing, so "/src//./b/../a.c" reduces to "/src/a.c".
    EXPECT_EQ(SameFile("/src/a.c", "/src//./b/../a.c"), 1);
    EXPECT_EQ(SameFile("/src/A.C", "/src/a.c"), 0) << "names compare byte for byte";
}

// ChangeDirectory takes the path by reference and removes one trailing '/' from it in place before
// changing to it; a missing directory gives -1.
TEST(ChangeDirectory, DropsOneTrailingSeparator) {
    TempDir dir;
    std::string old = Cwd();
    std::string path = dir.Path + "/";
    EXPECT_EQ(ChangeDirectory(path), 0);
    EXPECT_EQ(path, dir.Path);
    EXPECT_EQ(Cwd(), dir.Path);
    std::string missing = dir.Path + "/missing";
    EXPECT_EQ(ChangeDirectory(missing), -1);
    // The working directory is restored because later cases build their expected paths from Cwd().
    ASSERT_EQ(chdir(old.c_str()), 0);
}

// Joins the names FileFind returns with single spaces, appending '/' to entries of Type 2, the
// directories. The loop stops at the first nonzero result from FindFirst or FindNext, and the one
// FileInfo pointer is refilled for each entry.
std::string Listing(const std::string &dir, const char *pattern, int flags) {
    FileFind find(dir.c_str(), pattern, flags);
    std::unique_ptr<FileInfo> e;
    std::string names;
    for (int rc = find.FindFirst(e); rc == 0; rc = find.FindNext(e))
        names += (names.empty() ? "" : " ") + e->Name + (e->Type == 2 ? "/" : "");
    return names;
}

TEST(FileFind, SortedListingByFlags) {
    TempDir dir;
    // "B.c" and "b.c" show the sort is by byte, upper case first. Each special entry shows a flag
    // at work: without kDirectories, "sub", "." and ".." are left out while "pipe" is listed, and
    // only kHidden brings in ".hidden".
    for (const char *name : {"b.c", "a.h", "B.c", ".hidden"})
        dir.Write(name, "x");
    mkdir(dir.File("sub").c_str(), 0700);
    mkfifo(dir.File("pipe").c_str(), 0600);
    struct Case {
        const char *Pattern;
        int Flags;
        std::string Names;
    } cases[] = {
        {nullptr, 0, "B.c a.h b.c pipe"},
        {"*", FileFind::kDirectories, "./ ../ B.c a.h b.c pipe sub/"},
        {nullptr, FileFind::kHidden, ".hidden B.c a.h b.c pipe"},
        {"*.c", 0, "B.c b.c"},
        {"?.h", FileFind::kFullNames, dir.Path + "/a.h"},
        {"nothing*", FileFind::kDirectories | FileFind::kHidden, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Listing(dir.Path, c.Pattern, c.Flags), c.Names)
            << (c.Pattern ? c.Pattern : "(none)") << " " << c.Flags;
    EXPECT_EQ(Listing(dir.Path + "/", "a.h", FileFind::kFullNames), dir.Path + "/a.h")
        << "a trailing / is dropped";
    std::unique_ptr<FileInfo> e;
    // A directory that does not exist makes FindFirst fail with -1 rather than give an empty
    // listing.
    EXPECT_EQ(FileFind(dir.File("missing").c_str(), nullptr, 0).FindFirst(e), -1);
}

TEST(FileFind, SizesAreSixtyFourBit) {
    TempDir dir;
    std::string big = dir.File("big");
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 5 << 30 is 5368709120; adding 7 gives 5368709127, which needs more than 32 bits, so a
    // narrower Size field would lose it.
    constexpr std::int64_t kSize = (std::int64_t(5) << 30) + 7; // sparse: no disk is used
    ASSERT_EQ(ftruncate(fd, kSize), 0);
    close(fd);
    FileFind find(dir.Path.c_str(), "big", 0);
    std::unique_ptr<FileInfo> e;
    ASSERT_EQ(find.FindFirst(e), 0);
    EXPECT_EQ(e->Size, kSize);
    // Type 1 is what a regular file gets, against the 2 that Listing treats as a directory.
    EXPECT_EQ(e->Type, 1);
    EXPECT_GT(e->MTime, 0);
    // The pattern "big" matches one name, so the next call ends the listing.
    EXPECT_EQ(find.FindNext(e), -1);
}

TEST(CopyFile, CopiesBytesAndLeavesNothingOnFailure) {
    TempDir dir;
    std::string bytes;
    // i * 7 walks through all 256 byte values, NUL included, since 7 is odd; a copy that stopped
    // at a NUL or changed line ends would therefore differ.
    for (int i = 0; i < 100000; i++)
        bytes += char(i * 7);
    std::string from = dir.Write("from", bytes);
    EXPECT_EQ(CopyFile(from.c_str(), dir.File("to").c_str()), 0);
    EXPECT_EQ(dir.Read("to"), bytes);
    EXPECT_EQ(CopyFile(dir.File("missing").c_str(), dir.File("to2").c_str()), -1);
    // A failed copy from a missing source creates no destination file.
    EXPECT_FALSE(FileExists(dir.File("to2").c_str()));
    EXPECT_EQ(CopyFile(from.c_str(), dir.File("no/dir/to").c_str()), -1);
    // Reading a directory fails part way; the half-made copy goes.
    EXPECT_EQ(CopyFile(dir.Path.c_str(), dir.File("to3").c_str()), -1);
    EXPECT_FALSE(FileExists(dir.File("to3").c_str()));
}

TEST(MakeBackup, KeepsTheModeAndNeverFollowsALink) {
    TempDir dir;
    std::string file = dir.Write("file.c", "new text");
    chmod(file.c_str(), 0640);
    dir.Write("victim", "precious");
    // The old backup name is a symbolic link to another file, so writing through it would
    // overwrite "victim".
    ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("file.c~").c_str()), 0);
    std::string out;
    ASSERT_EQ(MakeBackup(file.c_str(), out), 1);
    EXPECT_EQ(out, file + "~");
    // ModeOf uses lstat, so a regular file here means the link itself was replaced.
    EXPECT_TRUE(S_ISREG(ModeOf(out))) << "the old link was replaced, not followed";
    // The backup takes the source's permission bits, 0640, rather than a default mode.
    EXPECT_EQ(ModeOf(out) & 07777, 0640u);
    EXPECT_EQ(dir.Read("file.c~"), "new text");
    EXPECT_EQ(dir.Read("victim"), "precious");

    // A second backup replaces the first.
    dir.Write("file.c", "newer");
    ASSERT_EQ(MakeBackup(file.c_str(), out), 1);
    EXPECT_EQ(dir.Read("file.c~"), "newer");
}

// The backup is name + "~" and nothing else: no other name is a backup of the file, so none is
// deleted or overwritten to make one.
TEST(MakeBackup, OnlyTheFilesOwnBackupIsReplaced) {
    TempDir dir;
    std::string out;
    std::string fresh = dir.File("fresh.c");
    // A file that does not exist yet still counts as backed up: the result is 1 and the backup
    // name is given.
    ASSERT_EQ(MakeBackup(fresh.c_str(), out), 1);
    EXPECT_EQ(out, fresh + "~");
    EXPECT_FALSE(FileExists(out.c_str())) << "nothing to copy for a new file";

    std::string file = dir.Write("x.c", "text");
    dir.Write("x.c~", "older backup");
    ASSERT_EQ(MakeBackup(file.c_str(), out), 1);
    EXPECT_EQ(out, file + "~");
    EXPECT_EQ(dir.Read("x.c~"), "text");

    // A directory in the way of name~: no backup, and the unrelated x.~ stays as it is.
    dir.Write("x.~", "unrelated");
    ASSERT_EQ(unlink(dir.File("x.c~").c_str()), 0);
    mkdir(dir.File("x.c~").c_str(), 0700);
    // A directory named x.c~ cannot be replaced by the copy, so the result is 0.
    EXPECT_EQ(MakeBackup(file.c_str(), out), 0);
    EXPECT_EQ(dir.Read("x.~"), "unrelated");

    // A name of 255 bytes has no room for "~": no backup, and the file named by its first 254
    // bytes and "~" is not touched.
    std::string longName(255, 'n');
    std::string longFile = dir.Write(longName, "long");
    std::string neighbour = longName.substr(0, 254) + "~";
    dir.Write(neighbour, "neighbour");
    EXPECT_EQ(MakeBackup(longFile.c_str(), out), 0);
    EXPECT_EQ(dir.Read(neighbour), "neighbour");
    EXPECT_EQ(MakeBackup("", out), 0);
    // Five entries remain: x.c, the directory x.c~, x.~, the 255-byte file and its neighbour.
    // fresh.c~ was never made, and any temporary file from the failed backups would raise the
    // count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 5) << "no temporary left";
}

// CompleteFileName returns the number of names matching the prefix, compared without regard to
// case. With N of -1 the output holds the longest common prefix, in the case of the first match in
// byte order; with N from 1 it holds the Nth match. Here the matches sort as Main.c, make.inc,
// mark, so their common prefix is "Ma" and the second is make.inc.
TEST(CompleteFileName, CommonPrefixKeepsTheFirstMatchsCase) {
    TempDir dir;
    for (const char *name : {"mark", "Main.c", "make.inc"})
        dir.Write(name, "x");
    mkdir(dir.File("only").c_str(), 0700);
    std::string out;
    EXPECT_EQ(CompleteFileName((dir.Path + "/ma").c_str(), out, -1), 3);
    EXPECT_EQ(out, dir.Path + "/Ma");
    EXPECT_EQ(CompleteFileName((dir.Path + "/ma").c_str(), out, 2), 3);
    EXPECT_EQ(out, dir.Path + "/make.inc");
    EXPECT_EQ(CompleteFileName((dir.Path + "/ma").c_str(), out, 4), 3);
    EXPECT_EQ(out, dir.Path + "/") << "fewer matches than asked for leave the directory";
    EXPECT_EQ(CompleteFileName((dir.Path + "/o").c_str(), out, -1), 1);
    EXPECT_EQ(out, dir.Path + "/only/") << "a single directory match gets its separator";
    EXPECT_EQ(CompleteFileName((dir.Path + "/o").c_str(), out, 1), 1);
    EXPECT_EQ(out, dir.Path + "/only/");
}

// An empty prefix matches bin and notes but no dotfile, so the count is 2. With two matches and no
// common start, the output is just the directory, and N picks bin/ and then notes. Case is ignored
// for dotfiles too: ".B" finds .bashrc.
TEST(CompleteFileName, DotFilesOnlyForADotPrefix) {
    TempDir dir;
    for (const char *name : {".bashrc", ".profile", "notes"})
        dir.Write(name, "x");
    mkdir(dir.File("bin").c_str(), 0700);
    struct Case {
        std::string In;
        int N;
        int Count;
        std::string Out;
    } cases[] = {
        {dir.Path + "/", -1, 2, dir.Path + "/"},           {dir.Path + "/", 1, 2, dir.Path + "/bin/"},
        {dir.Path + "/", 2, 2, dir.Path + "/notes"},       {dir.Path + "/.x", -1, 0, dir.Path + "/"},
        {dir.Path + "/.p", -1, 1, dir.Path + "/.profile"}, {dir.Path + "/.B", 1, 1, dir.Path + "/.bashrc"},
        {dir.Path + "/z", -1, 0, dir.Path + "/"},
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(CompleteFileName(c.In.c_str(), out, c.N), c.Count) << c.In << " " << c.N;
        EXPECT_EQ(out, c.Out) << c.In << " " << c.N;
    }
}

TEST(CompleteFileName, CompletionIgnoreLeavesNamesOut) {
    TempDir dir;
    for (const char *name : {"main.c", "main.o", "main.obj", "Main.O", ".main.o", "makefile"})
        dir.Write(name, "x");
    // Names matching the regular expression set here are left out of completion. The match is
    // case-sensitive, so Main.O stays. For "ma" the four left are Main.O, main.c, main.obj and
    // makefile, whose common prefix is "Ma" in Main.O's case. For "main.o" the matches are Main.O
    // and main.obj, and the second in byte order is main.obj.
    ASSERT_EQ(SetGlobalString(20, "\\.o$"), 0);
    struct Case {
        std::string In;
        int N;
        int Count;
        std::string Out;
    } cases[] = {
        {dir.Path + "/ma", -1, 4, dir.Path + "/Ma"},
        {dir.Path + "/main", -1, 3,
         dir.Path + "/Main."}, // Main.O, main.c, main.obj: the pattern matches case
        {dir.Path + "/main.o", 2, 2, dir.Path + "/main.obj"},
        {dir.Path + "/.m", -1, 0, dir.Path + "/"},
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(CompleteFileName(c.In.c_str(), out, c.N), c.Count) << c.In << " " << c.N;
        EXPECT_EQ(out, c.Out) << c.In << " " << c.N;
    }
    // Clearing the pattern brings main.o back, giving four matches for "main.": Main.O, main.c,
    // main.o and main.obj. It also leaves the setting empty for later tests.
    ASSERT_EQ(SetGlobalString(20, ""), 0);
    std::string out;
    EXPECT_EQ(CompleteFileName((dir.Path + "/main.").c_str(), out, -1), 4);
}

// Tabs advance to the next multiple of eight columns. Size counts the terminating NUL, so at most
// Size - 1 characters are written, and the return is how many. "a\tb" into 5 gives "a" and three
// blanks, four characters in all; a tab at column 8, after "12345678", expands to a full eight
// blanks.
TEST(CopyExpandingTabs, Table) {
    struct Case {
        std::string In;
        int Size;
        std::string Out;
    } cases[] = {
        {"a\tb", 10, "a       b"}, {"a\tb", 5, "a   "},
        {"\t", 9, "        "},     {"abc", 1, ""},
        {"abc", 3, "ab"},          {"12345678\tx", 20, "12345678        x"},
    };
    for (const Case &c : cases) {
        char out[32];
        // The 'Z' fill makes std::string(out) run on past the text unless CopyExpandingTabs writes
        // the NUL itself, even when Size is 1 and no character fits.
        std::memset(out, 'Z', sizeof out);
        int n = CopyExpandingTabs(out, c.Size, c.In.data(), int(c.In.size()));
        EXPECT_EQ(n, int(c.Out.size())) << c.In << " into " << c.Size;
        EXPECT_EQ(std::string(out), c.Out) << c.In << " into " << c.Size;
    }
}

TEST(OpenRegularFile, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    mkfifo(dir.File("fifo").c_str(), 0600);
    // errno is cleared so the EINVAL checked next can only come from this call.
    errno = 0;
    EXPECT_EQ(OpenRegularFile(dir.File("fifo").c_str()), -1) << "a FIFO without a writer never blocks";
    EXPECT_EQ(errno, EINVAL);
    // A directory fails with EISDIR, and a character device such as /dev/null is refused too; a
    // missing file then gives ENOENT.
    EXPECT_EQ(OpenRegularFile(dir.Path.c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(OpenRegularFile("/dev/null"), -1);
    EXPECT_EQ(OpenRegularFile(dir.File("missing").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    struct stat st;
    // When a stat buffer is passed, the file's status comes back through it; "abc" is 3 bytes.
    int fd = OpenRegularFile(dir.Write("file", "abc").c_str(), &st);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(st.st_size, 3);
    // The descriptor is handed back blocking, even though opening the FIFO above did not block.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

// ReplaceFile returns 1 on success and 0 on failure. The new file has mode 0600, whatever the old
// one had, here 0644.
TEST(ReplaceFile, WritesPrivatelyAndLeavesTheOldFileOnFailure) {
    TempDir dir;
    std::string path = dir.Write("state", "old");
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReplaceFile(path.c_str(), "new\n"), 1);
    EXPECT_EQ(dir.Read("state"), "new\n");
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);
    EXPECT_EQ(ReplaceFile(dir.File("no/dir/state").c_str(), "x"), 0);
    // A directory in the way: the rename fails and no temporary file stays behind.
    mkdir(dir.File("busy").c_str(), 0700);
    dir.Write("busy/inside", "");
    EXPECT_EQ(ReplaceFile(dir.File("busy").c_str(), "x"), 0);
    // Without kDirectories the directory busy is not listed, while kHidden would show any hidden
    // temporary. So "state" alone proves both failed calls left nothing behind.
    EXPECT_EQ(Listing(dir.Path, nullptr, FileFind::kHidden), "state");

    // Every missing level is made, each with mode 0700, as a/b shows; a regular file in the path,
    // "state", makes it return 0.
    EXPECT_EQ(MakeDirectories(dir.File("a/b/c")), 1);
    EXPECT_EQ(ModeOf(dir.File("a/b")) & 0777, 0700u);
    EXPECT_EQ(MakeDirectories(dir.File("state/x")), 0);
}

// State files kept elsewhere (dotfiles in a repository) and linked into place stay links: the file
// behind the link is written, whatever the chain of links, and keeps its permission bits.
TEST(ReplaceFile, WritesThroughSymbolicLinks) {
    // Each case builds a fresh directory holding repo/his and repo/link, which points at "his"
    // beside it, then a link "state" to the case's target.
    struct Case {
        const char *name;
        const char *link;   // where the link at "state" points
        const char *target; // the file written, in the test's directory
        mode_t mode;        // its mode after the write; 0: it did not exist
    } cases[] = {
        {"absolute link", "/repo/his", "repo/his", 0644},
        {"relative link", "repo/his", "repo/his", 0640},
        {"link to a link", "repo/link", "repo/his", 0604},
        {"dangling link", "repo/new", "repo/new", 0},
    };
    for (const Case &c : cases) {
        TempDir dir;
        mkdir(dir.File("repo").c_str(), 0700);
        std::string his = dir.Write("repo/his", "old");
        // The dangling case still gives his a mode, but there the file written is repo/new, which
        // ReplaceFile creates with mode 0600.
        chmod(his.c_str(), c.mode ? c.mode : 0644);
        ASSERT_EQ(symlink("his", dir.File("repo/link").c_str()), 0);
        // An absolute link gets the test directory in front. A relative one is resolved from the
        // directory holding "state", so "repo/his" reaches the same file.
        std::string to = c.link[0] == '/' ? dir.Path + c.link : c.link;
        ASSERT_EQ(symlink(to.c_str(), dir.File("state").c_str()), 0);
        EXPECT_EQ(ReplaceFile(dir.File("state").c_str(), "new\n"), 1) << c.name;
        EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("state")))) << c.name;
        EXPECT_EQ(dir.Read(c.target), "new\n") << c.name;
        EXPECT_EQ(ModeOf(dir.File(c.target)) & 07777, c.mode ? c.mode : 0600u) << c.name;
        // repo lists his and link, plus new when the dangling link's target was created; any extra
        // name would be a leftover temporary.
        EXPECT_EQ(Listing(dir.File("repo"), nullptr, FileFind::kHidden), c.mode ? "his link" : "his link new")
            << c.name << ": no temporary file is left";
    }
    TempDir dir;
    ASSERT_EQ(symlink("loop", dir.File("loop").c_str()), 0);
    // A link pointing at itself cannot be resolved, so ReplaceFile returns 0 and the directory
    // still holds only the link.
    EXPECT_EQ(ReplaceFile(dir.File("loop").c_str(), "x"), 0);
    EXPECT_EQ(Listing(dir.Path, nullptr, FileFind::kHidden), "loop");
}

} // namespace
