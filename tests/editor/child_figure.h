#pragma once

// A figure measured in a child process, whose memory and peak are its own.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
inline long long StatusKiB(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long long value = 0;
    while (in >> key && key != field)
        std::getline(in, key);
    in >> value;
    return value;
}

// What measure gives when run in a child; -1 when the child gave nothing.
template <class Measure> double InChild(Measure measure) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double figure = measure();
        _exit(write(fds[1], &figure, sizeof figure) == sizeof figure ? 0 : 1);
    }
    close(fds[1]);
    double figure = -1;
    if (read(fds[0], &figure, sizeof figure) != sizeof figure) figure = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return figure;
}
