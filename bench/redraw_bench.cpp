// Drawing a view of a C file of ten thousand and of a million lines: the update after an edit in
// its middle, a full redraw of a 50-row view there, and paging from the top to the end. The cost
// of one update must not grow with the file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "headless/headless.h"
#include "highlight/c_hilit.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

namespace {

constexpr int kViewRows = 50;

const char *const kCode[] = {
    "/* A block comment opens here",
    "   and ends here. */",
    "static int Sum(const int *values, int count) {",
    "    int total = 0; // running total",
    "    for (int i = 0; i < count; i++)",
    "        total += values[i] * 0x10 + 'c';",
    "    return total;",
    "}",
    "#define LIMIT 1024",
    "",
};

// A headless frame with one pane of 50 text rows showing lines of C, highlighted with the C
// highlighter and its states carried from line to line.
struct Setup {
    headless::Session Session{80, kViewRows + 1};
    GUI App{Session.Argc, Session.Argv, -1, -1};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
    GFrame *Frame = nullptr;

    explicit Setup(int lines) {
        if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
        B = std::make_unique<EBuffer>(0, &Ring, "");
        B->Settings.Num[bf::Undo] = 0;
        for (int i = 0; i < lines; i++) {
            const char *text = kCode[i % std::size(kCode)];
            if (i > 0) B->InsertLine(i, 0, 0);
            B->InsertChars(i, 0, int(std::strlen(text)), text);
        }
        B->Modified = 0;
        B->Highlighter = HilitProcById(HilitModeByName("C"));
        B->Settings.Num[bf::Highlighting] = 1;
        B->Settings.Num[bf::CarryHighlightState] = 1;
        B->CatchUpHilit(B->RCount);
        Frame = new GFrame(-1, -1);
        auto *pane = new GxView(Frame);
        pane->PushView(new ExModelView(new EView(B.get())));
        Frame->Show();
    }
    ~Setup() {
        while (frames)
            delete frames;
    }
};

std::unique_ptr<Setup> shared;

// One setup at a time (the headless front end is one), kept while the size stays the same. It goes
// before the front end's own state does at the end of the run.
Setup &Shared(int lines) {
    if (!shared || shared->B->RCount != lines) {
        shared.reset();
        shared = std::make_unique<Setup>(lines);
        static const int registered = std::atexit([] { shared.reset(); });
        (void)registered;
    }
    return *shared;
}

void BM_UpdateAfterAnEditInTheMiddle(benchmark::State &state) {
    Setup &s = Shared(int(state.range(0)));
    EBuffer &b = *s.B;
    const int editRow = b.RCount / 2;
    b.MoveToReal(0, editRow, 0);
    headless::Update();
    for (auto _ : state) {
        b.InsertChars(editRow, 0, 1, "x");
        headless::Update();
        b.DeleteChars(editRow, 0, 1);
        headless::Update();
    }
    state.counters["updates/s"] =
        benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UpdateAfterAnEditInTheMiddle)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_RedrawWholeViewAfterAnEdit(benchmark::State &state) {
    Setup &s = Shared(int(state.range(0)));
    EBuffer &b = *s.B;
    const int editRow = b.RCount / 2;
    b.MoveToReal(0, editRow, 0);
    headless::Update();
    for (auto _ : state) {
        b.InsertChars(editRow, 0, 1, "x");
        b.ActivePort()->InvalidateAll();
        headless::Update();
        state.PauseTiming();
        b.DeleteChars(editRow, 0, 1);
        headless::Update();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedrawWholeViewAfterAnEdit)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_PageFromTopToEnd(benchmark::State &state) {
    Setup &s = Shared(int(state.range(0)));
    EBuffer &b = *s.B;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.MoveToReal(0, 0, 0);
        headless::Update();
        state.ResumeTiming();
        pages = 0;
        while (b.VisToReal(b.Cursor.Row) < b.RCount - 1) {
            b.MovePageDown();
            headless::Update();
            pages++;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageFromTopToEnd)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
