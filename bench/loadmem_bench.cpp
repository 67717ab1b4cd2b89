// What a first load costs as the file grows: the memory the lines take (peak resident size while
// loading, against the file's size) and the time, against reading the same file into memory in
// one block. Each load runs in a child process of its own, so that its peak is its own and its
// heap has never held lines before. Three sizes, each 4x the last, for files of 100-byte lines
// and for a file that is one single line. Then what the lines take once every line was changed,
// in several orders, and the file saved.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_run.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_line.h"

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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
    double LoadSeconds = 0, ReadSeconds = 0;
    long long PeakKiB = 0; // the load's own growth of the peak resident size
};

// In a child: what reading the file in one block costs, or what loading it into a buffer costs.
Figures Measure(const std::string &path, bool load) {
    return InChild<Figures>([&] {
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
        return f;
    });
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

// The orders in which every line is changed: a word of six characters at offset 10 replaced by
// one of eight, as a replace does it (the word taken out, the new one put in).
enum class EditOrder { TopDown, BottomUp, OddThenEven, ThreeTimes };

void ChangeLine(EBuffer &b, int row, int ofs) {
    b.DeleteChars(row, ofs, 6);
    b.InsertChars(row, ofs, 8, "function");
}

void EditEveryLine(EBuffer &b, EditOrder order) {
    switch (order) {
    case EditOrder::TopDown:
        for (int row = 0; row < b.RCount; row++)
            ChangeLine(b, row, 10);
        break;
    case EditOrder::BottomUp:
        for (int row = b.RCount - 1; row >= 0; row--)
            ChangeLine(b, row, 10);
        break;
    case EditOrder::OddThenEven:
        for (int first : {1, 0})
            for (int row = first; row < b.RCount; row += 2)
                ChangeLine(b, row, 10);
        break;
    case EditOrder::ThreeTimes:
        for (int pass = 0; pass < 3; pass++)
            for (int row = 0; row < b.RCount; row++)
                ChangeLine(b, row, 10 + 20 * pass);
        break;
    }
}

struct EditFigures {
    double Seconds = 0;
    long long LoadedKiB = 0, AfterKiB = 0, PeakKiB = 0; // growth of the resident size
};

// In a child: load, change every line without undo records (those are the undo's own memory),
// save, and what the process holds then, once the views would have been drawn.
EditFigures MeasureEdit(const std::string &path, EditOrder order) {
    return InChild<EditFigures>([&] {
        EditFigures f;
        long long before = StatusKiB("VmRSS:");
        Modes = new EMode(nullptr, nullptr, "BENCH");
        EModel *ring = nullptr;
        auto *b = new EBuffer(0, &ring, "");
        b->SetFileName(path.c_str(), nullptr);
        if (!b->Load()) _exit(1);
        b->Settings.Num[bf::Undo] = 0;
        f.LoadedKiB = StatusKiB("VmRSS:") - before;
        auto start = std::chrono::steady_clock::now();
        EditEveryLine(*b, order);
        f.Seconds = Seconds(start);
        if (!b->SaveTo((path + ".saved").c_str())) _exit(1);
        ReleaseRetiredLineChunks();
        f.AfterKiB = StatusKiB("VmRSS:") - before;
        f.PeakKiB = StatusKiB("VmHWM:") - before;
        std::remove((path + ".saved").c_str());
        return f;
    });
}

// range(0): the file's size in MiB; range(1): the EditOrder.
void BM_EditEveryLine(benchmark::State &state) {
    long long bytes = state.range(0) * kMiB / 100 * 100;
    std::string path = MakeFile(bytes, false);
    EditFigures best{};
    for (auto _ : state) {
        EditFigures f = MeasureEdit(path, EditOrder(state.range(1)));
        if (f.Seconds == 0) {
            state.SkipWithError("load, edit or save failed");
            break;
        }
        state.SetIterationTime(f.Seconds);
        if (best.Seconds == 0 || f.AfterKiB < best.AfterKiB) best = f;
    }
    state.counters["file_MiB"] = double(bytes) / kMiB;
    state.counters["loaded_per_file"] = double(best.LoadedKiB) * 1024 / double(bytes);
    state.counters["after_per_file"] = double(best.AfterKiB) * 1024 / double(bytes);
    state.counters["peak_per_file"] = double(best.PeakKiB) * 1024 / double(bytes);
    state.counters["edit_ns_per_line"] = best.Seconds * 1e9 / double(bytes / 100);
}

BENCHMARK(BM_EditEveryLine)
    ->ArgsProduct({{10, 40, 160}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

BENCHMARK(BM_FirstLoad)
    ->ArgsProduct({{10, 40, 160}, {0}})
    ->ArgsProduct({{10, 40, 160}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
