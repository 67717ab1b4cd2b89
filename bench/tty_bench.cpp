// The console program as a user meets it, through a pseudo-terminal and a terminal model, beside
// vim, nano, ne and mg (those installed) in the same run: start-up to the first full screen,
// opening a 100 MB file of 1,000,000 lines and showing its last line, and the time from a typed key
// to the first byte of output: at that last line, in the middle of the file, in a small C file, and
// for PageDown in the middle of the file. bench/tty_compare.sh installs the other editors, makes the file and
// prints the ratios.
//
// Environment: WIB_PROGRAM (default: wib beside this binary), WIB_TTY_BENCH_FILE (the 100 MB file;
// without it the file benchmarks are skipped).

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <vterm.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCols = 80, kRows = 25;
constexpr int kLastLine = 1000000, kMiddleLine = 500000;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Editor {
    std::string Name;
    std::string Program;
    // The arguments to open file at line (0: where the editor starts).
    std::vector<std::string> (*Args)(const std::string &program, const std::string &file, int line);
};

std::vector<std::string> WibArgs(const std::string &program, const std::string &file, int line) {
    if (line) return {program, "-l" + std::to_string(line), file};
    return {program, file};
}

std::vector<std::string> VimArgs(const std::string &program, const std::string &file, int line) {
    std::vector<std::string> args{program, "-u", "NONE", "-i", "NONE", "-N", "-n"};
    if (line) args.push_back("+" + std::to_string(line));
    args.push_back(file);
    return args;
}

std::vector<std::string> NanoArgs(const std::string &program, const std::string &file, int line) {
    std::vector<std::string> args{program, "--ignorercfiles"};
    if (line) args.push_back("+" + std::to_string(line));
    args.push_back(file);
    return args;
}

// ne and mg take the line the same way, with no settings to leave out.
std::vector<std::string> PlusLineArgs(const std::string &program, const std::string &file, int line) {
    std::vector<std::string> args{program};
    if (line) args.push_back("+" + std::to_string(line));
    args.push_back(file);
    return args;
}

// One editor on a pseudo-terminal, its output fed into libvterm.
class Session {
  public:
    explicit Session(const std::vector<std::string> &args) {
        winsize ws{};
        ws.ws_col = kCols;
        ws.ws_row = kRows;
        Vt = vterm_new(kRows, kCols);
        vterm_set_utf8(Vt, 1);
        Screen = vterm_obtain_screen(Vt);
        vterm_screen_enable_altscreen(Screen, 1);
        vterm_screen_reset(Screen, 1);
        Start = Clock::now();
        Pid = forkpty(&Master, nullptr, nullptr, &ws);
        if (Pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            // Away from the source tree: an editor may leave an autosave file where it runs (mg does).
            if (chdir("/tmp") != 0) _exit(127);
            std::vector<char *> argv;
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Session() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            for (int i = 0; i < 100 && waitpid(Pid, nullptr, WNOHANG) == 0; i++)
                usleep(10000);
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (Master >= 0) close(Master);
        vterm_free(Vt);
    }
    bool Ok() const { return Pid > 0; }

    // Reads what is there within waitMs; false when nothing came (or the editor ended).
    bool Pump(int waitMs) {
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return false;
        char buf[65536];
        ssize_t n = read(Master, buf, sizeof buf);
        if (n <= 0) {
            Ended = true;
            return false;
        }
        vterm_input_write(Vt, buf, std::size_t(n));
        return true;
    }
    bool Shows(const std::string &text) const {
        for (int row = 0; row < kRows; row++) {
            char line[kCols * 4 + 1];
            VTermRect rect{row, row + 1, 0, kCols};
            std::size_t len = vterm_screen_get_text(Screen, line, sizeof line - 1, rect);
            line[len] = 0;
            if (std::strstr(line, text.c_str())) return true;
        }
        return false;
    }
    // Milliseconds from the start until the screen shows text; -1 on a timeout or an end.
    double UntilShown(const std::string &text, int timeoutMs) {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!Shows(text)) {
            if (Ended || Clock::now() > deadline) return -1;
            Pump(50);
        }
        return Ms(Clock::now() - Start);
    }
    void Quiet(int ms) {
        while (Pump(ms)) {
        }
    }
    void Type(const char *bytes) {
        ssize_t n = write(Master, bytes, std::strlen(bytes));
        (void)n;
    }
    // Milliseconds from writing the key to the first byte of output; -1 when none came.
    double KeyToFirstByte(const char *key) {
        auto t0 = Clock::now();
        Type(key);
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return -1;
        double ms = Ms(Clock::now() - t0);
        Quiet(30);
        return ms;
    }

  private:
    pid_t Pid = -1;
    int Master = -1;
    bool Ended = false;
    VTerm *Vt;
    VTermScreen *Screen;
    Clock::time_point Start;
};

std::string SmallFile() {
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/wib-tty-bench-XXXXXX";
        int fd = mkstemp(name);
        const char text[] = "the first screen is here\nsecond line\n";
        ssize_t n = write(fd, text, sizeof text - 1);
        (void)n;
        close(fd);
        path = name;
    }
    return path;
}

