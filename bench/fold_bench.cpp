// Folds over a million-line file with two folds every ten lines: creating them from a pattern,
// closing and opening them all, and destroying them all while they are closed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iterator>
#include <memory>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

constexpr int kLines = 1000000;

// Only the first of these ten lines starts with "static", so "^static" matches rows 0, 10, 20 and
// so on: 100,000 rows.
const char *const kCode[] = {
    "static int Sum(const int *values, int count) {",
    "    int total = 0;",
    "    for (int i = 0; i < count; i++)",
    "        total += values[i];",
    "    return total;",
    "}",
    "",
    "// Next one.",
    "// More words.",
    "// And more.",
};

std::unique_ptr<EBuffer> Build(EModel **ring) {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings.Num[bf::Undo] = 0;
    for (int i = 0; i < kLines; i++) {
        const char *text = kCode[i % std::size(kCode)];
        if (i > 0) b->InsertLine(i, 0, 0);
        b->InsertChars(i, 0, int(std::strlen(text)), text);
    }
    // Undo is turned on only after building, so the text leaves no undo records and the fold
    // commands are timed while recording theirs.
    b->Settings.Num[bf::Undo] = 1;
    b->Settings.Num[bf::UndoLimit] = -1;
    return b;
}

// The buffer is built once; each iteration ends by destroying every fold while they are closed, so
// the next one again starts with no folds.
void BM_FoldsOfAMillionLines(benchmark::State &state) {
    EModel *ring = nullptr;
    auto b = Build(&ring);
    for (auto _ : state) {
        b->FoldCreateByRegexp("^static");
        b->FoldCloseAll();
        b->FoldOpenAll();
        b->FoldCloseAll();
        b->FoldDestroyAll();
        benchmark::DoNotOptimize(b->VCount);
    }
    // 1,000,000 / 10 * 2 = 200,000.
    state.counters["folds"] = double(kLines / std::size(kCode) * 2);
}
BENCHMARK(BM_FoldsOfAMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloseAllOpenAll(benchmark::State &state) {
    EModel *ring = nullptr;
    auto b = Build(&ring);
    // The folds are created once, untimed, so the loop times only closing and opening them.
    b->FoldCreateByRegexp("^static");
    for (auto _ : state) {
        b->FoldCloseAll();
        b->FoldOpenAll();
        benchmark::DoNotOptimize(b->VCount);
    }
}
BENCHMARK(BM_CloseAllOpenAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
