/*
 * Keeps the terminal's state in one static record that the signal handlers also read, and moves it
 * between four modes: closed, open (found settings saved, handlers installed), in the editor's
 * modes, and suspended by SIGTSTP. TtyOpen must come first: it saves the found termios, derives
 * the raw copy, picks the flavour from TERM and builds the enter and leave byte sequences that
 * entering and leaving the modes write. The exit paths registered here (atexit, the sanitizer
 * death callback, the fatal-signal handler) all end in TtyRestoreForExit. While the modes are on,
 * stderr goes into a memory file and is replayed when they are left.
 */
#include "platform/term_tty.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include "platform/loop_wake.h"

// Declared weak, so its address is null unless a sanitizer runtime defines it; InstallHandlers
// tests the address before calling.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// Mode changes go through exchange or compare-exchange, so a handler and the main code never both
// enter or both leave the modes.
enum : int { kClosed, kOpen, kInModes, kSuspended };

// Everything the signal handlers touch lives here, set up before the handlers are installed.
struct TtyState {
    std::atomic<int> Mode{kClosed};
    int Fd = -1;
    // True only when TtyOpen opened /dev/tty itself; TtyClose closes only such a descriptor.
    bool OwnFd = false;
    termios Saved{};
    termios Raw{};
    TermFlavour Flavour = TermFlavour::Xterm;
    bool Mouse = true;
    // The sequences that enter and leave the modes, rebuilt into the spare copy and then switched,
    // so that a signal handler never reads one half written.
    struct Sequences {
        char Enter[160] = {};
        int EnterLen = 0;
        char Leave[160] = {};
        int LeaveLen = 0;
    } Seq[2];
    // Index of the live copy in Seq. BuildSequences fills the other copy and then stores its
    // index.
    std::atomic<int> CurrentSeq{0};
    int ErrOriginal = -1; // the real stderr while it is captured
    int ErrCapture = -1;  // memory file that stderr writes into meanwhile
    std::atomic<bool> Capturing{false};
    // Set by the handlers, read and cleared by TtyTakeResized and TtyTakeRedraw; several signals
    // before one read give a single true.
    volatile sig_atomic_t Resized = 0;
    volatile sig_atomic_t Redraw = 0;
};

TtyState T;
// Keeps InstallHandlers to one run, so a reopen after TtyClose does not register the atexit
// function again.
bool HandlersInstalled = false;

// Retries on EINTR. On EAGAIN from a non-blocking descriptor it waits up to 100 ms for room and
// tries again. Any other error drops the rest of the bytes.
void WriteAll(int fd, const char *data, std::size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;
        }
        data += n;
        len -= std::size_t(n);
    }
}

// Stops at cap - 1 and always terminates, so a too-long text is cut short. Example: cap 160 and
// len 158 copy one byte, and len ends at 159.
void Append(char *buf, int &len, int cap, const char *text) {
    for (; *text && len < cap - 1; text++)
        buf[len++] = *text;
    buf[len] = 0;
}

void BuildSequences() {
    bool xterm = T.Flavour == TermFlavour::Xterm;
    // With copy 0 live, the new bytes go into copy 1. A handler reading Seq[CurrentSeq] meanwhile
    // still sees the old, complete pair. This must run again whenever Flavour or Mouse changes.
    int next = 1 - T.CurrentSeq.load();
    TtyState::Sequences &q = T.Seq[next];
    q.EnterLen = 0;
    Append(q.Enter, q.EnterLen, sizeof q.Enter, "\x1b[?1049h\x1b[?1h\x1b=\x1b[?7l\x1b[?2004h");
    if (xterm) Append(q.Enter, q.EnterLen, sizeof q.Enter, "\x1b[>4;2m");
    if (T.Mouse) Append(q.Enter, q.EnterLen, sizeof q.Enter, "\x1b[?1002h\x1b[?1006h");
    q.LeaveLen = 0;
    Append(q.Leave, q.LeaveLen, sizeof q.Leave,
           "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1l\x1b>\x1b[0m\x1b[?25h\x1b[?7h");
    if (xterm) Append(q.Leave, q.LeaveLen, sizeof q.Leave, "\x1b[>4m\x1b[0 q");
    // The linux console has no alternate screen: the editor's screen is cleared instead.
    Append(q.Leave, q.LeaveLen, sizeof q.Leave, xterm ? "\x1b[?1049l" : "\x1b[H\x1b[2J");
    T.CurrentSeq.store(next);
}

void StartCapture() {
    if (T.ErrCapture < 0 || T.ErrOriginal < 0 || T.Capturing.load()) return;
    // Capturing is set only after dup2 succeeds, so StopCapture never puts back a stderr that was
    // never replaced.
    if (dup2(T.ErrCapture, STDERR_FILENO) >= 0) T.Capturing.store(true);
}

