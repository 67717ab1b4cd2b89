// Replacing every "lambda" of a file loaded from disk, taking it back, and a search that has to read
// every line to find the one text on the last: the line store's cost when a change is spread over
// the whole file. Each run is a child process of its own, so that no run inherits chunks or heap from
// the one before; the times are the least processor time of the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_run.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"

namespace {

constexpr long long kMB = 1000 * 1000;

// Source-like lines of 20 to 119 characters, a third of them holding "lambda" once or twice, and the
// last one the only "needle_at_end".
std::string MakeFile(long long bytes) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("wib-bench-replace-" + std::to_string(bytes) + ".txt"))
            .string();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    std::ofstream out(path, std::ios::binary);
    const std::string words[] = {"auto",  "return", "value", "index", "std::size_t", "const",
                                 "count", "if (x)", "for",   "line",  "(",           ")",
                                 "{",     "}",      ";",     "+="};
    long long done = 0;
    for (long long i = 0; done < bytes; i++) {
        std::string line(std::size_t(i % 4) * 4, ' ');
        const std::size_t length = std::size_t(20 + (i * 37) % 100);
        for (long long w = i; line.size() < length; w = w * 7 + 3)
            line += words[std::size_t(w % 16)] + ' ';
        if (i % 3 == 0) line.insert(line.size() / 2, "lambda ");
        if (i % 9 == 0) line.insert(line.size() / 4, "lambda");
        line.resize(length);
        out << line << '\n';
        done += static_cast<long long>(line.size()) + 1;
    }
    out << "needle_at_end\n";
    return path;
}

// Processor time, which a busy machine disturbs far less than the clock on the wall.
double Now() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Figures {
    double Replace = 0, Undo = 0, Redo = 0, Search = 0;
    long long ReplacedKiB = 0, UndoneKiB = 0, PeakKiB = 0; // growth of the resident size over the run
    int Matches = 0, Found = 0;
};

int Run(EBuffer &b, const char *find, const char *replace, const char *letters) {
    SearchReplaceRecord r;
    SetSearchText(r.Find, find);
    SetSearchText(r.Replace, replace);
    ParseSearchOptions(replace != nullptr, letters, &r.Options);
    if (replace) r.Options |= FindOpt_Replace;
    b.BeginCommandGroup();
    b.RunFind(&r);
    return r.MatchCount;
}

Figures Measure(const std::string &path, const char *replacement) {
    return InChild<Figures>([&] {
        Figures f;
        const long long before = StatusKiB("VmRSS:");
        Modes = new EMode(nullptr, nullptr, "BENCH");
        EModel *ring = nullptr;
        auto *b = new EBuffer(0, &ring, "");
        b->SetFileName(path.c_str(), nullptr);
        if (!b->Load()) _exit(1);
        b->Settings.Num[bf::Undo] = 1;
        double start = Now();
        f.Matches = Run(*b, "lambda", replacement, "gan");
        f.Replace = Now() - start;
        f.ReplacedKiB = StatusKiB("VmRSS:") - before;
        b->BeginCommandGroup();
        start = Now();
        b->Undo();
        f.Undo = Now() - start;
        f.UndoneKiB = StatusKiB("VmRSS:") - before;
        b->BeginCommandGroup();
        start = Now();
        b->Redo();
        f.Redo = Now() - start;
        start = Now();
        f.Found = Run(*b, "needle_at_end", nullptr, "g");
        f.Search = Now() - start;
        f.PeakKiB = StatusKiB("VmHWM:") - before;
        return f;
    });
}

// range(0): the file's size in MB; range(1): the replacement 0 as long as "lambda", 1 shorter,
// 2 longer.
void BM_ReplaceUndoSearch(benchmark::State &state) {
    const long long bytes = state.range(0) * kMB;
    const std::string path = MakeFile(bytes);
    const char *replacement = state.range(1) == 0 ? "LAMBDA" : state.range(1) == 1 ? "fn" : "function";
    state.SetLabel(state.range(1) == 0 ? "equal" : state.range(1) == 1 ? "shorter" : "longer");
    Figures best{};
    auto least = [](double &to, double v) { to = to == 0 || v < to ? v : to; };
    for (auto _ : state) {
        Figures f = Measure(path, replacement);
        if (f.Replace == 0 || f.Found != 1) {
            state.SkipWithError("load, replace or search failed");
            break;
        }
        state.SetIterationTime(f.Replace);
        least(best.Replace, f.Replace);
        least(best.Undo, f.Undo);
        least(best.Redo, f.Redo);
        least(best.Search, f.Search);
        best.Matches = f.Matches;
        best.ReplacedKiB = f.ReplacedKiB;
        best.UndoneKiB = f.UndoneKiB;
        best.PeakKiB = f.PeakKiB;
    }
    state.counters["matches"] = best.Matches;
    state.counters["replace_ms"] = best.Replace * 1e3;
    state.counters["undo_ms"] = best.Undo * 1e3;
    state.counters["redo_ms"] = best.Redo * 1e3;
    state.counters["search_ms"] = best.Search * 1e3;
    state.counters["replaced_MiB"] = double(best.ReplacedKiB) / 1024;
    state.counters["undone_MiB"] = double(best.UndoneKiB) / 1024;
    state.counters["peak_MiB"] = double(best.PeakKiB) / 1024;
}

BENCHMARK(BM_ReplaceUndoSearch)
    ->ArgsProduct({{10, 100}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
