// One very long line: a key typed at its end, Home and End, each with the view update that follows;
// replacing every match inside it, against the same matches spread one to a line; and WrapPara over
// it. Each runs at sizes a factor apart, so that the growth shows: the cost of a key must not grow
// with the line, replace-all and WrapPara must grow linearly, in time and in undo bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"
#include "headless/headless.h"
#include "highlight/c_hilit.h"
#include "highlight/h_machine.h"
#include "highlight/machine_builder.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

namespace {

// Words of 2 to 9 letters and a blank each, the way prose runs: no tab anywhere.
std::string Prose(long long bytes) {
    std::string s;
    s.reserve(std::size_t(bytes));
    unsigned seed = 1;
    while (s.size() < std::size_t(bytes)) {
        seed = seed * 1103515245u + 12345u;
        int n = 2 + int((seed >> 16) % 8);
        for (int i = 0; i < n; i++)
            s += char('a' + (seed >> (i + 3)) % 26);
        s += ' ';
    }
    s.resize(std::size_t(bytes));
    return s;
}

// Prose with tabs: kind 1 one tab in front (an indented line), kind 2 a tab for every eighth
// character (a table).
std::string Tabbed(long long bytes, long long kind) {
    std::string s = Prose(bytes);
    if (kind == 1) s[0] = '\t';
    if (kind == 2)
        for (std::size_t i = 7; i < s.size(); i += 8)
            s[i] = '\t';
    return s;
}

void EnsureMode() {
    if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
}

// An empty buffer whose text goes in without undo records.
std::unique_ptr<EBuffer> NewBuffer(EModel **ring) {
    EnsureMode();
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings.Num[bf::Undo] = 0;
    return b;
}

long long UndoBytes(const EBuffer &b) {
    long long used = 0;
    for (int g = 0; g < b.US.Num; g++)
        used += b.US.Top[std::size_t(g)];
    return used;
}

// A C-like machine for the configured highlighter: comments, strings, numbers and words.
EMode *SimpleMode() {
    static EMode *mode = [] {
        auto *colorize = new EColorize("BENCH-SIMPLE", nullptr); // lives for the whole run
        colorize->hm = std::make_unique<HStateMachine>();
        HStateMachine &m = *colorize->hm;
        auto trans = [&](const char *text, int next, int color, int flags) {
            AddTransition(m, text, next, color, flags);
        };
        HState code;
        code.wordChars.emplace();
        SetCharSet(*code.wordChars, "a-zA-Z_0-9");
        m.AddState(code);
        trans("/*", 1, 3, 0);
        trans("\"", 2, 2, hmf::RecordNew);
        trans("0-9", 3, 8, hmf::InSet | hmf::NoConsume);
        HState comment;
        comment.color = 3;
        m.AddState(comment);
        trans("*/", 0, 3, 0);
        HState string;
        string.color = 2;
        m.AddState(string);
        trans("\\", 2, 2, hmf::PlainNext);
        trans("\"", 0, 2, 0);
        HState number;
        number.color = 8;
        m.AddState(number);
        trans("0-9", 0, 8, hmf::NotInSet | hmf::NoConsume);
        auto *simple = new EMode(nullptr, nullptr, "BENCH-SIMPLE");
        simple->fColorize = colorize;
        return simple;
    }();
    return mode;
}

// A headless frame with one 80 x 24 pane showing a buffer of the given lines, with undo on as a
// user edits; highlighter by name ("PLAIN", "C" or "SIMPLE").
struct Setup {
    headless::Session Session{80, 25};
    GUI App{Session.Argc, Session.Argv, -1, -1};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
    GFrame *Frame = nullptr;

