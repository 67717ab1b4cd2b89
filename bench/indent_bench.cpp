// The C and REXX indenters on the last row of a 100,000-line buffer: text with nothing the scans
// stop at (so each runs to its bound), and C code of short functions. One indentation per
// iteration, with undo on, the way Enter indents a new line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "highlight/c_hilit.h"
#include "highlight/h_c.h"
#include "highlight/h_cindent.h"
#include "highlight/h_rexx.h"

namespace {

constexpr int kLines = 100000;

struct Fixture {
    EColorize Colorize{"INDENT-BENCH", nullptr};
    EMode Mode{nullptr, nullptr, "INDENT-BENCH"};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;

    Fixture(SyntaxProc highlighter, const std::string &(*lineAt)(int)) {
        for (const char *w : {"if", "else", "for", "while", "return", "int", "do", "end", "then"})
            AddKeyword(Colorize.keywords, 0x0F, w);
        Mode.fColorize = &Colorize;
        if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
        B = std::make_unique<EBuffer>(0, &Ring, "");
        B->Settings.Num[bf::Undo] = 0;
        for (int i = 0; i < kLines; i++) {
            const std::string &text = lineAt(i);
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
        B->MoveToReal(0, kLines - 1, 0);
    }
};

const std::string &PlainText(int) {
    static const std::string line = "        plain words without a brace or a separator";
    return line;
}

const std::string &CCode(int i) {
    static const std::string lines[] = {"int f(int a)",         "{",
                                        "    if (a > 0)",       "        return a;",
                                        "    while (a < 10) {", "        a = a * 2 +",
                                        "            1;",       "    }",
                                        "    return a;",        "}"};
    return lines[i % 10];
}

// Indents the last row again and again: its indentation alternates, so every pass edits.
void Indent(benchmark::State &state, SyntaxProc highlighter, const std::string &(*lineAt)(int),
            int (*indenter)(EBuffer &, int, int)) {
    Fixture f(highlighter, lineAt);
    for (auto _ : state) {
        f.B->BeginCommandGroup();
        f.B->SetLineIndent(kLines - 1, 3);
        benchmark::DoNotOptimize(indenter(*f.B, kLines - 1, 1));
    }
}

void BM_IndentCWithoutBraces(benchmark::State &state) {
    Indent(state, HighlightC, PlainText, IndentC);
}
void BM_IndentCInCode(benchmark::State &state) {
    Indent(state, HighlightC, CCode, IndentC);
}
void BM_IndentRexxWithoutKeywords(benchmark::State &state) {
    Indent(state, HighlightRexx, PlainText, IndentRexx);
}

BENCHMARK(BM_IndentCWithoutBraces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndentCInCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndentRexxWithoutKeywords)->Unit(benchmark::kMicrosecond);

} // namespace
