// The buffer's edit primitives at the size of a large file.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLineLength = 100;
constexpr int kInserts = 100000;

std::unique_ptr<EBuffer> BuildBuffer(EModel **ring) {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings.Num[bf::Undo] = 0; // as a file is loaded: no undo records
    std::string text(kLineLength, 'x');
    for (int i = 0; i < kLines; i++) {
        if (i > 0) b->InsertLine(i, 0, 0);
        b->InsertChars(i, 0, kLineLength, text.data());
    }
    b->Settings = b->Mode->Flags;
    b->Modified = 0;
    return b;
}

void BM_BuildMillionLines(benchmark::State &state) {
    for (auto _ : state) {
        EModel *ring = nullptr;
        auto b = BuildBuffer(&ring);
        benchmark::DoNotOptimize(b->RCount);
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(kLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typing one character at a random place of the large buffer, each its own command (undo group).
void BM_RandomSingleCharInserts(benchmark::State &state) {
    EModel *ring = nullptr;
    auto b = BuildBuffer(&ring);
    std::mt19937 rng(42);
    for (auto _ : state) {
        for (int i = 0; i < kInserts; i++) {
            int row = int(rng() % kLines);
            int col = int(rng() % (kLineLength + 1));
            b->StartUndoGroup();
            b->InsertText(row, col, 1, "y", 1);
        }
    }
    state.counters["inserts/s"] =
        benchmark::Counter(double(kInserts), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomSingleCharInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