// Puts stderr back and shows there what was written meanwhile.
void StopCapture() {
    // A second call, from the exit path after the modes were already left, returns here.
    if (!T.Capturing.exchange(false)) return;
    dup2(T.ErrOriginal, STDERR_FILENO);
    if (lseek(T.ErrCapture, 0, SEEK_SET) == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(T.ErrCapture, buf, sizeof buf)) > 0)
            WriteAll(STDERR_FILENO, buf, std::size_t(n));
    }
    // Emptied and rewound so the next capture starts clean and no message is replayed twice.
    if (ftruncate(T.ErrCapture, 0) == 0) lseek(T.ErrCapture, 0, SEEK_SET);
}

// Both are safe in signal handlers.
void EnterModesNow() {
    // TCSADRAIN waits until queued output has been sent before the new settings apply.
    tcsetattr(T.Fd, TCSADRAIN, &T.Raw);
    const TtyState::Sequences &q = T.Seq[T.CurrentSeq.load()];
    WriteAll(T.Fd, q.Enter, std::size_t(q.EnterLen));
    StartCapture();
}

void LeaveModesNow() {
    const TtyState::Sequences &q = T.Seq[T.CurrentSeq.load()];
    // The sequences go out before the saved settings come back, and stderr is put back last, so
    // the replayed messages land on the normal screen.
    WriteAll(T.Fd, q.Leave, std::size_t(q.LeaveLen));
    tcsetattr(T.Fd, TCSADRAIN, &T.Saved);
    StopCapture();
}

void OnFatalSignal(int sig) {
    // The terminal is restored first, so it is put back before the program dies.
    TtyRestoreForExit();
    // The handler was reset to the default: the signal ends the program once this returns.
    raise(sig);
}

void OnResize(int) {
    // LoopWake may change errno, and the interrupted code may be about to read it.
    int saved = errno;
    T.Resized = 1;
    LoopWake();
    errno = saved;
}

void InstallSuspend();

void OnSuspend(int) {
    int saved = errno;
    int expected = kInModes;
    // Only a program in the editor's modes leaves them. Otherwise the process just stops and comes
    // back as it was.
    bool was = T.Mode.compare_exchange_strong(expected, kSuspended);
    if (was) LeaveModesNow();
    // Without the default disposition, the raise below would run this handler again instead of
    // stopping. SIGTSTP is blocked inside its own handler, so it is unblocked for the stop to
    // happen.
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP); // stops here until SIGCONT
    // signal() left the default in place, so the handler is installed again for the next stop.
    InstallSuspend();
    if (was) {
        EnterModesNow();
        T.Mode.store(kInModes);
        T.Redraw = 1;
        LoopWake();
    }
    errno = saved;
}

void OnContinue(int) {
    int saved = errno;
    // Stopped by someone else's SIGSTOP: the shell may have reset the modes meanwhile.
    if (T.Mode.load() == kInModes) {
        EnterModesNow();
        T.Redraw = 1;
        LoopWake();
    }
    errno = saved;
}

void Install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

void InstallFatal(int sig) {
    struct sigaction old {};
    // A signal already ignored or handled is left alone. If the query itself fails, the handler is
    // installed anyway.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_DFL) return;
    Install(sig, OnFatalSignal, SA_RESETHAND);
}

void InstallSuspend() {
    Install(SIGTSTP, OnSuspend, SA_RESTART);
}

void RestoreAtExit() {
    TtyRestoreForExit();
}

void InstallHandlers() {
    if (HandlersInstalled) return;
    HandlersInstalled = true;
    // Every signal whose default ends the program, unless it has another disposition already: ignored
    // or handled when the program started (nohup, a profiler), or taken by the exit signals' handler.
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                    SIGPROF, SIGIO, SIGPWR, SIGSYS, SIGTRAP, SIGSTKFLT})
        InstallFatal(sig);
    // The real-time signals also end the program by default.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        InstallFatal(sig);
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own handlers report the fault; the death callback restores.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        InstallFatal(sig);
#endif
    // These three are installed without checking, replacing any earlier disposition.
    Install(SIGWINCH, OnResize, SA_RESTART);
    Install(SIGCONT, OnContinue, SA_RESTART);
    InstallSuspend();
    // With SIGPIPE ignored, a write to a vanished terminal fails in WriteAll instead of killing
    // the program unrestored.
    signal(SIGPIPE, SIG_IGN);
    std::atexit(RestoreAtExit);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(RestoreAtExit);
}

} // namespace

