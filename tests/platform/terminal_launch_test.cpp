// Programs in a terminal window of their own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/terminal_launch.h"
#include "temp_dir.h"

namespace {

// The line always goes as one argument to /bin/sh -c; TERMINAL counts only when it is set, not
// empty and installed, otherwise the first installed of x-terminal-emulator and xterm is used, an
// empty line opens the user's shell, and an empty result means no program was found.
TEST(TerminalLaunch, WhichTerminalRunsTheLine) {
    using Args = std::vector<std::string>;
    struct Case {
        std::set<std::string> Installed;
        const char *TerminalEnv;
        std::string Line;
        Args Expected;
    } cases[] = {
        {{"x-terminal-emulator", "xterm"},
         "kitty",
         "make",
         {"x-terminal-emulator", "-e", "/bin/sh", "-c", "make"}},
        {{"kitty", "xterm"}, "kitty", "ls; rm -i x", {"kitty", "-e", "/bin/sh", "-c", "ls; rm -i x"}},
        {{"xterm"}, "kitty", "a", {"xterm", "-e", "/bin/sh", "-c", "a"}}, // TERMINAL not installed
        {{"xterm"}, nullptr, "", {"xterm", "-e", "/bin/sh", "-c", "exec \"${SHELL:-/bin/sh}\""}},
        {{"xterm"}, "", "a", {"xterm", "-e", "/bin/sh", "-c", "a"}},
        {{}, "kitty", "a", {}},
    };
    for (const Case &c : cases) {
        // Which programs are installed is decided by this lookup alone.
        auto found = [&](const std::string &name) { return c.Installed.count(name) > 0; };
        EXPECT_EQ(TerminalCommand(c.Line, c.TerminalEnv, found), c.Expected) << c.Line;
    }
}

TEST(TerminalLaunch, StartsInASessionOfItsOwnWithoutOurDescriptors) {
    TempDir dir;
    // A stand-in terminal that reports its arguments, session and descriptors.
    std::string script = dir.Write("x-terminal-emulator", "#!/bin/sh\n"
                                                          "printf '%s|' \"$@\" > \"$OUT.tmp\"\n"
                                                          "echo >> \"$OUT.tmp\"\n"
                                                          "ps -o sid= -p $$ | tr -d ' ' >> \"$OUT.tmp\"\n"
                                                          "ls /proc/$$/fd | tr '\\n' ' ' >> \"$OUT.tmp\"\n"
                                                          "mv \"$OUT.tmp\" \"$OUT\"\n");
    // The script is found through PATH, so it must be executable.
    chmod(script.c_str(), 0755);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // Putting the directory first makes this script the x-terminal-emulator that is found.
    setenv("PATH", (dir.Path + ":" + oldPath).c_str(), 1);
    setenv("OUT", dir.File("out").c_str(), 1);
    int leak[2];
    // If these descriptors were inherited they would show in the script's /proc fd list.
    ASSERT_EQ(pipe(leak), 0); // without close-on-exec
    std::string error;
    int r = StartInTerminal("echo 'a b'", error);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(r, 0) << error;
    std::string out;
    // The start can return before the script runs, so this polls up to 100 times 50 ms; the script
    // writes through a temporary file and mv, so a non-empty file is complete.
    for (int i = 0; i < 100 && (out = dir.Read("out")).empty(); i++)
        usleep(50000);
    std::size_t nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos) << out;
    // The arguments come joined by '|', showing that the command line arrived as one argument with
    // its quotes.
    EXPECT_EQ(out.substr(0, nl), "-e|/bin/sh|-c|echo 'a b'|");
    std::string rest = out.substr(nl + 1);
    std::size_t nl2 = rest.find('\n');
    ASSERT_NE(nl2, std::string::npos) << out;
    EXPECT_NE(rest.substr(0, nl2), std::to_string(getsid(0))) << "a session of its own";
    // The shell keeps its script open at a descriptor of its own; ours are not there.
    std::string fds = " " + rest.substr(nl2 + 1);
    for (int fd : leak)
        EXPECT_EQ(fds.find(" " + std::to_string(fd) + " "), std::string::npos) << fds;
    close(leak[0]);
    close(leak[1]);

    // A directory that does not exist as PATH, and no TERMINAL, leave no terminal to find.
    setenv("PATH", dir.File("none").c_str(), 1);
    unsetenv("TERMINAL");
    EXPECT_EQ(StartInTerminal("x", error), -1);
    EXPECT_NE(error.find("No terminal program"), std::string::npos) << error;
    setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
