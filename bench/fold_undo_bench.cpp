// Undo and redo of the all-folds commands over a million-line file with 200,000 folds: each replay
// walks the command's one record per fold.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iterator>
#include <memory>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

constexpr int kLines = 1000000;
// Every fifth row starts with "static", so there are 1,000,000 / 5 = 200,000 matching rows.
constexpr int kFoldEvery = 5;

std::unique_ptr<EBuffer> Build(EModel **ring) {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings.Num[bf::Undo] = 0;
    for (int i = 0; i < kLines; i++) {
        const char *text = i % kFoldEvery == 0 ? "static int f() {" : "    return 0;";
        if (i > 0) b->InsertLine(i, 0, 0);
        b->InsertChars(i, 0, int(std::strlen(text)), text);
    }
    // The folds are made while undo is still off, so the undo history starts empty and holds only
    // what the benchmark's command records.
    b->FoldCreateByRegexp("^static");
    b->Settings.Num[bf::Undo] = 1;
    b->Settings.Num[bf::UndoLimit] = -1;
    return b;
}

// Runs command, then times its Undo and the Redo after it.
template <class Command> void UndoRedo(benchmark::State &state, bool undo, Command command) {
    // Building, running the command in a group of its own and, for a redo, undoing it in a second
    // group all happen untimed; only the single Undo or Redo after that is timed, and freeing the
    // buffer is untimed again.
    for (auto _ : state) {
        state.PauseTiming();
        EModel *ring = nullptr;
        auto b = Build(&ring);
        b->BeginCommandGroup();
        command(*b);
        if (!undo) {
            b->BeginCommandGroup();
            b->Undo();
        }
        state.ResumeTiming();
        // Begins a new group before the replay, the same way it does before each command above.
        b->BeginCommandGroup();
        if (undo)
            b->Undo();
        else
            b->Redo();
        state.PauseTiming();
        benchmark::DoNotOptimize(b->VCount);
        b.reset();
        state.ResumeTiming();
    }
    // 1,000,000 / 5 = 200,000 folds.
    state.counters["folds"] = double(kLines / kFoldEvery);
}

void BM_UndoCloseAll(benchmark::State &state) {
    UndoRedo(state, true, [](EBuffer &b) { b.FoldCloseAll(); });
}
void BM_RedoCloseAll(benchmark::State &state) {
    UndoRedo(state, false, [](EBuffer &b) { b.FoldCloseAll(); });
}
void BM_UndoOpenAll(benchmark::State &state) {
    // The command and its setup share one group, so the folds are closed with undo off; the timed
    // Undo then replays only FoldOpenAll's records.
    UndoRedo(state, true, [](EBuffer &b) {
        b.Settings.Num[bf::Undo] = 0;
        b.FoldCloseAll();
        b.Settings.Num[bf::Undo] = 1;
        b.FoldOpenAll();
    });
}
void BM_UndoDestroyAll(benchmark::State &state) {
    UndoRedo(state, true, [](EBuffer &b) { b.FoldDestroyAll(); });
}
void BM_RedoDestroyAll(benchmark::State &state) {
    UndoRedo(state, false, [](EBuffer &b) { b.FoldDestroyAll(); });
}
void BM_UndoDestroyAllClosed(benchmark::State &state) {
    UndoRedo(state, true, [](EBuffer &b) {
        // Closing happens without records, so the replay covers only the destruction of folds that
        // were closed.
        b.Settings.Num[bf::Undo] = 0;
        b.FoldCloseAll();
        b.Settings.Num[bf::Undo] = 1;
        b.FoldDestroyAll();
    });
}
void BM_RedoDestroyAllClosed(benchmark::State &state) {
    UndoRedo(state, false, [](EBuffer &b) {
        b.Settings.Num[bf::Undo] = 0;
        b.FoldCloseAll();
        b.Settings.Num[bf::Undo] = 1;
        b.FoldDestroyAll();
    });
}
void BM_UndoCreateByRegexp(benchmark::State &state) {
    UndoRedo(state, true, [](EBuffer &b) {
        // The folds Build made are destroyed without records, so FoldCreateByRegexp creates all of
        // them again on a fold-free buffer and is the only command recorded.
        b.Settings.Num[bf::Undo] = 0;
        b.FoldDestroyAll();
        b.Settings.Num[bf::Undo] = 1;
        b.FoldCreateByRegexp("^static");
    });
}
void BM_RedoCreateByRegexp(benchmark::State &state) {
    UndoRedo(state, false, [](EBuffer &b) {
        b.Settings.Num[bf::Undo] = 0;
        b.FoldDestroyAll();
        b.Settings.Num[bf::Undo] = 1;
        b.FoldCreateByRegexp("^static");
    });
}
// One iteration each, since every iteration rebuilds the million-line buffer.
BENCHMARK(BM_UndoCloseAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoCloseAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoOpenAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoDestroyAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoDestroyAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoDestroyAllClosed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoDestroyAllClosed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoCreateByRegexp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoCreateByRegexp)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
