// What a first load costs as the file grows: the memory the lines take (peak resident size while
// loading, against the file's size) and the time, against reading the same file into memory in
// one block. Each load runs in a child process of its own, so that its peak is its own and its
// heap has never held lines before. Three sizes, each 4x the last, for files of 100-byte lines
// and for a file that is one single line.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

constexpr long long kMiB = 1024 * 1024;

// The file of the given size: lines of 99 characters and a line feed, or one line without one.
std::string MakeFile(long long bytes, bool oneLine) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("wib-bench-mem-" + std::to_string(bytes) + (oneLine ? "-line" : "-lines") + ".txt"))
                           .string();
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == std::uintmax_t(bytes)) return path;
    std::ofstream out(path, std::ios::binary);
    std::string line(99, 'x');
    for (long long done = 0; done < bytes; done += 100) {
        line[std::size_t(done / 100 % 99)] = char('a' + done / 100 % 26);
        out << line << (oneLine ? 'y' : '\n');
    }
    return path;
}

long long StatusKiB(const char *field) {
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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
    double LoadSeconds = 0, ReadSeconds = 0;
    long long PeakKiB = 0; // the load's own growth of the peak resident size
};

// In a child: what reading the file in one block costs, or what loading it into a buffer costs.
Figures Measure(const std::string &path, bool load) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures f;
        long long before = StatusKiB("VmRSS:");
        auto start = std::chrono::steady_clock::now();
        if (load) {
            Modes = new EMode(nullptr, nullptr, "BENCH");
            EModel *ring = nullptr;
            auto *b = new EBuffer(0, &ring, "");
            b->SetFileName(path.c_str(), nullptr);
            if (!b->Load()) _exit(1);
            f.LoadSeconds = Seconds(start);
        } else {
            int fd = open(path.c_str(), O_RDONLY);
            struct stat st;
            fstat(fd, &st);
            std::string all(std::size_t(st.st_size), '\0');
            for (std::size_t done = 0; done < all.size();) {
                ssize_t n = read(fd, all.data() + done, all.size() - done);
                if (n <= 0) _exit(1);
                done += std::size_t(n);
            }
            f.ReadSeconds = Seconds(start);
            benchmark::DoNotOptimize(all.data());
        }
        f.PeakKiB = StatusKiB("VmHWM:") - before;
        if (write(fds[1], &f, sizeof f) != sizeof f) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    if (read(fds[0], &f, sizeof f) != sizeof f) f = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

// range(0): the file's size in MiB; range(1): 1 for one single line.
void BM_FirstLoad(benchmark::State &state) {
    long long bytes = state.range(0) * kMiB / 100 * 100;
    std::string path = MakeFile(bytes, state.range(1) == 1);
    // The fastest of the runs for both, so that a busy machine disturbs the ratio least.
    Figures read{}, load{};
    for (auto _ : state) {
        state.PauseTiming();
        Figures r = Measure(path, false); // the page cache is warm for both
        state.ResumeTiming();
        Figures l = Measure(path, true);
        state.SetIterationTime(l.LoadSeconds);
        if (l.LoadSeconds == 0) {
            state.SkipWithError("load failed");
            break;
        }
        if (read.ReadSeconds == 0 || r.ReadSeconds < read.ReadSeconds) read = r;
        if (load.LoadSeconds == 0 || l.LoadSeconds < load.LoadSeconds) load = l;
    }
    state.counters["file_MiB"] = double(bytes) / kMiB;
    state.counters["peak_MiB"] = double(load.PeakKiB) / 1024;
    state.counters["peak_per_file"] = double(load.PeakKiB) * 1024 / double(bytes);
    state.counters["load_per_read"] = read.ReadSeconds > 0 ? load.LoadSeconds / read.ReadSeconds : 0;
    state.counters["read_ms"] = read.ReadSeconds * 1000;
    state.counters["load_ms"] = load.LoadSeconds * 1000;
}

BENCHMARK(BM_FirstLoad)
    ->ArgsProduct({{10, 40, 160}, {0}})
    ->ArgsProduct({{10, 40, 160}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
