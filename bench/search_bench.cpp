// Replacing every match in a large file, against sed doing the same to the file on disk.
//
// The file: 1,000,000 lines of 100 characters (101 MB with the line ends), 743,000 of them holding
// "lit" once. The editor replaces them all in one replace-all run with undo recording on, as a
// command would; the undo counters give the bytes recorded and the bytes held.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLineLength = 100;
constexpr int kMatches = 743000;

// Line i holds "lit" when (i * 743) % 1000 < 743 spreads them evenly: 743 of every 1000 lines.
bool HasMatch(int i) {
    return (i * 743LL) % 1000 < 743;
}

std::string LineText(int i) {
    std::string line(kLineLength, ' ');
    for (int c = 0; c < kLineLength; c++)
        line[std::size_t(c)] = "abcdefghjkmnopqrsuvwxyz0123456789"[(i + c * 7) % 33];
    if (HasMatch(i)) line.replace(std::size_t(10 + i % 80), 3, "lit");
    return line;
}

// The file for sed, written once and removed at the end of the run.
struct BenchFile {
    std::string Path;
    ~BenchFile() {
        if (!Path.empty()) std::remove(Path.c_str());
    }
} benchFile;

const std::string &FilePath() {
    if (benchFile.Path.empty()) {
        benchFile.Path = "/tmp/wib_search_bench_" + std::to_string(getpid()) + ".txt";
        std::ofstream out(benchFile.Path, std::ios::binary);
        for (int i = 0; i < kLines; i++)
            out << LineText(i) << '\n';
    }
    return benchFile.Path;
}

std::unique_ptr<EBuffer> BuildBuffer(EModel **ring) {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings.Num[bf::Undo] = 0; // as a file is loaded: no undo records
    for (int i = 0; i < kLines; i++) {
        if (i > 0) b->InsertLine(i, 0, 0);
        std::string text = LineText(i);
        b->InsertChars(i, 0, kLineLength, text.data());
    }
    b->Settings = b->Mode->Flags;
    b->Modified = 0;
    return b;
}

double SedSeconds(const char *script) {
    std::string command = std::string("sed -e '") + script + "' " + FilePath() + " > /dev/null";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

void ReplaceAll(benchmark::State &state, const char *find, const char *replace, const char *letters) {
    const double sed = SedSeconds("s/lit/LIT/g");
    double editor = 0;
    long long used = 0, held = 0;
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EModel *ring = nullptr;
        auto b = BuildBuffer(&ring);
        SearchReplaceRecord r;
        SetSearchText(r.Find, find);
        SetSearchText(r.Replace, replace);
        ParseSearchOptions(1, letters, &r.Options);
        r.Options |= FindOpt_Replace;
        b->BeginCommandGroup();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        b->RunFind(&r);
        editor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        count = r.MatchCount;
        used = held = 0;
        for (int g = 0; g < b->US.Num; g++) {
            used += b->US.Top[std::size_t(g)];
            held += (long long)std::bit_ceil(unsigned(std::max(b->US.Top[std::size_t(g)], 1)));
        }
        b.reset();
        state.ResumeTiming();
    }
    state.counters["matches"] = count;
    state.counters["sed_s"] = sed;
    state.counters["editor_s"] = editor;
    state.counters["ratio"] = sed > 0 ? editor / sed : 0;
    state.counters["undo_used_MB"] = double(used) / 1e6;
    state.counters["undo_held_MB"] = double(held) / 1e6;
    state.counters["undo_B/change"] = count ? double(used) / count : 0;
    if (count != kMatches) state.SkipWithError("wrong number of matches");
}

void BM_ReplaceAllLiteral(benchmark::State &state) {
    ReplaceAll(state, "lit", "LIT", "gan");
}
BENCHMARK(BM_ReplaceAllLiteral)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllRegex(benchmark::State &state) {
    ReplaceAll(state, "li+t", "LIT", "xgan");
}
BENCHMARK(BM_ReplaceAllRegex)->Unit(benchmark::kMillisecond)->Iterations(3);

// Processor seconds of `grep -c` with the mode's flags over the file: under load the wall clock
// says more about the other processes than about grep.
double GrepCpuSeconds(const char *mode, const char *pattern) {
    std::string command =
        std::string("LC_ALL=C grep -c ") + mode + " '" + pattern + "' " + FilePath() + " | cat > /dev/null";
    rusage before, after;
    getrusage(RUSAGE_CHILDREN, &before);
    if (std::system(command.c_str()) < 0) return -1;
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
           seconds(before.ru_stime);
}

// Counting every match in the buffer, as a find with the "a" letter does, beside grep counting the
// lines that hold one.
void FindAll(benchmark::State &state, const char *find, const char *letters, const char *grepMode) {
    EModel *ring = nullptr;
    auto b = BuildBuffer(&ring);
    const double grep = GrepCpuSeconds(grepMode, find);
    int count = 0;
    for (auto _ : state) {
        SearchReplaceRecord r;
        SetSearchText(r.Find, find);
        ParseSearchOptions(0, letters, &r.Options);
        b->RunFind(&r);
        count = r.MatchCount;
    }
    state.counters["matches"] = count;
    state.counters["grep_cpu_ms"] = grep * 1e3;
    b.reset();
}

void BM_FindAllLiteral(benchmark::State &state) {
    FindAll(state, "lit", "ga", "-F");
}
BENCHMARK(BM_FindAllLiteral)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindAllLiteralIgnoringCase(benchmark::State &state) {
    FindAll(state, "lit", "gai", "-F -i");
}
BENCHMARK(BM_FindAllLiteralIgnoringCase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindAllClassLoop(benchmark::State &state) {
    FindAll(state, "l[a-z]+t", "gax", "-E");
}
BENCHMARK(BM_FindAllClassLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
