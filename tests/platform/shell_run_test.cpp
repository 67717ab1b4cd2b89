// A command line run with no terminal and waited for: its exit status, and what the child gets
// (no input, its output on our standard error, none of our other descriptors, a process group of
// its own, default signals).

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/shell_run.h"
#include "temp_dir.h"

namespace {

TEST(HiddenShellCommand, GivesTheExitStatus) {
    struct Case {
        const char *command;
        int status;
    } cases[] = {
        {"true", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
        {"no-such-command-wib 2>/dev/null", 127},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RunHiddenShellCommand(c.command), c.status) << c.command;
}

TEST(HiddenShellCommand, TheChildGetsNoInputNoDescriptorOfOursAndAGroupOfItsOwn) {
    TempDir dir;
    ASSERT_FALSE(dir.Path.empty());
    int ours = open("/dev/null", O_RDONLY); // without close-on-exec
    ASSERT_GE(ours, 0);
    std::fflush(stderr);
    int savedErr = dup(STDERR_FILENO);
    int errFile = open(dir.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(errFile, 0);
    dup2(errFile, STDERR_FILENO);
    close(errFile);
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTERM, &ignore, &old);

    std::string command = "if read x; then echo input; else echo no input; fi\n"
                          "[ -e /proc/$$/fd/" +
                          std::to_string(ours) +
                          " ] && echo inherited\n"
                          "set -- $(cat /proc/$$/stat); [ \"$5\" = \"$1\" ] && echo own group\n"
                          "echo to stderr >&2\n"
                          "kill -TERM $$";
    int status = RunHiddenShellCommand(command.c_str());

    struct sigaction now {};
    sigaction(SIGTERM, &old, &now);
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    close(ours);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "our own disposition is left as it was";
    EXPECT_EQ(status, 128 + SIGTERM) << "the child's signals are the defaults";
    EXPECT_EQ(dir.Read("err"), "no input\nown group\nto stderr\n");
}

} // namespace