bool TtyOpen(int fd) {
    // A second call while open returns true and ignores fd.
    if (T.Mode.load() != kClosed) return true;
    bool own = fd < 0;
    if (own) fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    termios saved{};
    // Nothing is stored before these checks pass, so a failure leaves the state closed.
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0 || !LoopWakeOpen()) {
        if (own) close(fd);
        return false;
    }
    T.Fd = fd;
    T.OwnFd = own;
    T.Saved = saved;
    T.Raw = saved;
    T.Raw.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    T.Raw.c_oflag &= ~tcflag_t(OPOST);
    T.Raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    T.Raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    T.Raw.c_cflag |= CS8;
    // With VMIN and VTIME both 0, read returns at once with whatever is pending, possibly 0 bytes,
    // which TtyRead relies on.
    T.Raw.c_cc[VMIN] = 0;
    T.Raw.c_cc[VTIME] = 0;
    const char *term = std::getenv("TERM");
    // A TERM starting with "linux" picks the Linux flavour. Anything else, or no TERM, gives
    // Xterm.
    T.Flavour = term && std::strncmp(term, "linux", 5) == 0 ? TermFlavour::Linux : TermFlavour::Xterm;
    BuildSequences();
    // Set up once, and only when stderr is a terminal. If either call fails, the descriptor stays
    // -1 and StartCapture does nothing.
    if (T.ErrCapture < 0 && isatty(STDERR_FILENO)) {
        T.ErrOriginal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        T.ErrCapture = memfd_create("wib-stderr", MFD_CLOEXEC);
    }
    // The handlers go in only after all state they read is complete, and the mode becomes kOpen
    // last.
    InstallHandlers();
    T.Mode.store(kOpen);
    return true;
}

void TtyClose() {
    if (T.Mode.load() == kClosed) return;
    // The modes are left while the descriptor is still open.
    TtyLeaveModes();
    T.Mode.store(kClosed);
    if (T.OwnFd) close(T.Fd);
    T.Fd = -1;
}

bool TtyIsOpen() {
    return T.Mode.load() != kClosed;
}

int TtyFd() {
    return T.Fd;
}

TermFlavour TtyFlavour() {
    return T.Flavour;
}

unsigned char TtyEraseChar() {
    return T.Mode.load() == kClosed ? 0x7F : static_cast<unsigned char>(T.Saved.c_cc[VERASE]);
}

void TtyEnterModes() {
    int expected = kOpen;
    // Only from kOpen, so a repeated call, or a call while closed or suspended, does nothing.
    if (!T.Mode.compare_exchange_strong(expected, kInModes)) return;
    EnterModesNow();
}

void TtyLeaveModes() {
    int expected = kInModes;
    if (!T.Mode.compare_exchange_strong(expected, kOpen)) return;
    LeaveModesNow();
}

bool TtyInModes() {
    return T.Mode.load() == kInModes;
}

void TtyMouse(bool on) {
    if (T.Mouse == on) return;
    T.Mouse = on;
    // Rebuilt so a later enter or resume matches the setting. While the modes are on, the change
    // is also sent at once.
    BuildSequences();
    if (TtyInModes()) TtyWrite(on ? "\x1b[?1002h\x1b[?1006h" : "\x1b[?1006l\x1b[?1002l");
}

void TtyShowNormalScreen(bool shown) {
    // The Linux flavour has no alternate screen to switch, so nothing is sent there.
    if (!TtyInModes() || T.Flavour != TermFlavour::Xterm) return;
    TtyWrite(shown ? "\x1b[0m\x1b[?25h\x1b[?1049l" : "\x1b[?1049h");
}

void TtyWrite(std::string_view bytes) {
    if (T.Fd >= 0) WriteAll(T.Fd, bytes.data(), bytes.size());
}

int TtyRead(char *buf, int len) {
    if (T.Fd < 0) return -1;
    for (;;) {
        ssize_t n = read(T.Fd, buf, std::size_t(len));
        if (n >= 0) return int(n);
        if (errno == EINTR) continue;
        // EAGAIN counts as nothing to read. Other errors, and a closed descriptor, give -1.
        return errno == EAGAIN ? 0 : -1;
    }
}

int TtyWait(int timeoutMs) {
    pollfd p[2] = {{T.Fd, POLLIN, 0}, {LoopWakeFd(), POLLIN, 0}};
    int n = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (n <= 0) return 0; // timed out, or a signal (its flag is looked at by the caller)
    // The wake descriptor is drained so the next poll does not return at once. Terminal input is
    // checked before hang-up, so pending bytes are read first.
    if (p[1].revents & POLLIN) LoopWakeDrain();
    if (p[0].revents & POLLIN) return 1;
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
    return 0;
}

void TtyQuerySize(int &width, int &height) {
    winsize ws{};
    // A size of 0 columns or rows counts as not told.
    if (T.Fd >= 0 && ioctl(T.Fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        width = ws.ws_col;
        height = ws.ws_row;
        return;
    }
    width = 80;
    height = 25;
}

bool TtyTakeResized() {
    if (!T.Resized) return false;
    T.Resized = 0;
    return true;
}

bool TtyTakeRedraw() {
    if (!T.Redraw) return false;
    T.Redraw = 0;
    return true;
}

void TtyRestoreForExit() {
    // The exchange lets only the first caller leave the modes. A terminal that is only open or
    // suspended is just marked closed, and the descriptor stays open.
    int mode = T.Mode.exchange(kClosed);
    if (mode == kInModes) LeaveModesNow();
}
