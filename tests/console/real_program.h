#pragma once

// The real console program, started on a pseudo-terminal with libvterm behind it, with a home and
// state folder of its own and the built-in configuration.

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/pty_terminal.h"

class RealProgram {
  public:
    // Starts wib with these arguments after "-!" (no configuration file), in dir; inChild runs in
    // the new process just before the program is started (limits, capabilities).
    RealProgram(PtyTerminal &term, const std::string &dir, const std::vector<std::string> &args,
                const std::function<void()> &inChild = nullptr)
        : Term(term) {
        std::vector<std::string> all = {WIB_PROGRAM, "-!", "-D", "-H"};
        all.insert(all.end(), args.begin(), args.end());
        Pid = term.Fork();
        if (Pid == 0) {
            setsid();
            ioctl(term.Slave(), TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; fd++)
                dup2(term.Slave(), fd);
            setenv("TERM", "xterm", 1);
            setenv("HOME", dir.c_str(), 1);
            setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
            if (chdir(dir.c_str()) != 0) _exit(91);
            if (inChild) inChild();
            std::vector<char *> argv;
            for (std::string &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(92);
        }
    }
    ~RealProgram() {
        if (Pid > 0 && !Reaped) {
            kill(Pid, SIGKILL);
            Wait();
        }
    }

    // The screen shows text somewhere, within ms.
    bool Shows(const std::string &text, int ms = 10000) {
        return Term.WaitUntil([&] { return Screen().find(text) != std::string::npos; }, ms);
    }
    std::string Screen() const {
        std::string all;
        for (int y = 0; y < Term.Rows(); y++)
            all += Term.Row(y) + "\n";
        return all;
    }
    // "exit N" or "signal N".
    std::string Wait() {
        int status = 0;
        waitpid(Pid, &status, 0);
        Reaped = true;
        std::ostringstream out;
        if (WIFEXITED(status))
            out << "exit " << WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            out << "signal " << WTERMSIG(status);
        return out.str();
    }
    // From /proc: the peak resident size in KB.
    long PeakKb() const {
        std::ifstream in("/proc/" + std::to_string(Pid) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }

    PtyTerminal &Term;
    pid_t Pid = -1;
    bool Reaped = false;
};
