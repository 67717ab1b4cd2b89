// Loading and saving a 100 MB file of a million lines, next to reading it with cat and copying it
// with cp in the same run, so the ratios compare like with like (the same disk and page cache).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLineLength = 99; // plus the line feed: 100 MB

const std::string &BigFile() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "wib-bench-100mb.txt").string();
        std::error_code ec;
        if (std::filesystem::file_size(p, ec) == std::uintmax_t(kLines) * (kLineLength + 1)) return p;
        std::ofstream out(p, std::ios::binary);
        std::string line(kLineLength, 'x');
        for (int i = 0; i < kLines; i++) {
            line[i % kLineLength] = char('a' + i % 26);
            out << line << '\n';
        }
        return p;
    }();
    return path;
}

std::string CopyPath() {
    return BigFile() + ".copy";
}

EBuffer *NewBuffer(EModel **ring) {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
    auto *b = new EBuffer(0, ring, "");
    b->SetFileName(BigFile().c_str(), nullptr);
    b->Settings.Num[bf::KeepBackups] = 0;
    return b;
}

void SetBytes(benchmark::State &state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kLines) * (kLineLength + 1));
}

void BM_CatToDevNull(benchmark::State &state) {
    std::string command = "cat '" + BigFile() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    SetBytes(state);
}

void BM_Load(benchmark::State &state) {
    for (auto _ : state) {
        EModel *ring = nullptr;
        EBuffer *b = NewBuffer(&ring);
        if (!b->Load()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b->RCount);
        state.PauseTiming();
        delete b;
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_CpCopy(benchmark::State &state) {
    std::string command = "cp '" + BigFile() + "' '" + CopyPath() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
        state.PauseTiming();
        unlink(CopyPath().c_str());
        state.ResumeTiming();
    }
    SetBytes(state);
}

// Saving writes the buffer over a file of its own size: backup copy, then the text.
void BM_Save(benchmark::State &state) {
    EModel *ring = nullptr;
    EBuffer *b = NewBuffer(&ring);
    b->Load();
    for (auto _ : state) {
        if (!b->SaveTo(CopyPath().c_str())) state.SkipWithError("save failed");
        state.PauseTiming();
        unlink(CopyPath().c_str());
        state.ResumeTiming();
    }
    delete b;
    SetBytes(state);
}

// The same over an existing file, so that the backup copy is part of the cost.
void BM_SaveOverExisting(benchmark::State &state) {
    EModel *ring = nullptr;
    EBuffer *b = NewBuffer(&ring);
    b->Load();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(BigFile(), CopyPath(), std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (!b->SaveTo(CopyPath().c_str())) state.SkipWithError("save failed");
    }
    unlink(CopyPath().c_str());
    delete b;
    SetBytes(state);
}

// The first load runs in a heap that has never held the lines: the cost a user sees on opening.
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Load)->Name("BM_LoadFirst")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_CpCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SaveOverExisting)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
