#include "platform/exit_signals.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/loop_wake.h"

namespace {

volatile sig_atomic_t Pending = 0;
bool Installed = false;

void OnExitSignal(int sig) {
    ExitSignalNote(sig);
}

} // namespace

void ExitSignalsInstall() {
    if (Installed) return;
    Installed = true;
    for (int sig : {SIGHUP, SIGTERM}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = OnExitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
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
