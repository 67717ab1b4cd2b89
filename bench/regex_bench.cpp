// Line-by-line search of a 100 MB file of 1,000,000 lines, as the search engine runs it: the
// editor's matcher against std::regex (ECMAScript) on the same lines and `grep -c` on the file
// (-F for the literal as well as -E).

#include "editor/e_regex.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Counts matching lines over one generated corpus in three ways: the editor's matcher,
// std::regex_search, and grep run through a shell on the same text written to disk. Corpus builds
// the text once, on first use, and keeps string_views into it as the lines. It removes its file
// when the static is destroyed at exit. Each benchmark reads the shared corpus and reports one
// pass's count as "lines", so the engines can be checked against each other. The grep runs also
// report grep's own processor time.
struct SearchPattern {
    const char *Ours;
    const char *Ecma;
    const char *Grep; // extended syntax
};

const SearchPattern kLiteral{"needle", "needle", "needle"};
const SearchPattern kClassRepeat{"[a-z]+[0-9][0-9]", "[a-z]+[0-9][0-9]", "[a-z]+[0-9][0-9]"};
const SearchPattern kAnchored{"^id[0-9]", "^id[0-9]", "^id[0-9]"};

// The file's text, split into lines the way a buffer holds them, and the file on disk for grep.
class Corpus {
  public:
    // Every benchmark calls Get before its timing loop, so the corpus is built outside any timed
    // region.
    static Corpus &Get() {
        static Corpus corpus;
        return corpus;
    }
    const std::vector<std::string_view> &Lines() const { return LineViews; }
    const std::string &Path() const { return FilePath; }
    ~Corpus() {
        std::error_code ignored;
        std::filesystem::remove(FilePath, ignored);
    }

  private:
    // Owns the bytes that LineViews points into, so it must not change once the views are made.
    std::string Text;
    std::vector<std::string_view> LineViews;
    std::string FilePath;

    Corpus() {
        // A fixed seed gives every run and every engine the same text and the same counts.
        std::mt19937 rng(20240601);
        auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        Text.reserve(101 << 20);
        for (int row = 0; row < 1000000; row++) {
            size_t start = Text.size();
            if (pick(50) == 0) Text += "id" + std::to_string(pick(10)) + " ";
            // Words are added until the line holds at least 95 bytes, so each line ends a little
            // past 95.
            while (Text.size() - start < 95) {
                int length = 2 + pick(7);
                for (int i = 0; i < length; i++)
                    Text += char('a' + pick(26));
                if (pick(50) == 0) Text += std::to_string(10 + pick(90));
                if (pick(400) == 0) Text += " needle";
                Text += ' ';
            }
            Text += '\n';
        }
        // Every line ends in '\n', so find never returns npos here; the views leave the newline
        // out.
        for (size_t at = 0; at < Text.size();) {
            size_t end = Text.find('\n', at);
            LineViews.emplace_back(Text.data() + at, end - at);
            at = end + 1;
        }
        // The process id in the name keeps concurrent runs from sharing a file.
        FilePath = (std::filesystem::temp_directory_path() / ("wib-regex-bench-" + std::to_string(getpid())))
                       .string();
        std::ofstream(FilePath, std::ios::binary).write(Text.data(), std::streamsize(Text.size()));
    }
};

void Ours(benchmark::State &state, const SearchPattern &pattern) {
    const auto &lines = Corpus::Get().Lines();
    RegexNode *re = RegexCompile(pattern.Ours);
    RegexMatch match;
    int count = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter holds one pass's count rather than a sum over
        // iterations.
        count = 0;
        for (std::string_view line : lines)
            count += RegexExec(re, line.data(), int(line.size()), line.data(), &match, RegexOption_MatchCase);
        benchmark::DoNotOptimize(count);
    }
    state.counters["lines"] = count;
    RegexFree(re);
}

void StdRegex(benchmark::State &state, const SearchPattern &pattern) {
    const auto &lines = Corpus::Get().Lines();
    std::regex re(pattern.Ecma, std::regex::ECMAScript);
    int count = 0;
    for (auto _ : state) {
        count = 0;
        for (std::string_view line : lines)
            count += std::regex_search(line.begin(), line.end(), re);
        benchmark::DoNotOptimize(count);
    }
    state.counters["lines"] = count;
}

void GrepWith(benchmark::State &state, const SearchPattern &pattern, const char *mode) {
    // Our own temporary path and fixed patterns: nothing from outside reaches the shell.
    std::string command =
        std::string("LC_ALL=C grep -c ") + mode + " '" + pattern.Grep + "' '" + Corpus::Get().Path() + "'";
    int count = 0;
    // Under load the wall clock says more about the other processes than about grep: its own
    // processor time is counted too, to set beside ours.
    double cpu = 0;
    for (auto _ : state) {
        rusage before, after;
        getrusage(RUSAGE_CHILDREN, &before);
        FILE *pipe = popen(command.c_str(), "r");
        // grep -c prints one number, the count of matching lines.
        if (!pipe || std::fscanf(pipe, "%d", &count) != 1) state.SkipWithError("grep did not run");
        if (pipe) pclose(pipe);
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
               seconds(before.ru_stime);
    }
    state.counters["lines"] = count;
    // Averages the child processor time over the iterations, in milliseconds.
    state.counters["grep_cpu_ms"] = 1e3 * cpu / double(state.iterations());
}

void Grep(benchmark::State &state, const SearchPattern &pattern) {
    GrepWith(state, pattern, "-E");
}

void GrepFixed(benchmark::State &state, const SearchPattern &pattern) {
    GrepWith(state, pattern, "-F");
}

// Real time is used because grep's work runs in another process, which this process's CPU time
// would not include.
BENCHMARK_CAPTURE(Ours, Literal, kLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StdRegex, Literal, kLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Grep, Literal, kLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
// -F is run only for the literal, since the other patterns need regex syntax.
BENCHMARK_CAPTURE(GrepFixed, Literal, kLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ours, ClassRepeat, kClassRepeat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StdRegex, ClassRepeat, kClassRepeat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Grep, ClassRepeat, kClassRepeat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Ours, Anchored, kAnchored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StdRegex, Anchored, kAnchored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Grep, Anchored, kAnchored)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
