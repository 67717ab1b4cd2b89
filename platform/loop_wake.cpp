/*
 * A self-pipe whose descriptors are kept in atomics, so LoopWake can read the write end from a
 * signal handler or another thread. Both ends are non-blocking, so a wake never blocks and a drain
 * stops at an empty pipe.
 */
#include "platform/loop_wake.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {
std::atomic<int> ReadEnd{-1};
std::atomic<int> WriteEnd{-1};
} // namespace

bool LoopWakeOpen() {
    if (ReadEnd.load() >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    WriteEnd.store(fds[1]);
    ReadEnd.store(fds[0]);
    return true;
}

int LoopWakeFd() {
    return ReadEnd.load();
}

void LoopWake() {
    int fd = WriteEnd.load();
    if (fd < 0) return;
    char byte = 1;
    // A full pipe already holds a wake-up, so a refused write loses nothing.
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
}

void LoopWakeDrain() {
    int fd = ReadEnd.load();
    if (fd < 0) return;
    char buf[64];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}
