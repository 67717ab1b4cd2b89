/*
 * Drives a pseudo-terminal for the console tests. A reader thread copies what the program writes
 * on the slave side from the master into Pending under Lock. Only Sync and Drain move those bytes
 * into libvterm, so the model is touched on the test thread alone. Fork and the reader share
 * Parked and ForkWaiting, so fork happens only between reads. libvterm reports cursor, screen and
 * title changes back through OnSetProp into SetProp.
 */
#include "console/pty_terminal.h"
#include "platform/term_screen.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <vterm.h>

namespace {

// Only the title and the icon name carry a string; every other property is passed on as its
// number, with no text.
int OnSetProp(VTermProp prop, VTermValue *val, void *user) {
    auto *t = static_cast<PtyTerminal *>(user);
    bool text = prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME;
    t->SetProp(prop, text ? 0 : val->number, text ? val->string : nullptr);
    return 1;
}

// Only the fourth slot, settermprop, is set, so libvterm calls back for property changes alone.
const VTermScreenCallbacks kCallbacks = {nullptr, nullptr, nullptr, OnSetProp,
                                         nullptr, nullptr, nullptr, nullptr};

} // namespace

PtyTerminal::PtyTerminal(int cols, int rows) : W(cols), H(rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&MasterFd, &SlaveFd, nullptr, nullptr, &ws) != 0) {
        ADD_FAILURE() << "openpty failed";
        return;
    }
    // The master is closed on exec so the started program does not inherit it; the slave stays
    // open across exec because the child dups it onto its standard streams.
    fcntl(MasterFd, F_SETFD, FD_CLOEXEC);
    Vt = vterm_new(rows, cols);
    vterm_set_utf8(Vt, 1);
    Screen = vterm_obtain_screen(Vt);
    vterm_screen_enable_altscreen(Screen, 1);
    vterm_screen_set_callbacks(Screen, &kCallbacks, this);
    vterm_screen_reset(Screen, 1);
    Reader = std::thread([this] { ReadLoop(); });
    // A thread still being set up may hold allocator locks, which a fork would leave taken in the
    // child for ever: Fork must not come before the reader runs its loop.
    while (!ReaderStarted.load())
        std::this_thread::yield();
}

PtyTerminal::~PtyTerminal() {
    {
        std::lock_guard<std::mutex> g(Lock);
        Stop = true;
    }
    if (Reader.joinable()) Reader.join();
    if (Vt) vterm_free(Vt);
    if (SlaveFd >= 0) close(SlaveFd);
    if (MasterFd >= 0) close(MasterFd);
}

// Parked is held for the whole round, so a fork can never land between a read and its append; the
// 20 ms poll bounds how long Stop or a waiting Fork goes unnoticed.
void PtyTerminal::ReadLoop() {
    char buf[4096];
    ReaderStarted.store(true);
    for (;;) {
        while (ForkWaiting.load())
            std::this_thread::yield();
        std::lock_guard<std::mutex> parked(Parked);
        {
            std::lock_guard<std::mutex> g(Lock);
            if (Stop) return;
        }
        pollfd p{MasterFd, POLLIN, 0};
        // A timeout or no input starts the next round, which checks ForkWaiting and Stop again.
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
        ssize_t n = read(MasterFd, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> g(Lock);
        Pending.append(buf, std::size_t(n));
        Arrived.notify_all();
    }
}

pid_t PtyTerminal::Fork() {
    // Set first, so that once the reader finishes its round it spins instead of taking Parked
    // again.
    ForkWaiting.store(true);
    pid_t pid;
    {
        std::lock_guard<std::mutex> parked(Parked);
        pid = fork();
    }
    ForkWaiting.store(false);
    return pid;
}

void PtyTerminal::Sync() {
    // A mark written after everything else arrives after it; the model never sees the mark.
    std::string mark = "\x1b]7777;" + std::to_string(++Marks) + "\x07";
    ssize_t written = write(SlaveFd, mark.data(), mark.size());
    ASSERT_EQ(written, ssize_t(mark.size()));
    std::unique_lock<std::mutex> g(Lock);
    std::size_t at;
    // The predicate records where the mark starts, for example at 120 after 120 earlier bytes.
    // Those bytes go to the model, the mark is erased with them, and anything after it stays
    // pending.
    bool found = Arrived.wait_for(g, std::chrono::seconds(5), [&] {
        at = Pending.find(mark);
        return at != std::string::npos;
    });
    ASSERT_TRUE(found) << "the terminal's output did not arrive";
    std::string bytes = Pending.substr(0, at);
    Pending.erase(0, at + mark.size());
    g.unlock();
    RawBytes += bytes;
    vterm_input_write(Vt, bytes.data(), bytes.size());
}

void PtyTerminal::Drain() {
    std::string bytes;
    {
        std::lock_guard<std::mutex> g(Lock);
        // Takes everything pending at once; the reader keeps appending to the emptied string.
        bytes.swap(Pending);
    }
    RawBytes += bytes;
    vterm_input_write(Vt, bytes.data(), bytes.size());
}

bool PtyTerminal::WaitUntil(const std::function<bool()> &cond, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        Drain();
        // The condition is tried at least once, even when ms is 0.
        if (cond()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PtyTerminal::Type(std::string_view bytes) {
    // Bytes written to the master reach the program as input on the slave.
    ssize_t n = write(MasterFd, bytes.data(), bytes.size());
    ASSERT_EQ(n, ssize_t(bytes.size()));
}

void PtyTerminal::Resize(int cols, int rows) {
    // Output produced at the old size is parsed before the model changes size.
    Sync();
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(MasterFd, TIOCSWINSZ, &ws);
    W = cols;
    H = rows;
    vterm_set_size(Vt, rows, cols);
    // The pseudo-terminal is not the test's controlling terminal, so the kernel tells no one.
    raise(SIGWINCH);
}

PtyTerminal::Cell PtyTerminal::At(int x, int y) const {
    VTermScreenCell cell{};
    VTermPos pos{y, x};
    vterm_screen_get_cell(Screen, pos, &cell);
    Cell c;
    // Empty cells read as spaces, which Row then trims.
    c.Ch = cell.chars[0] ? cell.chars[0] : U' ';
    // Only indexed, non-default colours are recorded; any other colour leaves -1.
    if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) c.Fg = cell.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) c.Bg = cell.bg.indexed.idx;
    return c;
}

std::string PtyTerminal::Row(int y) const {
    std::string out;
    for (int x = 0; x < W; x++)
        AppendUtf8(out, At(x, y).Ch);
    // Spaces the program wrote itself at a row's end are dropped too.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

int PtyTerminal::CursorX() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
    return pos.col;
}

int PtyTerminal::CursorY() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
    return pos.row;
}

std::string PtyTerminal::TakeRaw() {
    std::string out;
    out.swap(RawBytes);
    return out;
}

void PtyTerminal::SetProp(int prop, int number, const char *text) {
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: Visible = number != 0; break;
    case VTERM_PROP_CURSORSHAPE: Shape = number; break;
    case VTERM_PROP_ALTSCREEN: Alt = number != 0; break;
    case VTERM_PROP_TITLE: TitleText = text ? text : ""; break;
    default: break;
    }
}
