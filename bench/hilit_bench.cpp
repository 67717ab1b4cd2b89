// The C highlighter over a 10 MB C file made of the system headers joined together: drawing every
// line into an 80-column row, and computing the line-end states only, as the catch-up does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_line.h"
#include "highlight/c_hilit.h"
#include "highlight/h_c.h"

namespace fs = std::filesystem;

namespace {

// 10 << 20 = 10,485,760 bytes.
constexpr std::size_t kFileBytes = 10u << 20;

// A function-local static, so the headers are read and split only once, on the first Get, before
// either benchmark's timed loop starts.
class CFile {
  public:
    static CFile &Get() {
        static CFile file;
        return file;
    }
    std::vector<std::unique_ptr<ETextLine>> Lines;
    std::size_t Bytes = 0;
    EBuffer *Buffer() { return B.get(); }

  private:
    CFile() {
        std::vector<fs::path> headers;
        for (const auto &e : fs::recursive_directory_iterator("/usr/include"))
            if (e.is_regular_file() && e.path().extension() == ".h") headers.push_back(e.path());
        // Directory iteration order is unspecified, so sorting makes each run join the same
        // headers in the same order.
        std::sort(headers.begin(), headers.end());
        std::string text;
        for (const fs::path &p : headers) {
            // Stops once 10 MiB are reached; the last file can overshoot, and the resize below
            // cuts the excess.
            if (text.size() >= kFileBytes) break;
            std::ifstream in(p, std::ios::binary);
            text.append(std::istreambuf_iterator<char>(in), {});
        }
        text.resize(std::min(text.size(), kFileBytes));
        // Splits on '\n' without keeping it; nl becomes text.size() when no line feed remains, and
        // a final line feed leaves no empty line after it. For example, "ab\nc" gives "ab" and
        // "c".
        for (std::size_t p = 0; p < text.size();) {
            std::size_t nl = std::min(text.find('\n', p), text.size());
            Lines.push_back(std::make_unique<ETextLine>(int(nl - p), text.data() + p));
            p = nl + 1;
        }
        Bytes = text.size();

        // Each highlight state's colour is an attribute equal to its own state number.
        for (int s = 0; s < hc::Count; s++)
            Colorize.Colors[s] = TAttr(s);
        for (const char *k :
             {"auto",     "break",  "case",   "char",      "const",    "continue", "default",  "do",
              "double",   "else",   "enum",   "extern",    "float",    "for",      "goto",     "if",
              "inline",   "int",    "long",   "register",  "restrict", "return",   "short",    "signed",
              "sizeof",   "static", "struct", "switch",    "typedef",  "union",    "unsigned", "void",
              "volatile", "while",  "class",  "namespace", "template", "typename", "public",   "private",
              "bool",     "true",   "false"})
            AddKeyword(Colorize.keywords, 0x0F, k);
        Mode.fColorize = &Colorize;
        if (!Modes) Modes = new EMode(nullptr, nullptr, "BENCH"); // modes live for the whole run
        B = std::make_unique<EBuffer>(0, &Ring, "");
        // The buffer uses this class's Mode, whose fColorize points to the keyword table above; B
        // is declared last, so it is destroyed before the Mode and Colorize it points to.
        B->Mode = &Mode;
    }

    EColorize Colorize{"BENCH-C", nullptr};
    EMode Mode{nullptr, nullptr, "BENCH-C"};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
};

void RunC(benchmark::State &state, bool draw) {
    CFile &file = CFile::Get();
    TCell cells[80];
    for (auto _ : state) {
        // The state starts at 0 on each pass and is carried from each line's end into the next
        // line, as in a real file.
        unsigned short hs = 0;
        int endCol = 0;
        for (const auto &line : file.Lines)
            HighlightC(file.Buffer(), 0, draw ? cells : nullptr, 0, 80, line.get(), hs, nullptr, endCol);
        benchmark::DoNotOptimize(hs);
        benchmark::DoNotOptimize(cells);
    }
    // Reporting iterations times the file's bytes lets the results show throughput.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.Bytes));
}

void BM_CHighlighterDraw(benchmark::State &state) {
    RunC(state, true);
}
void BM_CHighlighterStatesOnly(benchmark::State &state) {
    RunC(state, false);
}

} // namespace

BENCHMARK(BM_CHighlighterDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CHighlighterStatesOnly)->Unit(benchmark::kMillisecond);
