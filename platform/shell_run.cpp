/*
 * Both functions start the shell with posix_spawn and block in WaitForChild until it ends,
 * continuing any child that stops. RunShellCommand lends the terminal, ignores SIGINT and SIGQUIT
 * meanwhile, and then takes the terminal back. RunHiddenShellCommand runs the shell detached from
 * the terminal, in a group of its own.
 */
#include "platform/shell_run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/spawn_attr.h"

extern char **environ;

namespace {

// The foreground group is taken back from the background, which would stop us with SIGTTOU.
void TakeTerminal(int ttyFd) {
    // Blocking SIGTTOU only around tcsetpgrp lets a background group reclaim the terminal; the
    // previous mask is restored at once.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    tcsetpgrp(ttyFd, getpgrp());
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Until the child ends: its exit status.
int WaitForChild(pid_t pid, bool ownGroup, int ttyFd) {
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WUNTRACED);
        if (r < 0) {
            if (errno == EINTR) continue;
            return 127;
        }
        if (WIFSTOPPED(status)) {
            // There is no job control under the editor: a stopped child is woken again.
            if (ownGroup && ttyFd >= 0) tcsetpgrp(ttyFd, pid);
            // A child with its own group has the whole group continued, after the group is handed
            // the terminal when there is one.
            kill(ownGroup ? -pid : pid, SIGCONT);
            continue;
        }
        // A child ended by SIGTERM (15) gives 143, and an exit code passes through unchanged.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

} // namespace

int RunShellCommand(const char *command, int ttyFd) {
    std::string shell = "/bin/sh";
    // A null or empty command runs the shell alone, with no -c, taken from SHELL when that is set
    // and not empty.
    bool interactive = !command || !*command;
    if (interactive) {
        const char *env = std::getenv("SHELL");
        if (env && *env) shell = env;
    }
    std::string dashC = "-c";
    std::string text = command ? command : "";
    char *argv[4] = {shell.data(), nullptr, nullptr, nullptr};
    if (!interactive) {
        argv[1] = dashC.data();
        argv[2] = text.data();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The terminal becomes the child's standard input, output and error; with ttyFd at -1 the
    // child keeps the editor's 0 to 2.
    if (ttyFd >= 0)
        for (int fd = 0; fd <= 2; fd++)
            posix_spawn_file_actions_adddup2(&actions, ttyFd, fd);
#if __GLIBC_PREREQ(2, 35)
    const bool ownGroup = ttyFd >= 0;
    if (ownGroup) posix_spawn_file_actions_addtcsetpgrp_np(&actions, ttyFd);
#else
    const bool ownGroup = false; // without it the child could never read the terminal: it shares our group
#endif
    SpawnAttr attr(ownGroup);

    // Like system(): keyboard signals meant for the child do not end the editor meanwhile.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    pid_t pid = -1;
    int err = posix_spawn(&pid, shell.c_str(), &actions, attr.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);

    int result = 127;
    if (err != 0)
        std::fprintf(stderr, "wib: cannot start %s: %s\n", shell.c_str(), std::strerror(err));
    else
        result = WaitForChild(pid, ownGroup, ttyFd);
    // The terminal is taken back whenever a group of its own was asked for, whether or not the
    // spawn succeeded; the old handlers are restored after that.
    if (ownGroup) TakeTerminal(ttyFd);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

int RunHiddenShellCommand(const char *command) {
    std::string shell = "/bin/sh", dashC = "-c", text = command ? command : "";
    char *argv[] = {shell.data(), dashC.data(), text.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (fcntl(STDERR_FILENO, F_GETFD) >= 0) {
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // With no standard error, 1 is opened on /dev/null and then copied onto 2, so both go to
        // /dev/null.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    SpawnAttr attr(true);

    pid_t pid = -1;
    int err = posix_spawn(&pid, shell.c_str(), &actions, attr.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        std::fprintf(stderr, "wib: cannot start %s: %s\n", shell.c_str(), std::strerror(err));
        return 127;
    }
    // With ttyFd at -1, a stopped child only gets SIGCONT sent to its group, and no terminal is
    // handed over.
    return WaitForChild(pid, true, -1);
}