    Setup(const std::string &text, const char *hilit) {
        B = NewBuffer(&Ring);
        B->InsertChars(0, 0, int(text.size()), text.data());
        B->Settings.Num[bf::Undo] = 1;
        B->Modified = 0;
        B->Highlighter = HilitProcById(HilitModeByName(hilit));
        if (std::string(hilit) == "SIMPLE") B->Mode = SimpleMode();
        B->Settings.Num[bf::Highlighting] = 1;
        B->Settings.Num[bf::CarryHighlightState] = 1;
        Frame = new GFrame(-1, -1);
        auto *pane = new GxView(Frame);
        pane->PushView(new ExModelView(new EView(B.get())));
        Frame->Show();
        headless::Update();
    }
    ~Setup() {
        B->Settings.Num[bf::Undo] = 0;
        while (frames)
            delete frames;
    }
};

const char *const kModes[] = {"PLAIN", "C", "SIMPLE", "MAKE", "MERGE", "MSG", "CATBS", "DIFF", "SH", "PERL"};

// Steps from the line's end (or its middle column) with the view updated after each.
void RunKeys(benchmark::State &state, const std::string &text, const char *hilit, int (*step)(EBuffer &),
             bool middle = false) {
    Setup s(text, hilit);
    EBuffer &b = *s.B;
    b.MoveLineEnd();
    if (middle) b.MoveTo(b.Cursor.Col / 2, 0, 0);
    headless::Update();
    for (auto _ : state) {
        b.BeginCommandGroup();
        step(b);
        headless::Update();
    }
}

// Arg 0: the line's length in bytes; arg 1: 0 plain, 1 the C highlighter, 2 the configured one.
void KeyBench(benchmark::State &state, int (*step)(EBuffer &)) {
    RunKeys(state, Prose(state.range(0)), kModes[state.range(1)], step);
}

void BM_KeyAtLineEnd(benchmark::State &state) {
    KeyBench(state, [](EBuffer &b) { return b.TypeCharacter('x'); });
}
void BM_HomeEnd(benchmark::State &state) {
    // Home and End in turn, so each step moves and redraws.
    KeyBench(state, [](EBuffer &b) { return b.Cursor.Col ? b.MoveLineStart() : b.MoveLineEnd(); });
}
void BM_CursorLeftAtLineEnd(benchmark::State &state) {
    KeyBench(state,
             [](EBuffer &b) { return b.Cursor.Col < b.CurLineWidth() ? b.MoveRight() : b.MoveLeft(); });
}
BENCHMARK(BM_KeyAtLineEnd)->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeEnd)->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})->Unit(benchmark::kMillisecond);
// Arg 0: the line's length; arg 1: a highlighter of kModes from 1 on; arg 2: the cursor at the line's
// end (0) or in its middle (1). Each iteration times one step with the update after it; between steps
// the cursor goes back where it was, untimed.
struct Place {
    Setup S;
    int Middle;
    Place(benchmark::State &state)
        : S(Prose(state.range(0)), kModes[state.range(1)]), Middle(int(state.range(0) / 2)) {}
    void Go(int where) {
        if (where == 0)
            S.B->MoveLineEnd();
        else if (where == 1)
            S.B->MoveTo(Middle, S.B->Cursor.Row, 0);
        else
            S.B->MoveLineStart();
        headless::Update();
    }
};

void BM_Key(benchmark::State &state) {
    Place p(state);
    p.Go(int(state.range(2)));
    for (auto _ : state) {
        p.S.B->BeginCommandGroup();
        p.S.B->TypeCharacter('x');
        headless::Update();
    }
}

