/*
 * Finds a terminal program through PATH and builds its argument list. It spawns the terminal with
 * stdin from /dev/null and every descriptor from 3 up closed, then reaps the child on a detached
 * thread. TerminalCommand takes the program lookup as a parameter, so its choice depends only on
 * found and terminalEnv.
 */
#include "platform/terminal_launch.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/spawn_attr.h"

extern char **environ;

namespace {

constexpr const char *kShellOfUser = "exec \"${SHELL:-/bin/sh}\"";

} // namespace

bool ProgramFound(const std::string &name) {
    if (name.empty()) return false;
    // A name with a slash is checked as given, without searching PATH.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    // The <= lets a trailing colon yield a last empty entry. Example: "a:" tries "a", then ".".
    while (at <= dirs.size()) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry stands for the current directory.
        const std::string dir = end > at ? dirs.substr(at, end - at) : std::string(".");
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

std::vector<std::string> TerminalCommand(const std::string &line, const char *terminalEnv,
                                         const std::function<bool(const std::string &)> &found) {
    std::string terminal;
    // x-terminal-emulator wins even when TERMINAL is set. An empty TERMINAL is skipped.
    if (found("x-terminal-emulator"))
        terminal = "x-terminal-emulator";
    else if (terminalEnv && *terminalEnv && found(terminalEnv))
        terminal = terminalEnv;
    else if (found("xterm"))
        terminal = "xterm";
    else
        return {};
    // The line is one argument of the shell: the terminal never splits or reads it.
    return {terminal, "-e", "/bin/sh", "-c", line.empty() ? kShellOfUser : line};
}

int StartInTerminal(const std::string &line, std::string &error) {
    std::vector<std::string> args = TerminalCommand(line, std::getenv("TERMINAL"), ProgramFound);
    if (args.empty()) {
        error = "No terminal program found (x-terminal-emulator, $TERMINAL, xterm)";
        return -1;
    }
    std::vector<char *> argv;
    // argv points into args, which stays alive until posix_spawnp has returned.
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    SpawnAttr attr(false, true);
    pid_t pid = -1;
    int err = posix_spawnp(&pid, argv[0], &actions, attr.Get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        error = std::string("Failed to start ") + args[0] + ": " + std::strerror(err);
        return -1;
    }
    // Only this pid is waited for, so the editor's other children keep their own reapers.
    std::thread([pid] {
        int status;
        // Retried on EINTR until the child is reaped, so it does not stay a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}
