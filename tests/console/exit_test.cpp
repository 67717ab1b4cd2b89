// Every way out of the console program puts the terminal back, and a shell command gets the
// terminal the way a shell would give it. Each case runs in a child process that has the
// pseudo-terminal as its controlling terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/con_input.h"
#include "console/con_screen.h"
#include "console/pty_terminal.h"
#include "editor/e_check.h"
#include "views/g_event.h"
#include "views/gui.h"

// Set in the forked children: the leak checker that runs at their exit would stop the world by
// taking every allocator lock, and one of them can be left taken by the fork; it hangs for ever.
static bool InForkedChild = false;
extern "C" int __lsan_is_turned_off() {
    return InForkedChild ? 1 : 0;
}

namespace {

// The child: a session of its own on the terminal, the console started, then body; 0 when the
// body returns, 90 when the console did not start.
int InChild(PtyTerminal &term, const std::function<void()> &body) {
    std::fflush(nullptr);
    pid_t pid = term.Fork();
    if (pid == 0) {
        InForkedChild = true;
        setsid();
        ioctl(term.Slave(), TIOCSCTTY, 0);
        dup2(term.Slave(), STDERR_FILENO); // so that the messages of the end are seen there
        setenv("TERM", "xterm", 1);
        ConsoleUseTerminal(term.Slave());
        static int argc = 1;
        static char arg0[] = "wib";
        static char *argv[] = {arg0, nullptr};
        new GUI(argc, argv, -1, -1);
        if (!gui) _exit(90);
        TCell cell{U'W', 0x1F};
        ScreenWriteBox(3, 3, 1, 1, &cell);
        ScreenFlush();
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void TakeAnEvent() {
    GEvent event;
    ConsoleGetEvent(kMaskMainLoop, &event, 0, 1);
}

// Whether the last change of bracketed paste in the bytes turned it on ('h') or off ('l'); 0 for none.
char LastPasteMode(const std::string &raw) {
    std::size_t on = raw.rfind("\x1b[?2004h"), off = raw.rfind("\x1b[?2004l");
    if (on == std::string::npos && off == std::string::npos) return 0;
    if (on == std::string::npos) return 'l';
    if (off == std::string::npos) return 'h';
    return on > off ? 'h' : 'l';
}

std::string Describe(int status) {
    std::ostringstream out;
    if (WIFEXITED(status))
        out << "exit " << WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        out << "signal " << WTERMSIG(status);
    else
        out << "status " << status;
    return out.str();
}

struct Ending {
    const char *Name;
    std::function<void()> Body;
    std::string Status;  // "exit N" or "signal N"; empty: any abnormal end (the sanitizers have their own)
    std::string Message; // shown after the terminal was put back (in its normal modes: CR LF)
};

TEST(ConsoleExit, EveryWayOutPutsTheTerminalBack) {
    const Ending endings[] = {
        {"the application object deleted", [] { delete gui; }, "exit 0", ""},
        {"exit() with the application still there", [] { std::exit(4); }, "exit 4", ""},
        {"a fatal error", [] { FatalError(1, "Failed to initialize %s", "display"); }, "exit 1",
         "Failed to initialize display\r\n"},
        {"a failed internal check", [] { CheckFailed("Row >= 0", "e_buffer", 42); }, "signal 6",
         "Assertion failed: Row >= 0, file e_buffer, line 42\r\n"},
        // These only ask the loop to end; with nothing modified there is nothing to name.
        {"SIGTERM", [] { raise(SIGTERM), TakeAnEvent(); }, "exit 143", ""},
        {"SIGHUP", [] { raise(SIGHUP), TakeAnEvent(); }, "exit 129", ""},
        {"SIGUSR1", [] { raise(SIGUSR1), TakeAnEvent(); }, "exit 138", ""},
        {"SIGUSR2", [] { raise(SIGUSR2), TakeAnEvent(); }, "exit 140", ""},
        {"SIGALRM", [] { raise(SIGALRM), TakeAnEvent(); }, "exit 142", ""},
        {"SIGXCPU", [] { raise(SIGXCPU), TakeAnEvent(); }, "exit 152", ""},
        {"SIGVTALRM", [] { raise(SIGVTALRM), TakeAnEvent(); }, "exit 154", ""},
        {"SIGPWR", [] { raise(SIGPWR), TakeAnEvent(); }, "exit 158", ""},
        {"a real-time signal", [] { raise(SIGRTMIN + 3), TakeAnEvent(); },
         "exit " + std::to_string(128 + SIGRTMIN + 3), ""},
#if defined(__SANITIZE_ADDRESS__)
        {"SIGSEGV", [] { raise(SIGSEGV); }, "", ""},
#else
        {"SIGSEGV", [] { raise(SIGSEGV); }, "signal 11", ""},
#endif
    };
    for (const Ending &e : endings) {
        PtyTerminal term;
        termios before{};
        ASSERT_EQ(tcgetattr(term.Slave(), &before), 0);
        int status = InChild(term, e.Body);
        term.Sync();
        std::string raw = term.TakeRaw();
        if (e.Status.empty())
            EXPECT_NE(Describe(status), "exit 0") << e.Name;
        else
            EXPECT_EQ(Describe(status), e.Status) << e.Name;
        std::size_t entered = raw.rfind("\x1b[?1049h");
        std::size_t left = raw.rfind("\x1b[?1049l");
        ASSERT_NE(entered, std::string::npos) << e.Name << ": the console never started";
        EXPECT_NE(left, std::string::npos) << e.Name << ": the alternate screen was not left";
        EXPECT_GT(left, entered) << e.Name;
        EXPECT_NE(raw.find("\x1b[?1006l", entered), std::string::npos)
            << e.Name << ": mouse reports still on";
        EXPECT_EQ(LastPasteMode(raw.substr(entered)), 'l') << e.Name << ": bracketed paste still on";
        EXPECT_FALSE(term.AltScreen()) << e.Name;
        termios after{};
        ASSERT_EQ(tcgetattr(term.Slave(), &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << e.Name << ": echo, canonical input and signals are back";
        EXPECT_EQ(after.c_iflag, before.c_iflag) << e.Name;
        if (!e.Message.empty()) {
            std::size_t at = raw.find(e.Message);
            EXPECT_NE(at, std::string::npos) << e.Name << ": the message was not shown";
            if (at != std::string::npos) {
                EXPECT_GT(at, left) << e.Name << ": the message must follow the restore";
            }
        }
    }
}

// SIGTSTP puts the terminal back before the program stops; SIGCONT brings the editor's modes back
// and has the whole screen drawn again.
TEST(ConsoleExit, SuspendAndResume) {
    PtyTerminal term;
    termios before{};
    ASSERT_EQ(tcgetattr(term.Slave(), &before), 0);
    std::fflush(nullptr);
    pid_t pid = term.Fork();
    if (pid == 0) {
        InForkedChild = true;
        setpgid(0, 0); // a group that its parent's session keeps from being orphaned, so it can stop
        setenv("TERM", "xterm", 1);
        ConsoleUseTerminal(term.Slave());
        static int argc = 1;
        static char arg0[] = "wib";
        static char *argv[] = {arg0, nullptr};
        new GUI(argc, argv, -1, -1);
        if (!gui) _exit(90);
        TCell cell{U'W', 0x1F};
        ScreenWriteBox(3, 3, 1, 1, &cell);
        ScreenFlush();
        raise(SIGTSTP);
        GEvent event;
        ConsoleGetEvent(kMaskMainLoop, &event, 0, 1); // takes notice of the resume
        ScreenFlush();
        delete gui;
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << Describe(status);
    term.Sync();
    std::string stopped = term.TakeRaw();
    EXPECT_GT(stopped.rfind("\x1b[?1049l"), stopped.rfind("\x1b[?1049h"))
        << "the normal screen while stopped";
    EXPECT_EQ(LastPasteMode(stopped), 'l') << "no bracketed paste for the shell";
    termios meanwhile{};
    ASSERT_EQ(tcgetattr(term.Slave(), &meanwhile), 0);
    EXPECT_EQ(meanwhile.c_lflag, before.c_lflag) << "the terminal's own modes while stopped";
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(Describe(status), "exit 0");
    term.Sync();
    std::string resumed = term.TakeRaw();
    std::size_t back = resumed.find("\x1b[?1049h");
    ASSERT_NE(back, std::string::npos) << "the editor's screen came back";
    EXPECT_NE(resumed.find("W", back), std::string::npos) << "and was drawn again in full";
    EXPECT_NE(resumed.find("\x1b[?2004h", back), std::string::npos) << "bracketed paste is back";
    EXPECT_EQ(LastPasteMode(resumed), 'l') << "and off at the end";
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A shell command gets the terminal in its normal modes, in a foreground process group of its own,
// with default signal handling; afterwards the editor's modes are back.
TEST(ConsoleProgram, TheCommandOwnsTheTerminalMeanwhile) {
    char dir[] = "/tmp/wib-program-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    PtyTerminal term;
    int status = InChild(term, [&] {
        std::string cmd =
            "printf wib-ran > /dev/tty; read l < /proc/$$/stat; set -- $l; echo \"$1 $5 $8\" > " + base +
            "/group; stty -a > " + base + "/modes; grep SigIgn /proc/$$/status > " + base +
            "/signals; exit 3";
        int r = gui->RunProgram(0, cmd.c_str());
        termios t{};
        tcgetattr(term.Slave(), &t);
        std::ofstream(base + "/result") << r << " " << ((t.c_lflag & ICANON) ? "cooked" : "raw") << " "
                                        << (tcgetpgrp(term.Slave()) == getpgrp() ? "ours" : "not ours");
        delete gui;
    });
    EXPECT_EQ(Describe(status), "exit 0");
    EXPECT_EQ(ReadFile(base + "/result"), "3 raw ours");
    std::istringstream group(ReadFile(base + "/group"));
    long pid = 0, pgrp = 0, tpgid = 0;
    group >> pid >> pgrp >> tpgid;
    EXPECT_GT(pid, 0);
    EXPECT_EQ(pgrp, pid) << "a process group of its own";
    EXPECT_EQ(tpgid, pgrp) << "the terminal's foreground group";
    std::string modes = ReadFile(base + "/modes");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_NE(modes.find(" ixon"), std::string::npos) << modes;
    // Signals 32 and 33 are the C library's own; its spawn leaves them ignored in every child.
    std::string ignored = ReadFile(base + "/signals");
    unsigned long long mask = std::stoull(ignored.substr(ignored.find('\t') + 1), nullptr, 16);
    EXPECT_EQ(mask & ~(3ULL << 31), 0u) << "no signal left ignored: " << ignored;
    std::string raw = (term.Sync(), term.TakeRaw());
    std::size_t left = raw.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(raw.find("\x1b[?1049h", left), std::string::npos) << "the editor's screen came back";
    std::size_t ran = raw.find("wib-ran");
    ASSERT_NE(ran, std::string::npos);
    EXPECT_EQ(LastPasteMode(raw.substr(0, ran)), 'l') << "no bracketed paste for the command";
    EXPECT_NE(raw.find("\x1b[?2004h", ran), std::string::npos) << "bracketed paste is back after it";
    std::system(("rm -rf " + base).c_str());
}

TEST(ConsoleProgram, AnEmptyCommandStartsTheUsersShell) {
    char dir[] = "/tmp/wib-shell-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    // A shell of our own that ends at once: typed input could be taken by the terminal's mode
    // changes before an interactive shell reads it, and the test would wait for ever.
    std::string shell = base + "/fake-shell";
    std::ofstream(shell) << "#!/bin/sh\nexit 5\n";
    chmod(shell.c_str(), 0700);
    PtyTerminal term;
    int status = InChild(term, [&] {
        setenv("SHELL", shell.c_str(), 1);
        std::ofstream(base + "/shell") << gui->RunProgram(1, "");
        delete gui;
    });
    EXPECT_EQ(Describe(status), "exit 0");
    EXPECT_EQ(ReadFile(base + "/shell"), "5");
    std::system(("rm -rf " + base).c_str());
}

} // namespace