// Home from the end or the middle; End from the start or the middle.
void MoveBench(benchmark::State &state, bool home) {
    Place p(state);
    const int from = state.range(2) ? 1 : home ? 0 : 2;
    for (auto _ : state) {
        state.PauseTiming();
        p.Go(from);
        state.ResumeTiming();
        if (home)
            p.S.B->MoveLineStart();
        else
            p.S.B->MoveLineEnd();
        headless::Update();
    }
}
void BM_Home(benchmark::State &state) {
    MoveBench(state, true);
}
void BM_End(benchmark::State &state) {
    MoveBench(state, false);
}
BENCHMARK(BM_Key)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
// The highlighters that colour a line as a whole.
BENCHMARK(BM_Key)
    ->ArgsProduct({{100000, 1000000, 10000000}, {3, 4, 5, 6, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
// Going back costs a pass over the line before the change: a fixed number of steps keeps it short.
BENCHMARK(BM_Home)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_End)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_Home)
    ->ArgsProduct({{100000, 1000000, 10000000}, {3, 4, 5, 6, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_End)
    ->ArgsProduct({{100000, 1000000, 10000000}, {3, 4, 5, 6, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

BENCHMARK(BM_CursorLeftAtLineEnd)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0}})
    ->Unit(benchmark::kMillisecond);

// The same keys on lines with tabs, plain mode. Arg 0: the line's length in bytes; arg 1: 1 a tab
// in front, 2 a tab every eighth character.
void TabbedBench(benchmark::State &state, int (*step)(EBuffer &), bool middle = false) {
    RunKeys(state, Tabbed(state.range(0), state.range(1)), "PLAIN", step, middle);
}
int TypeX(EBuffer &b) {
    return b.TypeCharacter('x');
}
void BM_TabbedKeyAtLineEnd(benchmark::State &state) {
    TabbedBench(state, TypeX);
}
void BM_TabbedKeyInMiddle(benchmark::State &state) {
    TabbedBench(state, TypeX, true);
}
void BM_TabbedHomeEnd(benchmark::State &state) {
    TabbedBench(state, [](EBuffer &b) { return b.Cursor.Col ? b.MoveLineStart() : b.MoveLineEnd(); });
}
void BM_TabbedLeftRight(benchmark::State &state) {
    TabbedBench(state,
                [](EBuffer &b) { return b.Cursor.Col < b.CurLineWidth() ? b.MoveRight() : b.MoveLeft(); });
}
BENCHMARK(BM_TabbedKeyAtLineEnd)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedKeyInMiddle)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedHomeEnd)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedLeftRight)
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// Arg 0: the number of matches ("lit" every 10 bytes); arg 1: 1 all in one line, 0 one to a line;
// arg 2: 0 the literal "lit", 1 an expression with a group and a case change in its replacement.
void BM_ReplaceAll(benchmark::State &state) {
    const int matches = int(state.range(0));
    const bool oneLine = state.range(1) != 0;
    const bool regex = state.range(2) != 0;
    double seconds = 0;
    long long undo = 0;
    int found = 0;
    bool restored = false;
    for (auto _ : state) {
        state.PauseTiming();
        EModel *ring = nullptr;
        auto b = NewBuffer(&ring);
        const std::string piece = "abc lit de";
        std::string text;
        for (int i = 0; i < matches; i++) {
            if (oneLine) {
                text += piece;
            } else {
                if (i > 0) b->InsertLine(i, 0, 0);
                b->InsertChars(i, 0, int(piece.size()), piece.data());
            }
        }
        if (oneLine) b->InsertChars(0, 0, int(text.size()), text.data());
        b->Settings.Num[bf::Undo] = 1;
        b->Modified = 0;
        SearchReplaceRecord r;
        SetSearchText(r.Find, regex ? "l(i+)t" : "lit");
        SetSearchText(r.Replace, regex ? "L\\U\\1T!" : "LIT!");
        ParseSearchOptions(1, regex ? "xgan" : "gan", &r.Options);
        r.Options |= FindOpt_Replace;
        b->BeginCommandGroup();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        b->RunFind(&r);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        found = r.MatchCount;
        undo = UndoBytes(*b);
        if (oneLine) {
            b->BeginCommandGroup();
            b->Undo();
            const ETextLine *line = b->RealLine(0);
            restored = std::string(line->Chars.get(), std::size_t(line->Count)) == text;
        } else {
            restored = true;
        }
        b->Settings.Num[bf::Undo] = 0;
        b.reset();
        state.ResumeTiming();
    }
    state.counters["s"] = seconds;
    state.counters["undo_MB"] = double(undo) / 1e6;
    if (found != matches) state.SkipWithError("wrong number of matches");
    if (!restored) state.SkipWithError("undo did not restore the line");
}
BENCHMARK(BM_ReplaceAll)
    ->ArgsProduct({{1000, 4000, 16000}, {1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Name("BM_ReplaceAll/before");
BENCHMARK(BM_ReplaceAll)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arg 0: the line's length in bytes; margins 0 and 72.
void BM_WrapParaLongLine(benchmark::State &state) {
    const std::string text = Prose(state.range(0));
    long long undo = 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EModel *ring = nullptr;
        auto b = NewBuffer(&ring);
        b->InsertChars(0, 0, int(text.size()), text.data());
        b->Settings.Num[bf::Undo] = 1;
        b->Settings.Num[bf::LeftMargin] = 0;
        b->Settings.Num[bf::RightMargin] = 72;
        b->Modified = 0;
        b->BeginCommandGroup();
        state.ResumeTiming();
        b->WrapPara();
        state.PauseTiming();
        undo = UndoBytes(*b);
        lines = b->RCount;
        b->Settings.Num[bf::Undo] = 0;
        b.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["undo_MB"] = double(undo) / 1e6;
}
BENCHMARK(BM_WrapParaLongLine)
    ->Arg(20000)
    ->Arg(80000)
    ->Arg(320000)
    ->Arg(3200000)
    ->Arg(32000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
