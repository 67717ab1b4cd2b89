// The two passes over the command line, the configuration search, the state directory and the help
// command's quoting.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "config/c_builtin.h"
#include "config/c_globals.h"
#include "config/c_mode.h"
#include "config/config_fixture.h"
#include "temp_dir.h"
#include "views/e_cmdline.h"
#include "views/s_files.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
  public:
    // The old value is saved before the change, with a null old value kept apart from an empty
    // one; a null new value unsets the variable. Setting one name twice saves two records.
    void Set(const char *name, const char *value) {
        const char *old = std::getenv(name);
        Saved.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores in reverse order, so a variable set twice ends with the value it had before the
    // first Set, not the one between.
    ~Env() {
        for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) {
            if (it->Was)
                setenv(it->Name.c_str(), it->Value.c_str(), 1);
            else
                unsetenv(it->Name.c_str());
        }
    }

  private:
    // Was tells an unset variable from one set to the empty string, since Value is "" in both
    // cases.
    struct Old {
        std::string Name, Value;
        bool Was;
    };
    std::vector<Old> Saved;
};

// What CmdLoadConfiguration returned, plus everything it printed to standard output during the
// call.
struct ScanResult {
    int Result;
    std::string Output;
};

// Each scan reads its configuration into empty tables, as a program's one read would.
class CommandLine : public ConfigTest {
  protected:
    // args is taken by value so the pointers in argv stay valid for the call. argv is
    // null-terminated like main's, and argc leaves out that terminator. ConfigTest::Reset is named
    // explicitly because this class's own static Reset hides it.
    ScanResult Scan(std::vector<std::string> args) {
        ConfigTest::Reset();
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        testing::internal::CaptureStdout();
        int result = CmdLoadConfiguration(argc, argv.data());
        return {result, testing::internal::GetCapturedStdout()};
    }

    // With HOME pointing at the temporary folder and XDG_CONFIG_HOME unset, the configuration
    // search sees only files a test writes. The "none" path under Dir is never created.
    CommandLine() {
        env.Set("XDG_CONFIG_HOME", nullptr);
        env.Set("HOME", Dir.Path.c_str());
        // No file of the machine's own /etc/xdg may take part.
        env.Set("XDG_CONFIG_DIRS", Dir.File("none").c_str());
        Reset();
    }
    ~CommandLine() override { Reset(); }
    // Clears the globals CmdLoadConfiguration fills. It runs in the constructor, the destructor
    // and before each case, so one scan's results cannot leak into the next.
    static void Reset() {
        ConfigFile.clear();
        DesktopFile.clear();
        HistoryFile.clear();
        DesktopLoad = DesktopAutoSave = HistoryEnabled = 0;
    }
    // Dir is declared before env, so env is destroyed first and the variables are restored while
    // the folder still exists.
    TempDir Dir;
    Env env;
};

// 0 means help was printed; 1 means go on. The table expects help to be found after a file name,
// but not after "--", "-+" or "--helpme", and expects an unknown "-x" to print nothing.
TEST_F(CommandLine, UsageText) {
    struct Case {
        std::vector<std::string> Args;
        int Result;
    } cases[] = {
        {{"wib", "-h"}, 0},       {{"wib", "-help"}, 0},        {{"wib", "-?"}, 0},
        {{"wib", "--help"}, 0},   {{"wib", "a.c", "-h"}, 0},    {{"wib", "--helpme", "-h"}, 1},
        {{"wib", "--", "-h"}, 1}, {{"wib", "-+", "--help"}, 1}, {{"wib", "-x"}, 1},
    };
    for (const Case &c : cases) {
        Reset();
        ScanResult r = Scan(c.Args);
        std::string args;
        for (const std::string &a : c.Args)
            args += " " + a;
        EXPECT_EQ(r.Result, c.Result) << args;
        // Output is empty exactly when the scan goes on: help prints, a normal start is silent.
        EXPECT_EQ(r.Output.empty(), c.Result == 1) << args;
        if (c.Result == 0) {
            // The 51 characters are the whole usage line with its newline, and the program name is
            // argv[0] as given.
            EXPECT_EQ(r.Output.substr(0, 51), "Usage: wib [-?] [-h] [--help] [-CDHTmlrt] files...\n") << args;
        }
    }
}

