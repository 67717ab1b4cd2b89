// The real program told to end by a signal: the terminal comes back as it was, and every unsaved
// change is written beside its file, never over a file or through a link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <filesystem>

#include "console/real_program.h"
#include "temp_dir.h"

namespace {

struct SignalCase {
    const char *Name;
    int Signal;
    bool Modify;                 // type into the buffer first
    std::vector<std::string> In; // names taken before: "=" a file, "@" a link to outside
    std::string Status;
    std::string Copy; // the copy expected, empty for none
};

TEST(ConsoleSignals, UnsavedChangesAreWrittenBesideTheirFiles) {
    const SignalCase cases[] = {
        {"SIGTERM", SIGTERM, true, {}, "exit 143", "a.txt.save"},
        {"SIGHUP", SIGHUP, true, {}, "exit 129", "a.txt.save"},
        {"SIGHUP, the name taken by a file and a link",
         SIGHUP,
         true,
         {"=a.txt.save", "@a.txt.save.1"},
         "exit 129",
         "a.txt.save.2"},
        {"SIGTERM with nothing modified", SIGTERM, false, {}, "exit 143", ""},
        {"SIGUSR1", SIGUSR1, true, {}, "signal 10", ""},
    };
    for (const SignalCase &c : cases) {
        SCOPED_TRACE(c.Name);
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
        EXPECT_EQ(wib.Wait(), c.Status);
        term.Sync();
        std::string raw = term.TakeRaw();
        EXPECT_FALSE(term.AltScreen()) << "the alternate screen was left";
        EXPECT_GT(raw.rfind("\x1b[?1049l"), raw.rfind("\x1b[?1049h"));
        termios after{};
        ASSERT_EQ(tcgetattr(term.Slave(), &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << "echo, canonical input and signals are back";
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(dir.Read("a.txt"), "one\r\ntwo\r\n") << "the file itself is untouched";
        EXPECT_FALSE(std::filesystem::exists(outside.File("target")))
            << "nothing was written through the link";
        if (c.Copy.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir.File("a.txt.save")) && c.In.empty()) << "no copy";
            EXPECT_EQ(raw.find(".save"), std::string::npos) << "no copy is named";
            continue;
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
        std::size_t named = raw.find(dir.File(c.Copy));
        EXPECT_NE(named, std::string::npos) << "the copy is named on the normal screen";
        if (named != std::string::npos) {
            EXPECT_GT(named, raw.rfind("\x1b[?1049l")) << "after the terminal was put back";
        }
    }
}

} // namespace
