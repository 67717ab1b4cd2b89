// Block operations over a whole 1,000,000-line buffer of 100-byte lines, with undo on: copy into
// the scrap, paste, sort, indent and tab conversion.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

// Each row holds kLineLength bytes, so the marked text is 100,000,000 bytes in all; BuildBuffer
// adds one empty row after them.
constexpr int kLines = 1000000;
constexpr int kLineLength = 100;

// Fills the buffer with undo off so that building leaves no undo records, then turns undo on and
// clears Modified, so the timed operation starts on an unmodified buffer with an empty undo
// history.
std::unique_ptr<EBuffer> BuildBuffer(EModel **ring) {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings.Num[bf::Undo] = 0; // as a file is loaded: no undo records
    std::mt19937 rng(3);
    std::string text(kLineLength, 'x');
    // The first 8 bytes of each line are random lowercase letters and the other 92 stay 'x'; seed
    // 3 gives the same lines on every run, so BlockSort always orders the same keys.
    for (int i = 0; i < kLines; i++) {
        for (int k = 0; k < 8; k++)
            text[k] = char('a' + rng() % 26);
        // Row 0 is only filled, never inserted, so the loop relies on a new buffer starting with
        // one row.
        if (i > 0) b->InsertLine(i, 0, 0);
        b->InsertChars(i, 0, kLineLength, text.data());
    }
    b->InsertLine(kLines, 0, 0); // the empty line after the last line end
    // Replacing Settings wholesale also resets the Undo value set above, so undo is switched on
    // after this assignment.
    b->Settings = b->Mode->Flags;
    b->Settings.Num[bf::Undo] = 1;
    b->Modified = 0;
    return b;
}

// Gives each timed run a fresh buffer and a fresh scrap, with the global SS pointing at the scrap
// while the fixture lives; the destructor clears SS before the members, and so the scrap, are
// destroyed.
struct Fixture {
    EModel *Ring = nullptr, *ScrapRing = nullptr;
    std::unique_ptr<EBuffer> B, Scrap;

    Fixture() {
        B = BuildBuffer(&Ring);
        Scrap = std::make_unique<EBuffer>(0, &ScrapRing, "Scrap");
        SS = Scrap.get();
    }
    ~Fixture() { SS = nullptr; }
    // Mode 0 marks from row 0 to row kLines at column 0, covering all 1,000,000 full lines; mode 2
    // uses columns 10 and 20 on the same rows.
    void MarkAll(int mode) {
        B->BlockMode = mode;
        B->BB = EPos{0, mode == 2 ? 10 : 0};
        B->BE = EPos{kLines, mode == 2 ? 20 : 0};
    }
};

template <typename Op>
void RunOnAll(benchmark::State &state, int mode, Op op) {
    // Building the fixture, marking and opening the command group are untimed, so only op is
    // measured; the group makes op's undo records one command.
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        f.MarkAll(mode);
        f.B->BeginCommandGroup();
        state.ResumeTiming();
        if (!op(*f.B)) state.SkipWithError("the operation failed");
        state.PauseTiming();
        // Freeing the million-line buffer is untimed; the scrap is freed when f goes out of scope,
        // with timing running.
        f.B.reset();
        state.ResumeTiming();
    }
}

void BM_CopyLines(benchmark::State &state) {
    RunOnAll(state, 0, [](EBuffer &b) { return b.BlockCopy(0); });
}
void BM_CopyColumns(benchmark::State &state) {
    RunOnAll(state, 2, [](EBuffer &b) { return b.BlockCopy(0); });
}
void BM_CutAndPasteLines(benchmark::State &state) {
    // The paste runs only if the cut succeeded.
    RunOnAll(state, 0, [](EBuffer &b) { return b.BlockCut(0) && b.BlockPaste(); });
}
void BM_Sort(benchmark::State &state) {
    RunOnAll(state, 0, [](EBuffer &b) { return b.BlockSort(0); });
}
void BM_Indent(benchmark::State &state) {
    RunOnAll(state, 0, [](EBuffer &b) { return b.BlockIndent(); });
}
void BM_IndentColumns(benchmark::State &state) {
    RunOnAll(state, 2, [](EBuffer &b) { return b.BlockIndent(); });
}
void BM_EnTab(benchmark::State &state) {
    // Indents first so the lines start with indentation for BlockEnTab to work on; both steps are
    // timed together.
    RunOnAll(state, 0, [](EBuffer &b) { return b.BlockIndent() && b.BlockEnTab(); });
}

} // namespace

// One iteration each, since every iteration builds a million-line buffer.
BENCHMARK(BM_CopyLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyColumns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CutAndPasteLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Indent)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IndentColumns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EnTab)->Unit(benchmark::kMillisecond)->Iterations(1);
