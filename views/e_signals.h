#pragma once

#include <csignal>

// The dispositions every program of the project starts with, the editors and zore alike. A pipe
// whose reader went away (SIGPIPE) or a file that reaches the user's size limit (SIGXFSZ) is an
// error result of the write (EPIPE, EFBIG) that takes its failure path, never the end of the
// program in the middle of a save. Children get the defaults back when they are spawned.
inline void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
