#include "platform/exit_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/loop_wake.h"

namespace {

// Set in a signal handler on any thread, read by the core's thread and the windowed program's
// front end: only an atomic that needs no lock is both safe in a handler and free of a race.
std::atomic<int> Pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

bool Installed = false;
sigset_t Taken;                  // the signals whose handler is ours
sigset_t Kept;                   // those found handled or ignored at start, left so
struct sigaction AtStart[_NSIG]; // the dispositions of the kept ones

void OnExitSignal(int sig) {
    ExitSignalNote(sig);
}

void Handle(int sig) {
    struct sigaction sa {};
    sa.sa_handler = OnExitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void Take(int sig) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) return;
    // Whoever set another disposition before us (nohup, a profiler's SIGPROF handler) keeps it.
    if (old.sa_handler != SIG_DFL) {
        sigaddset(&Kept, sig);
        AtStart[sig] = old;
        return;
    }
    sigaddset(&Taken, sig);
    Handle(sig);
}

} // namespace

void ExitSignalsInstall() {
    if (Installed) return;
    Installed = true;
    sigemptyset(&Taken);
    sigemptyset(&Kept);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTRAP, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                    SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
        Take(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        Take(sig);
}

int ExitSignalPending() {
    return Pending.load();
}

void ExitSignalNote(int sig) {
    int saved = errno;
    int none = 0;
    Pending.compare_exchange_strong(none, sig);
    LoopWake();
    errno = saved;
}

void ExitSignalIgnore(int sig, bool ignored) {
    if (!ignored && Installed && sigismember(&Taken, sig) == 1) {
        Handle(sig);
        return;
    }
    if (!ignored && Installed && sigismember(&Kept, sig) == 1) {
        sigaction(sig, &AtStart[sig], nullptr);
        return;
    }
    // Before the handlers are installed the signal gets its default back.
    if (!ignored && Installed) return;
    std::signal(sig, ignored ? SIG_IGN : SIG_DFL);
}