// The configuration name is the program path with its extension replaced by ".cnf", so
// "/opt/wib/wib.exe" gives "/opt/wib/wib.cnf". A dot in a folder name such as "wib.d" is kept.
TEST_F(CommandLine, OptionPasses) {
    // A real compiled configuration: the reader refuses anything else.
    std::string cnf = Dir.Write(
        "my.cnf", std::string(reinterpret_cast<const char *>(BuiltinConfigImage), BuiltinConfigSize));
    mkdir(Dir.File("desk").c_str(), 0700);
    std::string cwd;
    // The current folder, used to check that a relative -D name becomes absolute.
    MakeFullPath(".", cwd);
    struct Case {
        std::vector<std::string> Args;
        int DesktopLoadBefore;
        std::string Config, Desktop, History;
        int DesktopLoad, DesktopAutoSave, HistoryEnabled;
    } cases[] = {
        {{"/opt/wib/wib"}, 0, "/opt/wib/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib.d/wib"}, 0, "/opt/wib.d/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib/wib.exe"}, 0, "/opt/wib/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib", "-C" + cnf}, 0, cnf, "", "", 0, 0, 0},
        {{"/opt/wib", "-c" + cnf}, 0, cnf, "", "", 0, 0, 0},
        {{"/opt/wib", "-C"}, 0, "/opt/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib", "-+", "a", "-Cmissing.cnf"}, 0, "/opt/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib", "-Dmy.dsk", "--", "-x"}, 0, "/opt/wib.cnf", cwd + "/my.dsk", "", 1, 0, 0},
        {{"/opt/wib", "-D" + Dir.File("desk")}, 0, "/opt/wib.cnf", Dir.File("desk/wib.dsk"), "", 1, 0, 0},
        {{"/opt/wib", "-D"}, 1, "/opt/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib", "a.c"}, 2, "/opt/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib", "-r", "-l3"}, 2, "/opt/wib.cnf", "", "", 1, 1, 0},
        {{"/opt/wib", "--", "-r"}, 2, "/opt/wib.cnf", "", "", 0, 0, 0},
        {{"/opt/wib", "-Hh.his"}, 0, "/opt/wib.cnf", "", "h.his", 0, 0, 1},
        {{"/opt/wib", "-Hh.his", "-H"}, 0, "/opt/wib.cnf", "", "", 0, 0, 0},
    };
    for (const Case &c : cases) {
        Reset();
        // A nonzero starting DesktopLoad also turns autosave on. Cases such as "a.c", or "-r"
        // after "--", can then show both being turned off, and bare -D can show them cleared from
        // 1.
        DesktopLoad = c.DesktopLoadBefore;
        DesktopAutoSave = c.DesktopLoadBefore ? 1 : 0;
        std::string args;
        for (const std::string &a : c.Args)
            args += " " + a;
        // No case asks for help, so every scan must return 1.
        ASSERT_EQ(Scan(c.Args).Result, 1) << args;
        EXPECT_EQ(ConfigFile, c.Config) << args;
        EXPECT_EQ(DesktopFile, c.Desktop) << args;
        EXPECT_EQ(HistoryFile, c.History) << args;
        EXPECT_EQ(DesktopLoad, c.DesktopLoad) << args;
        EXPECT_EQ(DesktopAutoSave, c.DesktopAutoSave) << args;
        EXPECT_EQ(HistoryEnabled, c.HistoryEnabled) << args;
    }
}

