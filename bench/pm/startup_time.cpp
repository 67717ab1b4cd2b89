// wibpm's start-up as a user sees it: from the start of the process to its frame being mapped,
// and to the end of the drawing that follows (the last change to the frame before a quarter of a
// second without any), under an X server of the bench's own with no window
// manager. Several programs given on the command line are started in turn, round after round, so
// that a build is measured beside another in one run under the same load.
//
//   wibpm_startup [-n ROUNDS] [-f FILE] [-t SECONDS] PROGRAM...
//
// A program is given up on after SECONDS (30).
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/pm/bench_xvfb.h"

namespace {

int LimitSeconds = 30;
using Clock = std::chrono::steady_clock;

struct Times {
    double Mapped = -1, Painted = -1;
    double ProgramCpu = -1, ServerCpu = -1; // seconds on a processor until the drawing ended
};

pid_t Server = -1;

// The time the threads of a process have run, which a busy machine inflates far less than the
// time on the clock.
double CpuSeconds(pid_t pid) {
    double total = 0;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir) return -1;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (in >> ns) total += ns / 1e9;
    }
    closedir(dir);
    return total;
}

// Waits for the next X event for at most the time left until the deadline.
bool NextEvent(Display *d, XEvent &e, Clock::time_point deadline) {
    while (!XPending(d)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, int(left));
    }
    XNextEvent(d, &e);
    return true;
}

Times StartOnce(Display *d, int damageEvent, const std::string &program, const std::string &file) {
    Times t;
    std::vector<char *> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::string f = file;
    if (!f.empty()) argv.push_back(f.data());
    argv.push_back(nullptr);
    XSync(d, True);
    double serverBefore = CpuSeconds(Server);
    auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return t;
    auto deadline = start + std::chrono::seconds(LimitSeconds);
    Window frame = 0;
    Damage damage = 0;
    Clock::time_point lastDrawn;
    XEvent e;
    constexpr auto kQuiet = std::chrono::milliseconds(250);
    for (;;) {
        auto until = frame && t.Painted >= 0 ? std::min(deadline, lastDrawn + kQuiet) : deadline;
        if (!NextEvent(d, e, until)) break;
        double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (e.type == MapNotify && !frame && !e.xmap.override_redirect &&
            e.xmap.event == DefaultRootWindow(d)) {
            frame = e.xmap.window;
            t.Mapped = now;
            damage = XDamageCreate(d, frame, XDamageReportRawRectangles);
        } else if (frame && e.type == damageEvent + XDamageNotify) {
            lastDrawn = Clock::now();
            t.Painted = now;
            t.ProgramCpu = CpuSeconds(pid);
            t.ServerCpu = CpuSeconds(Server) - serverBefore;
        }
    }
    if (damage) XDamageDestroy(d, damage);
    // TERM lets a program run under a profiler write its figures; nothing is modified, so it
    // ends at once.
    kill(pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; i++) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XSync(d, True);
    return t;
}

// A frame that goes away under the bench takes its damage record with it.
int IgnoreErrors(Display *, XErrorEvent *) {
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 5;
    std::string file;
    int opt;
    while ((opt = getopt(argc, argv, "n:f:t:")) != -1) {
        if (opt == 'n')
            rounds = std::atoi(optarg);
        else if (opt == 'f')
            file = optarg;
        else if (opt == 't')
            LimitSeconds = std::atoi(optarg);
        else
            return 2;
    }
    std::vector<std::string> programs(argv + optind, argv + argc);
    if (programs.empty()) {
        std::fprintf(stderr, "usage: wibpm_startup [-n ROUNDS] [-f FILE] [-t SECONDS] PROGRAM...\n");
        return 2;
    }
    std::string display = StartXvfb(Server, "1000x700x24");
    if (display.empty()) {
        std::fprintf(stderr, "no Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    Display *d = XOpenDisplay(display.c_str());
    int damageEvent = 0, damageError = 0;
    if (!d || !XDamageQueryExtension(d, &damageEvent, &damageError)) {
        std::fprintf(stderr, "no display or no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    std::vector<std::vector<Times>> all(programs.size());
    for (int round = 0; round < rounds; round++)
        for (std::size_t i = 0; i < programs.size(); i++)
            all[i].push_back(StartOnce(d, damageEvent, programs[i], file));
    std::printf("%-40s %22s %22s %9s %9s\n", "program", "mapped (min-max)", "drawn (min-max)", "its cpu",
                "X cpu");
    for (std::size_t i = 0; i < programs.size(); i++) {
        std::vector<double> mapped, painted, cpu, server;
        for (const Times &t : all[i]) {
            mapped.push_back(t.Mapped);
            painted.push_back(t.Painted);
            cpu.push_back(t.ProgramCpu);
            server.push_back(t.ServerCpu);
        }
        auto [mapLo, mapHi] = std::minmax_element(mapped.begin(), mapped.end());
        auto [paintLo, paintHi] = std::minmax_element(painted.begin(), painted.end());
        std::printf("%-40s %6.3f (%6.3f-%6.3f) %6.3f (%6.3f-%6.3f) %8.3fs %8.3fs\n", programs[i].c_str(),
                    Median(mapped), *mapLo, *mapHi, Median(painted), *paintLo, *paintHi, Median(cpu),
                    Median(server));
    }
    XCloseDisplay(d);
    kill(Server, SIGTERM);
    waitpid(Server, nullptr, 0);
    return 0;
}