void Startup(benchmark::State &state, const Editor *e) {
    for (auto _ : state) {
        Session s(e->Args(e->Program, SmallFile(), 0));
        double ms = s.Ok() ? s.UntilShown("the first screen is here", 10000) : -1;
        if (ms < 0) {
            state.SkipWithError("the first screen never came");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

const char *HugeFile() {
    return std::getenv("WIB_TTY_BENCH_FILE");
}

std::string LastLineText() {
    return "line " + std::to_string(kLastLine) + " ";
}

void OpenHuge(benchmark::State &state, const Editor *e) {
    if (!HugeFile()) {
        state.SkipWithError("WIB_TTY_BENCH_FILE is not set");
        return;
    }
    for (auto _ : state) {
        Session s(e->Args(e->Program, HugeFile(), kLastLine));
        double ms = s.Ok() ? s.UntilShown(LastLineText(), 60000) : -1;
        if (ms < 0) {
            state.SkipWithError("the last line was never shown");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

// A C file of 200 small functions; line 100 holds f50.
std::string SmallCFile() {
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/wib-tty-bench-XXXXXX.c";
        int fd = mkstemps(name, 2);
        std::string text = "#include <stdio.h>\n";
        for (int i = 1; i < 100; i++)
            text += "static int f" + std::to_string(i) + "(int x) { /* step */ return x * " +
                    std::to_string(i) + " + 1; }\n";
        text += "int main(void) { printf(\"%d\\n\", f50(2)); return 0; }\n";
        for (int i = 100; i < 200; i++)
            text += "static const char *s" + std::to_string(i) + " = \"text " + std::to_string(i) + "\";\n";
        ssize_t n = write(fd, text.data(), text.size());
        (void)n;
        close(fd);
        path = name;
    }
    return path;
}

// Each iteration: the time from key to the first byte of output, the editor opened on file at
// line and showing shown first.
struct KeyCase {
    std::string File;
    int Line;
    std::string Shown;
    const char *Key;
    bool Inserts; // vim needs insert mode first
};

void KeyRun(benchmark::State &state, const Editor *e, const KeyCase &k) {
    Session s(e->Args(e->Program, k.File, k.Line));
    if (!s.Ok() || s.UntilShown(k.Shown, 60000) < 0) {
        state.SkipWithError("the line was never shown");
        return;
    }
    s.Quiet(300);
    if (k.Inserts && e->Name == "vim") { // typing inserts only in insert mode
        s.Type("A");
        s.Quiet(300);
    }
    for (auto _ : state) {
        double ms = s.KeyToFirstByte(k.Key);
        if (ms < 0) {
            state.SkipWithError("a key gave no output");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void KeyLatency(benchmark::State &state, const Editor *e) {
    if (!HugeFile()) {
        state.SkipWithError("WIB_TTY_BENCH_FILE is not set");
        return;
    }
    KeyRun(state, e, {HugeFile(), kLastLine, LastLineText(), "x", true});
}

void KeyInMiddle(benchmark::State &state, const Editor *e) {
    if (!HugeFile()) {
        state.SkipWithError("WIB_TTY_BENCH_FILE is not set");
        return;
    }
    KeyRun(state, e, {HugeFile(), kMiddleLine, "line " + std::to_string(kMiddleLine) + " ", "x", true});
}

void KeyInSmallC(benchmark::State &state, const Editor *e) {
    KeyRun(state, e, {SmallCFile(), 100, "f50(2)", "x", true});
}

void PageDown(benchmark::State &state, const Editor *e) {
    if (!HugeFile()) {
        state.SkipWithError("WIB_TTY_BENCH_FILE is not set");
        return;
    }
    KeyRun(state, e,
           {HugeFile(), kMiddleLine, "line " + std::to_string(kMiddleLine) + " ", "\x1b[6~", false});
}

std::string BesideThisBinary(const char *name) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string path(self, std::size_t(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::vector<Editor> &Editors() {
    static std::vector<Editor> editors;
    return editors;
}

int Register() {
    const char *wib = std::getenv("WIB_PROGRAM");
    std::vector<Editor> &editors = Editors();
    editors.reserve(5);
    editors.push_back({"wib", wib ? wib : BesideThisBinary("wib"), WibArgs});
    for (const char *dir : {"/usr/bin/", "/bin/"}) {
        if (editors.size() < 2 && access((std::string(dir) + "vim").c_str(), X_OK) == 0)
            editors.push_back({"vim", std::string(dir) + "vim", VimArgs});
    }
    for (const char *dir : {"/usr/bin/", "/bin/"}) {
        if (access((std::string(dir) + "nano").c_str(), X_OK) == 0) {
            editors.push_back({"nano", std::string(dir) + "nano", NanoArgs});
            break;
        }
    }
    for (const char *name : {"ne", "mg"}) {
        for (const char *dir : {"/usr/bin/", "/bin/"}) {
            if (access((std::string(dir) + name).c_str(), X_OK) == 0) {
                editors.push_back({name, std::string(dir) + name, PlusLineArgs});
                break;
            }
        }
    }
    for (const Editor &e : editors) {
        benchmark::RegisterBenchmark(("Tty/StartupToFirstScreen/" + e.Name).c_str(), Startup, &e)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("Tty/OpenHugeFileShowLastLine/" + e.Name).c_str(), OpenHuge, &e)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        using Run = void (*)(benchmark::State &, const Editor *);
        const std::pair<const char *, Run> keyRuns[] = {{"KeyToFirstByte", KeyLatency},
                                                        {"KeyInMiddle", KeyInMiddle},
                                                        {"KeyInSmallC", KeyInSmallC},
                                                        {"PageDown", PageDown}};
        for (auto [name, run] : keyRuns)
            benchmark::RegisterBenchmark(("Tty/" + std::string(name) + "/" + e.Name).c_str(), run, &e)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(50);
    }
    return 0;
}

const int kRegistered = Register();

} // namespace