TEST_F(CommandLine, ConfigurationSearch) {
    mkdir(Dir.File(".config").c_str(), 0700);
    mkdir(Dir.File(".config/wib").c_str(), 0700);
    std::string found = Dir.Write(".config/wib/wib.cnf", "");
    std::string file;
    // HOME is the temporary folder here, so the file written under its .config is the one found.
    FindConfigFile("/opt/wib", file);
    EXPECT_EQ(file, found) << "$HOME/.config when XDG_CONFIG_HOME is unset";

    mkdir(Dir.File("xdg").c_str(), 0700);
    mkdir(Dir.File("xdg/wib").c_str(), 0700);
    std::string xdg = Dir.Write("xdg/wib/wib.cnf", "");
    env.Set("XDG_CONFIG_HOME", Dir.File("xdg").c_str());
    // The search fills the name only when it is empty, as the "given.cnf" case below shows, so it
    // has to be cleared first.
    file.clear();
    FindConfigFile("/opt/wib", file);
    EXPECT_EQ(file, xdg);

    env.Set("XDG_CONFIG_HOME", "");
    env.Set("HOME", "");
    file.clear();
    FindConfigFile("/opt/wib", file);
    // With both variables empty, the fallback is the program path plus ".cnf", even though that
    // file does not exist.
    EXPECT_EQ(file, "/opt/wib.cnf") << "empty variables count as unset";
    file = "given.cnf";
    FindConfigFile("/opt/wib", file);
    EXPECT_EQ(file, "given.cnf");
}

// History, desktop, window positions and rescue copies share these folders: a relative or empty
// variable is ignored (it would follow the current folder), a missing home comes from the password
// entry, and the program's own folder is never one of them.
TEST_F(CommandLine, StateFolders) {
    // The expected fallback comes from the password entry. A trailing slash is dropped, and a home
    // of "/" becomes "" so that the result is "/.local/state/wib/" and not "//.local…".
    const passwd *entry = getpwuid(geteuid());
    ASSERT_TRUE(entry && entry->pw_dir && entry->pw_dir[0] == '/');
    std::string own = entry->pw_dir;
    if (own.size() > 1 && own.back() == '/') own.pop_back();
    own = (own == "/" ? "" : own) + "/.local/state/wib/";
    struct Case {
        const char *Xdg, *Home;
        std::vector<std::string> Folders;
    };
    // The table expects repeated slashes to be collapsed, duplicate folders to appear once, and
    // relative or empty values to be skipped.
    const Case cases[] = {
        {nullptr, "/home/u", {"/home/u/.local/state/wib/"}},
        {"/state", "/home/u", {"/state/wib/", "/home/u/.local/state/wib/"}},
        {"/state//", "/home/u/", {"/state/wib/", "/home/u/.local/state/wib/"}},
        {"/home/u/.local/state", "/home/u", {"/home/u/.local/state/wib/"}},
        {"/", "/home/u", {"/wib/", "/home/u/.local/state/wib/"}},
        {"state", "/home/u", {"/home/u/.local/state/wib/"}},
        {"", "/home/u", {"/home/u/.local/state/wib/"}},
        {nullptr, nullptr, {own}},
        {nullptr, "", {own}},
        {nullptr, "home", {own}},
        {"state", "home", {own}},
    };
    for (const Case &c : cases) {
        env.Set("XDG_STATE_HOME", c.Xdg);
        env.Set("HOME", c.Home);
        std::string label = std::string("XDG_STATE_HOME=") + (c.Xdg ? c.Xdg : "(unset)") +
                            " HOME=" + (c.Home ? c.Home : "(unset)");
        EXPECT_EQ(StateFolders(), c.Folders) << label;
        // StateDirectory is the first entry of StateFolders.
        EXPECT_EQ(StateDirectory(), c.Folders[0]) << label;
    }
}

