// Undo and redo of many single-character edits, each its own command, and the memory the undo
// groups hold.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

constexpr int kLines = 10000;
constexpr int kLineLength = 80;
constexpr int kEdits = 100000;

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
    b->Settings.Num[bf::UndoLimit] = -1; // keep every group
    b->Modified = 0;
    return b;
}

// Types one character at a random place and moves the cursor past it, as one command.
void RecordEdits(EBuffer &b) {
    std::mt19937 rng(7);
    for (int i = 0; i < kEdits; i++) {
        int row = int(rng() % kLines);
        int col = int(rng() % (kLineLength + 1));
        b.BeginCommandGroup();
        b.InsertText(row, col, 1, "y", 1);
        b.MoveToReal(col + 1, row, 0);
    }
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_UndoSingleCharEdits(benchmark::State &state) {
    double bytesPerEdit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EModel *ring = nullptr;
        auto b = BuildBuffer(&ring);
        RecordEdits(*b);
        state.ResumeTiming();
        for (int i = 0; i < kEdits; i++) {
            b->BeginCommandGroup();
            b->Undo();
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(b->RCount);
        b.reset();
        state.ResumeTiming();
    }
    // The memory the groups of the edits hold, measured by freeing them.
    EModel *ring = nullptr;
    auto b = BuildBuffer(&ring);
    RecordEdits(*b);
    std::size_t withGroups = HeapInUse();
    b->FreeUndo();
    bytesPerEdit = double(withGroups - HeapInUse()) / kEdits;
    state.counters["undos/s"] =
        benchmark::Counter(double(kEdits), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["undo bytes/edit"] = bytesPerEdit;
}
BENCHMARK(BM_UndoSingleCharEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedoSingleCharEdits(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        EModel *ring = nullptr;
        auto b = BuildBuffer(&ring);
        RecordEdits(*b);
        for (int i = 0; i < kEdits; i++) {
            b->BeginCommandGroup();
            b->Undo();
        }
        state.ResumeTiming();
        for (int i = 0; i < kEdits; i++) {
            b->BeginCommandGroup();
            b->Redo();
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(b->RCount);
        b.reset();
        state.ResumeTiming();
    }
    state.counters["redos/s"] =
        benchmark::Counter(double(kEdits), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RedoSingleCharEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
