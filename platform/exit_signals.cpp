#include "platform/exit_signals.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/loop_wake.h"

namespace {

volatile sig_atomic_t Pending = 0;
bool Installed = false;
sigset_t Taken; // the signals whose handler is ours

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
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    sigaddset(&Taken, sig);
    Handle(sig);
}

} // namespace

void ExitSignalsInstall() {
    if (Installed) return;
    Installed = true;
    sigemptyset(&Taken);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTRAP, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                    SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
        Take(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        Take(sig);
}

int ExitSignalPending() {
    return Pending;
}

void ExitSignalNote(int sig) {
    int saved = errno;
    if (!Pending) Pending = sig;
    LoopWake();
    errno = saved;
}

void ExitSignalIgnore(int sig, bool ignored) {
    if (!ignored && Installed && sigismember(&Taken, sig) == 1) {
        Handle(sig);
        return;
    }
    // Before the handlers are installed the signal gets its default back.
    if (!ignored && Installed) return;
    std::signal(sig, ignored ? SIG_IGN : SIG_DFL);
}