// The user's file, then the system's in $XDG_CONFIG_DIRS in their order, then the one installed
// with the program, then the program's path with ".cnf": each found only while those before it
// are missing.
TEST_F(CommandLine, ConfigurationSearchOrder) {
    // The program sits in usr/bin, so its installed file is the sibling usr/share/wib/wib.cnf.
    for (const char *dir : {"home", "home/wib", "sys1", "sys2", "sys2/wib", "usr", "usr/bin", "usr/share",
                            "usr/share/wib", "sys1/wib"})
        mkdir(Dir.File(dir).c_str(), 0700);
    env.Set("XDG_CONFIG_HOME", Dir.File("home").c_str());
    env.Set("XDG_CONFIG_DIRS", (Dir.File("sys1") + ":relative:" + Dir.File("sys2")).c_str());
    const std::string program = Dir.File("usr/bin/wib");
    const std::vector<std::string> order = {
        Dir.Write("home/wib/wib.cnf", ""), Dir.Write("sys1/wib/wib.cnf", ""),
        Dir.Write("sys2/wib/wib.cnf", ""), Dir.Write("usr/share/wib/wib.cnf", ""),
        Dir.Write("usr/bin/wib.cnf", "")};
    // Each file found is deleted, so the next call has to fall through to the next place in the
    // order.
    for (const std::string &expected : order) {
        std::string file;
        FindConfigFile(program.c_str(), file);
        EXPECT_EQ(file, expected);
        std::remove(expected.c_str());
    }

    env.Set("XDG_CONFIG_DIRS", nullptr);
    std::vector<std::string> places = ConfigSearchPlaces("/opt/tools/wib");
    // With XDG_CONFIG_DIRS unset, the system place defaults to /etc/xdg.
    ASSERT_EQ(places.size(), 2u) << "a program outside a bin folder has no installed place";
    EXPECT_EQ(places[1], "/etc/xdg/wib/wib.cnf");
    // The installed file is named after wib, not after the running program.
    EXPECT_EQ(ConfigSearchPlaces("/usr/bin/wibpm").back(), "/usr/share/wib/wib.cnf")
        << "both programs share the installed file";
}

TEST_F(CommandLine, AMissingConfigurationFileIsFatalOnlyWhenNamed) {
    std::string missing = Dir.File("missing.cnf");
    // Naming a missing file with -C ends the process with code 1 and this message on standard
    // error.
    EXPECT_EXIT(Scan({"wib", "-C" + missing}), testing::ExitedWithCode(1),
                "Failed to load configuration file '" + missing + "'.\nUse '-C' option.");
    // Searched for and not found: the built-in configuration, and the program goes on.
    EXPECT_EXIT(
        {
            ScanResult r = Scan({"/opt/wib"});
            std::exit(r.Result == 1 && LookupMode("PLAIN") ? 3 : 4);
        },
        testing::ExitedWithCode(3), "");
}

// Every result is wrapped in single quotes. An embedded quote becomes '\'' (close, escaped quote,
// reopen), so "it's" gives 'it'\''s'.
TEST(ShellQuote, Table) {
    struct Case {
        const char *In, *Out;
    } cases[] = {{"", "''"},
                 {"printf", "'printf'"},
                 {"a b", "'a b'"},
                 {"it's", "'it'\\''s'"},
                 {"$(rm -rf ~)", "'$(rm -rf ~)'"},
                 {"-x", "'-x'"}};
    for (const Case &c : cases)
        EXPECT_EQ(ShellQuote(c.In), c.Out) << c.In;
}

// The result is the index of the last dot in the final path component, or the string's length when
// there is none. "/a.b/wib" gives 8 and "wib.x.y" gives 5, while ".wib" gives 0, the position of
// its leading dot.
TEST(FindExtension, Table) {
    struct Case {
        const char *In;
        std::size_t At;
    } cases[] = {{"/a/wib", 6}, {"/a/wib.exe", 6}, {"/a.b/wib", 8}, {"wib.x.y", 5}, {"", 0}, {".wib", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FindExtension(c.In), c.At) << c.In;
}

} // namespace
