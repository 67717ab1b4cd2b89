// The real program told to end by a signal: the terminal comes back as it was, and every unsaved
// change is written beside its file, never over a file or through a link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <filesystem>

#include "console/real_program.h"
#include "ending_signals.h"
#include "temp_dir.h"

namespace {

struct SignalCase {
    std::string Name;
    int Signal;
    bool Modify;                 // type into the buffer first
    std::vector<std::string> In; // names taken before: "=" a file, "@" a link to outside
    std::string Copy;            // the copy expected, empty for none
};

void EndsWithTheCopy(const SignalCase &c) {
    TempDir dir, outside;
    dir.Write("a.txt", "one\r\ntwo\r\n");
    for (const std::string &taken : c.In) {
        if (taken[0] == '=')
            dir.Write(taken.substr(1), "old");
        else
            ASSERT_EQ(symlink(outside.File("target").c_str(), dir.File(taken.substr(1)).c_str()), 0);
    }
    PtyTerminal term;
    termios before{};
    ASSERT_EQ(tcgetattr(term.Slave(), &before), 0);
    RealProgram wib(term, dir.Path, {"a.txt"});
    ASSERT_TRUE(wib.Shows("one")) << wib.Screen();
    if (c.Modify) {
        term.Type("abc");
        ASSERT_TRUE(wib.Shows("abcone")) << wib.Screen();
    }
    kill(wib.Pid, c.Signal);
    EXPECT_EQ(wib.Wait(), "exit " + std::to_string(128 + c.Signal));
    term.Sync();
    std::string raw = term.TakeRaw();
    EXPECT_FALSE(term.AltScreen()) << "the alternate screen was left";
    EXPECT_GT(raw.rfind("\x1b[?1049l"), raw.rfind("\x1b[?1049h"));
    termios after{};
    ASSERT_EQ(tcgetattr(term.Slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "echo, canonical input and signals are back";
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(dir.Read("a.txt"), "one\r\ntwo\r\n") << "the file itself is untouched";
    EXPECT_FALSE(std::filesystem::exists(outside.File("target"))) << "nothing was written through the link";
    if (c.Copy.empty()) {
        EXPECT_FALSE(std::filesystem::exists(dir.File("a.txt.save")) && c.In.empty()) << "no copy";
        EXPECT_EQ(raw.find(".save"), std::string::npos) << "no copy is named";
        return;
    }
    EXPECT_EQ(dir.Read(c.Copy), "abcone\r\ntwo\r\n") << "the text as a save writes it";
    struct stat st {};
    ASSERT_EQ(lstat(dir.File(c.Copy).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const std::string &taken : c.In) {
        if (taken[0] == '=') {
            EXPECT_EQ(dir.Read(taken.substr(1)), "old") << "a file taken stays";
        }
    }
    std::size_t named = raw.find(dir.File("a.txt") + " written to " + dir.File(c.Copy));
    EXPECT_NE(named, std::string::npos) << "the copy is named on the normal screen";
    if (named != std::string::npos) {
        EXPECT_GT(named, raw.rfind("\x1b[?1049l")) << "after the terminal was put back";
    }
}

TEST(ConsoleSignals, UnsavedChangesAreWrittenBesideTheirFiles) {
    const SignalCase cases[] = {
        {"SIGHUP, the name taken by a file and a link",
         SIGHUP,
         true,
         {"=a.txt.save", "@a.txt.save.1"},
         "a.txt.save.2"},
        {"SIGTERM with nothing modified", SIGTERM, false, {}, ""},
    };
    for (const SignalCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EndsWithTheCopy(c);
    }
}

class ConsoleEndingSignal : public ::testing::TestWithParam<int> {};

// Every signal that would end the program goes the way of a hang-up.
TEST_P(ConsoleEndingSignal, WritesTheCopyFirst) {
    EndsWithTheCopy({SignalName(GetParam()), GetParam(), true, {}, "a.txt.save"});
}

std::vector<int> ConsoleEndingSignals() {
    std::vector<int> all = EndingSignals();
    all.erase(std::find(all.begin(), all.end(), SIGINT)); // ignored, below
    return all;
}

INSTANTIATE_TEST_SUITE_P(, ConsoleEndingSignal, ::testing::ValuesIn(ConsoleEndingSignals()),
                         [](const auto &info) { return SignalName(info.param); });

// Signals that neither end the editor nor write a copy: SIGINT, which the console ignores while
// the editor runs, and any whose disposition at start is kept - a profiler's SIGPROF handler still
// gets its ticks, an ignored signal stays ignored. SIGTERM still ends it afterwards.
TEST(ConsoleSignals, SignalsIgnoredOrHandledElsewhereLeaveItRunning) {
    enum class AtStart { Default, Ignored, Profiler };
    struct KeptCase {
        const char *Name;
        int Signal;
        AtStart Disposition;
    };
    const KeptCase cases[] = {
        {"SIGINT", SIGINT, AtStart::Default},
        {"a profiler's SIGPROF handler", SIGPROF, AtStart::Profiler},
        {"SIGUSR1 ignored", SIGUSR1, AtStart::Ignored},
    };
    for (const KeptCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        dir.Write("a.txt", "one\n");
        const std::string ticks = dir.File("ticks");
        PtyTerminal term;
        RealProgram wib(term, dir.Path, {"a.txt"}, [&] {
            if (c.Disposition == AtStart::Profiler) {
                setenv("LD_PRELOAD", WIB_TEST_PROFILER, 1);
                setenv("WIB_TEST_TICKS", ticks.c_str(), 1);
                // A sanitizer build wants its runtime first among the libraries.
                std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
                setenv("ASAN_OPTIONS",
                       (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
            } else if (c.Disposition == AtStart::Ignored) {
                signal(c.Signal, SIG_IGN);
            }
        });
        ASSERT_TRUE(wib.Shows("one")) << wib.Screen();
        term.Type("a");
        ASSERT_TRUE(wib.Shows("aone")) << wib.Screen();
        kill(wib.Pid, c.Signal);
        if (c.Disposition == AtStart::Profiler) {
            EXPECT_TRUE(term.WaitUntil([&] { return dir.Read("ticks") == "tick\n"; }, 10000))
                << "the profiler's handler got the tick";
        }
        term.Type("b");
        ASSERT_TRUE(wib.Shows("abone")) << "the editor still answers\n" << wib.Screen();
        EXPECT_FALSE(std::filesystem::exists(dir.File("a.txt.save")));
        kill(wib.Pid, SIGTERM);
        EXPECT_EQ(wib.Wait(), "exit 143");
        EXPECT_EQ(dir.Read("a.txt.save"), "abone\n");
    }
}

} // namespace
