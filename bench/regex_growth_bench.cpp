// How the matcher's time grows with the length of one line, for patterns whose work a plain
// backtracker squares: two loops over the same bytes side by side, a loop of a group of loops, and
// groups repeated once per character. Sizes grow by 4; linear work keeps ns/byte flat.
//
// The first forms have no byte after the loops in the text, the ".!" forms hold every byte that a
// match needs (in the wrong order), so that the matcher itself must decide.

#include "editor/e_regex.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct GrowthCase {
    const char *Pattern;
    char Fill;
    const char *Tail;
};

const GrowthCase kTwoLoops{"a*a*b", 'a', ""};
const GrowthCase kWordLoops{"\\w*\\w*;", 'a', ""};
const GrowthCase kSetLoops{"[a-z]*[a-z0-9]*=", 'a', ""};
const GrowthCase kGroupLoops{"(x+x+)+y", 'x', ""};
const GrowthCase kTwoLoopsHeld{"a*a*b.!", 'a', "b?x!"};
const GrowthCase kWordLoopsHeld{"\\w*\\w*;.=", 'a', ";?x="};
const GrowthCase kSetLoopsHeld{"[a-z]*[a-z0-9]*=.;", 'a', "=?x;"};
const GrowthCase kGroupLoopsHeld{"(x+x+)+y.!", 'x', "y?x!"};
const GrowthCase kAnyGroup{"(.)*", 'a', ""};
const GrowthCase kAlternation{"(a|b)*", 'a', "b"};

void Growth(benchmark::State &state, const GrowthCase &c) {
    std::string line = std::string(size_t(state.range(0)), c.Fill) + c.Tail;
    RegexNode *re = RegexCompile(c.Pattern);
    RegexMatch match;
    int found = 0;
    for (auto _ : state) {
        found = RegexExec(re, line.data(), int(line.size()), line.data(), &match, RegexOption_MatchCase);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.counters["length"] = found ? match.Close[0] - match.Open[0] : -1;
    state.counters["ns/byte"] =
        benchmark::Counter(double(line.size()) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    RegexFree(re);
}

#define WIB_GROWTH(name, c)                                                                                  \
    BENCHMARK_CAPTURE(Growth, name, c)                                                                       \
        ->Arg(10000)                                                                                         \
        ->Arg(40000)                                                                                         \
        ->Arg(160000)                                                                                        \
        ->Arg(640000)                                                                                        \
        ->Arg(2560000)                                                                                       \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)

WIB_GROWTH(TwoLoops, kTwoLoops);
WIB_GROWTH(WordLoops, kWordLoops);
WIB_GROWTH(SetLoops, kSetLoops);
WIB_GROWTH(GroupLoops, kGroupLoops);
WIB_GROWTH(TwoLoopsHeld, kTwoLoopsHeld);
WIB_GROWTH(WordLoopsHeld, kWordLoopsHeld);
WIB_GROWTH(SetLoopsHeld, kSetLoopsHeld);
WIB_GROWTH(GroupLoopsHeld, kGroupLoopsHeld);
// Once a line needed more than 2^21 choices these answered "no match": 2,097,000 and 2,098,000
// bytes, and a 10 MB line.
BENCHMARK_CAPTURE(Growth, AnyGroup, kAnyGroup)
    ->Arg(2097000)
    ->Arg(2098000)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Growth, Alternation, kAlternation)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
