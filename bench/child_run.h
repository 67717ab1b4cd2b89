#pragma once

// A run in a child process of its own, so that its memory, peak and heap are its own.

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

// A field of /proc/self/status in KiB (VmRSS, VmHWM); 0 when there is none.
inline long long StatusKiB(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long long value = 0;
    while (in >> key) {
        if (key == field) {
            in >> value;
            return value;
        }
        std::getline(in, key);
    }
    return 0;
}

// What body gives when run in a child of its own; all zeros when it gave nothing.
template <class Result, class Body> Result InChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Result r = body();
        if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Result r;
    if (read(fds[0], &r, sizeof r) != sizeof r) r = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}
