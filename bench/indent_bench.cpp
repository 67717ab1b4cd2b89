// The C and REXX indenters on the last row of a buffer of 10,000, 100,000 and 1,000,000 lines: text
// with nothing the scans stop at (so each would run to the top), C code of short functions, and
// one function whose body is the whole buffer, closed on the last row. One indentation per
// iteration, with undo on, the way Enter indents a new line; the "AfterEditAtTop" runs first change
// the second line, so that nothing learnt of the rows below it is left.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "highlight/c_hilit.h"
#include "highlight/h_c.h"
#include "highlight/h_cindent.h"
#include "highlight/h_rexx.h"

namespace {

using LineAt = const std::string &(*)(int row, int lines);

struct Fixture {
    EColorize Colorize{"INDENT-BENCH", nullptr};
    EMode Mode{nullptr, nullptr, "INDENT-BENCH"};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
    int Lines;

    Fixture(SyntaxProc highlighter, LineAt lineAt, int lines) : Lines(lines) {
        for (const char *w : {"if", "else", "for", "while", "return", "int", "do", "end", "then"})
            AddKeyword(Colorize.keywords, 0x0F, w);
        Mode.fColorize = &Colorize;
        if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
        B = std::make_unique<EBuffer>(0, &Ring, "");
        B->Settings.Num[bf::Undo] = 0;
        for (int i = 0; i < lines; i++) {
            const std::string &text = lineAt(i, lines);
            if (i > 0) B->InsertLine(i, 0, 0);
            B->InsertChars(i, 0, int(text.size()), text.data());
        }
        B->Settings.Num[bf::Undo] = 1;
        B->Mode = &Mode;
        B->Highlighter = highlighter;
        B->Settings.Num[bf::Highlighting] = 1;
        B->Settings.Num[bf::CarryHighlightState] = 1;
        B->MarkHilitDirty(0);
        B->CatchUpHilit(B->RCount);
        B->MoveToReal(0, lines - 1, 0);
    }
};

// Buffers are built once for all the runs of a benchmark.
Fixture &FixtureOf(SyntaxProc highlighter, LineAt lineAt, int lines) {
    static std::map<std::pair<LineAt, int>, std::unique_ptr<Fixture>> made;
    auto &f = made[{lineAt, lines}];
    if (!f) f = std::make_unique<Fixture>(highlighter, lineAt, lines);
    return *f;
}

const std::string &PlainText(int, int) {
    static const std::string line = "        plain words without a brace or a separator";
    return line;
}

const std::string &CCode(int i, int) {
    static const std::string lines[] = {"int f(int a)",         "{",
                                        "    if (a > 0)",       "        return a;",
                                        "    while (a < 10) {", "        a = a * 2 +",
                                        "            1;",       "    }",
                                        "    return a;",        "}"};
    return lines[i % 10];
}

const std::string &OneFunction(int i, int lines) {
    static const std::string head = "int f(int a)", open = "{", body = "    a = a * 2 + (a > 1 ? 1 : 0);",
                             close = "}";
    return i == 0 ? head : i == 1 ? open : i == lines - 1 ? close : body;
}

// Indents the last row again and again: its indentation alternates, so every pass edits.
void Indent(benchmark::State &state, SyntaxProc highlighter, LineAt lineAt,
            int (*indenter)(EBuffer &, int, int), bool editAtTop = false) {
    Fixture &f = FixtureOf(highlighter, lineAt, int(state.range(0)));
    const int last = f.Lines - 1;
    indenter(*f.B, last, 1); // the first indentation learns the rows; "AfterEditAtTop" shows its cost
    for (auto _ : state) {
        f.B->BeginCommandGroup();
        if (editAtTop) {
            f.B->InsertChars(1, 0, 1, " ");
            f.B->DeleteChars(1, 0, 1);
        }
        f.B->SetLineIndent(last, 3);
        benchmark::DoNotOptimize(indenter(*f.B, last, 1));
    }
}

void BM_IndentCWithoutBraces(benchmark::State &state) {
    Indent(state, HighlightC, PlainText, IndentC);
}
void BM_IndentCInCode(benchmark::State &state) {
    Indent(state, HighlightC, CCode, IndentC);
}
void BM_IndentCClosingOneFunction(benchmark::State &state) {
    Indent(state, HighlightC, OneFunction, IndentC);
}
void BM_IndentRexxWithoutKeywords(benchmark::State &state) {
    Indent(state, HighlightRexx, PlainText, IndentRexx);
}
void BM_IndentCClosingOneFunctionAfterEditAtTop(benchmark::State &state) {
    Indent(state, HighlightC, OneFunction, IndentC, true);
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_IndentCWithoutBraces) SIZES;
BENCHMARK(BM_IndentCInCode) SIZES;
BENCHMARK(BM_IndentCClosingOneFunction) SIZES;
BENCHMARK(BM_IndentRexxWithoutKeywords) SIZES;
BENCHMARK(BM_IndentCClosingOneFunctionAfterEditAtTop) SIZES;

} // namespace
