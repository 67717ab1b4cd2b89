#pragma once

// An X server of a benchmark's own, on the display number it chose itself.

#include <poll.h>
#include <spawn.h>
#include <string>
#include <unistd.h>

// Starts Xvfb with one screen of the given geometry ("1920x1200x24"); the display's name, or empty
// when none came up within ten seconds.
inline std::string StartXvfb(pid_t &pid, const char *screen) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::string fd = std::to_string(fds[1]);
    const char *argv[] = {"Xvfb",    "-displayfd", fd.c_str(), "-nolisten", "tcp",
                          "-screen", "0",          screen,     nullptr};
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ) != 0) return {};
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}
