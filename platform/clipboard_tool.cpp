/*
 * Picks the clipboard tool from the display variables, builds its fixed argument list, and runs it
 * with posix_spawnp. Input goes over a socket and output over a pipe, both driven by one poll loop
 * that also polls waitpid. The loop ends once the tool has exited and its output has ended, or
 * when the deadline passes. A tool that timed out has its process group killed and is reaped for a
 * bounded time. Base64 and Osc52Copy serve the terminal way, where no tool runs.
 */
#include "platform/clipboard_tool.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/spawn_attr.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// After the kill, reaping is waited for this long at most; a process that does not even die then
// is left to the system rather than hang the editor.
constexpr int kReapAfterKillMs = 500;

bool Set(const char *value) {
    return value && *value;
}

void CloseFd(int &fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Maps a wait status to a shell-style code: a tool killed by SIGKILL (9) gives 137, and a status
// that is neither an exit nor a signal gives 127.
int StatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

// 0 with the child's pid, else the error number. in and out are the child's ends, -1 for
// /dev/null.
int Spawn(const std::vector<std::string> &args, int in, int out, pid_t &pid) {
    // The file actions run in the child in order, so descriptors 0 and 1 are in place before
    // everything from 3 up is closed; standard error is always /dev/null.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    SpawnAttr attr(true);

    std::vector<std::string> copies = args;
    std::vector<char *> argv;
    for (std::string &a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int err = posix_spawnp(&pid, argv[0], &actions, attr.Get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

// Moves a descriptor above the standard three, so that the child's dup2 onto 0 or 1 is never a
// no-op that would leave it close-on-exec.
bool AboveStandard(int &fd) {
    if (fd > 2) return true;
    // F_DUPFD_CLOEXEC takes the lowest free descriptor from 3 up. The original is closed either
    // way, and a failed dup leaves fd at -1 and returns false.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    fd = moved;
    return fd >= 0;
}

} // namespace

ClipboardWay ClipboardWayOf(const char *waylandDisplay, const char *display) {
    if (Set(waylandDisplay)) return ClipboardWay::Wayland;
    if (Set(display)) return ClipboardWay::X11;
    return ClipboardWay::Terminal;
}

ClipboardWay ClipboardWayFromEnvironment() {
    return ClipboardWayOf(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
}

// For example, Wayland with Primary and empty text gives wl-copy --primary --clear. The X11 list
// ignores emptyText, and with no input xclip gets /dev/null as its standard input.
std::vector<std::string> ClipboardCopyArgs(ClipboardWay way, bool emptyText, ClipboardSelection which) {
    const bool primary = which == ClipboardSelection::Primary;
    std::vector<std::string> args;
    switch (way) {
    case ClipboardWay::Wayland:
        args = {"wl-copy"};
        if (primary) args.push_back("--primary");
        if (emptyText)
            args.push_back("--clear");
        else
            args.insert(args.end(), {"--type", "text/plain"});
        break;
    case ClipboardWay::X11: args = {"xclip", "-selection", primary ? "primary" : "clipboard", "-in"}; break;
    case ClipboardWay::Terminal: break;
    }
    return args;
}

std::vector<std::string> ClipboardPasteArgs(ClipboardWay way) {
    switch (way) {
    case ClipboardWay::Wayland: return {"wl-paste", "--no-newline", "--type", "text"};
    case ClipboardWay::X11: return {"xclip", "-selection", "clipboard", "-out"};
    case ClipboardWay::Terminal: break;
    }
    return {};
}

ClipboardToolResult RunClipboardTool(const std::vector<std::string> &args, std::string_view input,
                                     bool wantOutput, int timeoutMs) {
    ClipboardToolResult result;
    if (args.empty()) return result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    // The input goes through a socket so that a tool that stops reading cannot raise SIGPIPE here.
    int inOurs = -1, inTheirs = -1, outOurs = -1, outTheirs = -1;
    if (!input.empty()) {
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return result;
        inOurs = sv[0];
        inTheirs = sv[1];
        shutdown(inOurs, SHUT_RD);
    }
    if (wantOutput) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            CloseFd(inOurs);
            CloseFd(inTheirs);
            return result;
        }
        outOurs = fds[0];
        outTheirs = fds[1];
    }
    // Both child ends must sit above 2 before the spawn. If either cannot be moved, EMFILE stands
    // in for the spawn error and the result stays NotStarted.
    bool fdsOk = (inTheirs < 0 || AboveStandard(inTheirs)) && (outTheirs < 0 || AboveStandard(outTheirs));
    pid_t pid = -1;
    int err = fdsOk ? Spawn(args, inTheirs, outTheirs, pid) : EMFILE;
    // Our copies of the child's ends are closed at once, so the tool holds them alone and our
    // output end sees end-of-file once every holder has closed it.
    CloseFd(inTheirs);
    CloseFd(outTheirs);
    if (err != 0) {
        CloseFd(inOurs);
        CloseFd(outOurs);
        return result;
    }
    if (inOurs >= 0) fcntl(inOurs, F_SETFL, fcntl(inOurs, F_GETFL) | O_NONBLOCK);
    if (outOurs >= 0) fcntl(outOurs, F_SETFL, fcntl(outOurs, F_GETFL) | O_NONBLOCK);

    std::size_t sent = 0;
    bool exited = false;
    int status = 0;
    bool timedOut = false;
    for (;;) {
        if (!exited) {
            // WNOHANG polls without waiting, and once exited is set waitpid is not called again,
            // because the pid is already reaped.
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) exited = true;
            if (r < 0 && errno != EINTR) {
                exited = true;
                status = 0x7F00; // reaped elsewhere: not known to have worked
            }
        }
        if (exited) CloseFd(inOurs); // whatever it did not read, it never will
        // With no output pipe the loop ends as soon as the tool exits. With one, it keeps reading
        // until end-of-file, so the last bytes written before the exit are still collected.
        if (exited && outOurs < 0) break;
        long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p[2];
        int n = 0, inAt = -1, outAt = -1;
        if (inOurs >= 0) {
            inAt = n;
            p[n++] = {inOurs, POLLOUT, 0};
        }
        if (outOurs >= 0) {
            outAt = n;
            p[n++] = {outOurs, POLLIN, 0};
        }
        // Without a descriptor that tells, the end of the child is looked for every few ms.
        int wait = exited ? int(left) : int(left < 10 ? left : 10);
        if (poll(p, nfds_t(n), wait) < 0) {
            if (errno == EINTR) continue;
            timedOut = true;
            break;
        }
        if (inAt >= 0 && p[inAt].revents) {
            // MSG_NOSIGNAL keeps a tool that closed its end from raising SIGPIPE. sent advances by
            // each partial write, so a large input may go out over several rounds.
            ssize_t w = send(inOurs, input.data() + sent, input.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (w > 0) sent += std::size_t(w);
            // Input is closed on a real error or once all of it is sent; closing is what gives the
            // tool end-of-file on its standard input.
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) CloseFd(inOurs);
        }
        if (outAt >= 0 && p[outAt].revents) {
            char block[65536];
            // Output is read in blocks of at most 64 KiB. End-of-file or a real error closes our
            // end, which lets the loop finish once the tool has exited.
            ssize_t r = read(outOurs, block, sizeof block);
            if (r > 0)
                result.Output.append(block, std::size_t(r));
            else if (r == 0 || (errno != EAGAIN && errno != EINTR))
                CloseFd(outOurs);
        }
    }
    CloseFd(inOurs);
    CloseFd(outOurs);
    if (timedOut) {
        // The negative pid sends SIGKILL to every process in the group that the spawn made the
        // tool lead.
        kill(-pid, SIGKILL);
        if (!exited) {
            const auto reapBy = Clock::now() + std::chrono::milliseconds(kReapAfterKillMs);
            // Reaping is polled every millisecond for at most kReapAfterKillMs, and a tool that
            // was already reaped is not waited for again.
            while (waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < reapBy)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        result.What = ClipboardToolResult::Outcome::TimedOut;
        result.Output.clear();
        return result;
    }
    result.Status = StatusOf(status);
    result.What =
        result.Status == 0 ? ClipboardToolResult::Outcome::Done : ClipboardToolResult::Outcome::Failed;
    return result;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every 3 input bytes, or a final 1 or 2, become 4 characters, so 5 bytes reserve (5+2)/3*4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Testing i + 2 < size avoids the unsigned underflow of size - 2 for inputs under 3 bytes.
    // Each round packs 3 bytes into 24 bits and emits four 6-bit indexes into kDigits.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16 |
                     unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                     unsigned(static_cast<unsigned char>(bytes[i + 2]));
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += kDigits[v & 63];
    }
    // A tail of 1 or 2 bytes is zero-padded to 24 bits: 1 byte gives two digits and two '=', and 2
    // bytes give three digits and one '='.
    if (i < bytes.size()) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        bool two = i + 1 < bytes.size();
        if (two) v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += two ? kDigits[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Osc52Copy(std::string_view text) {
    return "\x1b]52;c;" + Base64(text) + "\x1b\\";
}
