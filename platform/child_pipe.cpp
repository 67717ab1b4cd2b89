#include "platform/child_pipe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "platform/spawn_attr.h"

extern char **environ;

namespace {

constexpr const char *kShell = "/bin/sh";

void CloseFd(int &fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Moves a descriptor above the standard three, where a dup2 onto 1 and 2 cannot be a no-op that
// leaves it close-on-exec.
bool AboveStandard(int &fd) {
    if (fd > 2) return true;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    fd = moved;
    return fd >= 0;
}

// 0 with the child's pid, else the error number.
int Spawn(const std::string &command, const std::string &dir, int writeFd, pid_t &pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 1);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 2);
    // Whatever else is open here (the terminal, other children's pipes, descriptors that someone
    // opened without close-on-exec) stays out of the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    SpawnAttr attr(true);

    std::string shell = kShell, dashC = "-c", text = command;
    char *argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
    int err = posix_spawn(&pid, kShell, &actions, attr.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

int StatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

} // namespace

ChildPipe::ChildPipe(std::function<void()> onData) : OnData(std::move(onData)) {}

ChildPipe::~ChildPipe() {
    Close();
}

bool ChildPipe::Start(const std::string &command, const std::string &dir) {
    if (Reader.joinable() || ChildPid > 0 || Running) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    ReadFd = fds[0];
    int writeFd = fds[1];
    StopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (StopFd < 0 || !AboveStandard(writeFd)) {
        CloseFd(writeFd);
        CloseFd(ReadFd);
        CloseFd(StopFd);
        return false;
    }
    Stop = Reaped = false;
    BufCount = BufPos = 0;
    ExitStatus = 0;
    pid_t pid = -1;
    int err = Spawn(command, dir, writeFd, pid);
    CloseFd(writeFd); // only the child writes, so the pipe ends when it and its descendants do
    if (err != 0) {
        CloseFd(ReadFd);
        CloseFd(StopFd);
        std::string why = std::string("wib: cannot start ") + kShell + (dir.empty() ? "" : " in " + dir) +
                          ": " + std::strerror(err) + "\n";
        std::size_t n = std::min(why.size(), sizeof Buffer);
        std::memcpy(Buffer, why.data(), n);
        BufCount = int(n);
        ExitStatus = 127;
        Reaped = true;
        if (OnData) OnData();
        return true;
    }
    ChildPid = pid;
    Running = true;
    // The reader takes no signal meant for the process: the terminal's handlers (a resize, a
    // suspend) run on the thread that draws, as they did before there were readers.
    sigset_t async, old;
    sigfillset(&async);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        sigdelset(&async, sig);
    pthread_sigmask(SIG_BLOCK, &async, &old);
    bool started = true;
    try {
        Reader = std::thread(&ChildPipe::ReaderThread, this);
    } catch (const std::system_error &) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started) {
        SignalGroup(SIGKILL);
        CloseFd(ReadFd);
        CloseFd(StopFd);
        WaitForChild();
        Running = false;
        ChildPid = -1;
        return false;
    }
    return true;
}

void ChildPipe::SignalGroup(int sig) {
    // Only while the leader is not reaped: its pid, and so the group's, cannot be reused until then.
    if (ChildPid > 0 && !Reaped) kill(-ChildPid, sig);
}

int ChildPipe::WaitForChild() {
    siginfo_t info{};
    while (waitid(P_PID, id_t(ChildPid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::lock_guard lock(Mutex);
    int status = 0;
    pid_t r;
    while ((r = waitpid(ChildPid, &status, 0)) < 0 && errno == EINTR) {
    }
    Reaped = true;
    return r == ChildPid ? StatusOf(status) : 127;
}

void ChildPipe::ReaderThread() {
    for (;;) {
        pollfd p[2] = {{ReadFd, POLLIN, 0}, {StopFd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (p[1].revents) break;
        char block[kBlockSize];
        ssize_t n = read(ReadFd, block, sizeof block);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break; // the end of the output
        {
            std::unique_lock lock(Mutex);
            if (Stop) break;
            std::memcpy(Buffer, block, std::size_t(n));
            BufCount = int(n);
            BufPos = 0;
        }
        if (OnData) OnData();
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [this] { return Stop || BufCount == 0; });
        if (Stop) break;
    }
    CloseFd(ReadFd); // a child that goes on writing gets SIGPIPE
    int status = WaitForChild();
    {
        std::lock_guard lock(Mutex);
        ExitStatus = status;
        Running = false;
    }
    Changed.notify_all();
    if (OnData) OnData();
}

int ChildPipe::Read(void *buf, int len) {
    std::lock_guard lock(Mutex);
    if (BufPos >= BufCount) return Running ? 0 : -1;
    if (!buf || len <= 0) return 0;
    int n = std::min(len, BufCount - BufPos);
    std::memcpy(buf, Buffer + BufPos, std::size_t(n));
    BufPos += n;
    if (BufPos >= BufCount) {
        BufPos = BufCount = 0;
        Changed.notify_all();
    }
    return n;
}

int ChildPipe::Close() {
    if (Reader.joinable()) {
        std::unique_lock lock(Mutex);
        Stop = true;
        Changed.notify_all();
        uint64_t one = 1;
        ssize_t ignored = write(StopFd, &one, sizeof one);
        (void)ignored;
        if (Running) {
            SignalGroup(SIGTERM);
            if (!Changed.wait_for(lock, std::chrono::milliseconds(kKillDelayMs), [this] { return !Running; }))
                SignalGroup(SIGKILL);
        }
        lock.unlock();
        Reader.join();
    }
    CloseFd(StopFd);
    CloseFd(ReadFd);
    ChildPid = -1;
    BufCount = BufPos = 0;
    return ExitStatus;
}
