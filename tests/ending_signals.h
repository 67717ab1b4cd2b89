#pragma once

// The signals that end a program by default (signal(7): "Term" and "Core") and that a program can
// catch, less the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), the two
// that the editors ignore so that a write fails instead (SIGPIPE, SIGXFSZ) and the two that the C
// library keeps for its threads (32 and 33, below SIGRTMIN).

#include <signal.h>

#include <set>
#include <string>
#include <vector>

inline std::vector<int> EndingSignals() {
    const std::set<int> left = {
        SIGKILL, SIGSTOP,                                              // never caught
        SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH, // do not end a program
        SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,                   // faults
        SIGPIPE, SIGXFSZ,                                              // ignored
    };
    std::vector<int> all;
    for (int sig = 1; sig <= SIGRTMAX; sig++)
        if (!left.count(sig) && (sig <= SIGSYS || sig >= SIGRTMIN)) all.push_back(sig);
    return all;
}

inline std::string SignalName(int sig) {
    if (sig >= SIGRTMIN && sig <= SIGRTMAX)
        return sig == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN_" + std::to_string(sig - SIGRTMIN);
    const char *abbrev = sigabbrev_np(sig);
    return std::string("SIG") + (abbrev ? abbrev : std::to_string(sig).c_str());
}
