// Stands for a profiler loaded into the editor before it starts (LD_PRELOAD): it handles SIGPROF
// from before main on, and notes each tick in the file that WIB_TEST_TICKS names.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

int TickFile = -1;

void OnTick(int) {
    if (TickFile >= 0 && write(TickFile, "tick\n", 5) != 5) TickFile = -1;
}

__attribute__((constructor)) void StartProfiler() {
    const char *path = getenv("WIB_TEST_TICKS");
    if (!path) return;
    TickFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    struct sigaction sa {};
    sa.sa_handler = OnTick;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &sa, nullptr);
}

} // namespace
