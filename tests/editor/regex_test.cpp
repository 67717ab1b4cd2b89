#include "cpu_time.h"
#include "editor/e_regex.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int MC = RegexOption_MatchCase; // case compared
constexpr int IC = 0;                     // case ignored

using Span = std::pair<int, int>;
constexpr Span kUnset{-1, -1};

// Owns a compiled pattern for one test.
struct Compiled {
    explicit Compiled(std::string_view pattern) : Node(RegexCompile(pattern)) {}
    ~Compiled() { RegexFree(Node); }
    Compiled(const Compiled &) = delete;
    Compiled &operator=(const Compiled &) = delete;
    RegexNode *Node;
};

// "no match", or the whole match and every group that is set, e.g. "[0,4) 1=[0,1)".
std::string Describe(int found, const RegexMatch &m) {
    if (!found) return "no match";
    std::ostringstream out;
    out << "[" << m.Open[0] << "," << m.Close[0] << ")";
    for (int n = 1; n <= RegexMaxGroups; n++)
        if (m.Open[n] != -1 || m.Close[n] != -1)
            out << " " << n << "=[" << m.Open[n] << "," << m.Close[n] << ")";
    return out.str();
}

std::string Describe(const std::vector<Span> &spans) {
    if (spans.empty()) return "no match";
    RegexMatch m;
    for (int n = 0; n <= RegexMaxGroups; n++)
        m.Open[n] = m.Close[n] = -1;
    for (size_t n = 0; n < spans.size(); n++) {
        m.Open[n] = spans[n].first;
        m.Close[n] = spans[n].second;
    }
    return Describe(1, m);
}

std::string MatchText(const RegexNode *pattern, std::string_view text, int start, int options) {
    RegexMatch m;
    int found = RegexExec(pattern, text.data(), int(text.size()), text.data() + start, &m, options);
    return Describe(found, m);
}

struct MatchCase {
    const char *Pattern;
    int Options;
    std::string Text;
    std::vector<Span> Expect; // whole match then groups 1, 2, ...; empty: no match
    int Start = 0;
};

void CheckMatches(const std::vector<MatchCase> &cases) {
    for (const MatchCase &c : cases) {
        Compiled re(c.Pattern);
        ASSERT_NE(re.Node, nullptr) << "pattern '" << c.Pattern << "' did not compile";
        EXPECT_EQ(MatchText(re.Node, c.Text, c.Start, c.Options), Describe(c.Expect))
            << "pattern '" << c.Pattern << "' on '" << c.Text << "' from " << c.Start
            << (c.Options & MC ? " (case compared)" : " (case ignored)");
    }
}

TEST(Regex, AnchorsLiteralsAndCase) {
    CheckMatches({
        {"abc", MC, "xxabcxx", {{2, 5}}},
        {"abc", MC, "ABC", {}},
        {"abc", IC, "xABC", {{1, 4}}},
        {"x*", MC, "", {{0, 0}}},
        {"$", MC, "abc", {{3, 3}}},
        {"a$", MC, "aba", {{2, 3}}},
        {"^", MC, "abc", {{0, 0}}},
        {"^b", MC, "ab", {}},
        {"^$", MC, "", {{0, 0}}},
        {"^a", MC, "aa", {}, 1}, // tried at the start position only, and "^" is the text's start
        {"a", MC, "aXa", {{2, 3}}, 1},
        {"a", MC, "", {}},
        {"a.c", MC, "a\nc", {{0, 3}}},
        {".", MC, "", {}},
        {"\\Cabc", IC, "ABC", {}},
        {"a\\cb", MC, "aB", {{0, 2}}},
        {"\\Ca\\cb", IC, "aB", {{0, 2}}},
        {"\\Ca\\cb", IC, "AB", {}},
        // The case switch inside a failed branch is undone before the other branch is tried.
        {"{\\Cx}?a", IC, "A", {{0, 1}}},
    });
}

TEST(Regex, WordBoundaries) {
    CheckMatches({
        {"<", MC, "-x", {{0, 0}}},
        {"<x", MC, "ax", {}},
        {"<x", MC, "a x", {{2, 3}}},
        {"<b", MC, "ab", {}, 1},
        {"b>", MC, "ab", {{1, 2}}},
        {"a>", MC, "ab", {}},
        {"a>", MC, "a b", {{0, 1}}},
        {">", MC, " a", {{2, 2}}},
        {"<", MC, "", {}},
        {">", MC, "", {}},
        {"<\\w+>", MC, "-- word_x", {{3, 7}}},
    });
}

TEST(Regex, ClassesAndEscapes) {
    CheckMatches({
        {"\\s\\s\\s\\s", MC, " \t\n\r", {{0, 4}}},
        {"\\s", MC, "\v", {}},
        {"\\S", MC, " x", {{1, 2}}},
        {"\\w", MC, "_", {}},
        {"\\W", MC, "_", {{0, 1}}},
        {"\\w", MC, "\xE9", {}}, // bytes from 128 up belong to no class
        {"\\W", MC, "\xE9", {{0, 1}}},
        {"\\U\\L", MC, "aBc", {{1, 3}}},
        {"\\U", IC, "a", {}}, // classes never fold case
        {"\\d\\D", MC, "x5y", {{1, 3}}},
        {"\\a\\b\\e\\f\\n\\r\\t\\v", MC, "\a\b\x1b\f\n\r\t\v", {{0, 8}}},
        {"\\N065\\o101\\x41\\x6a", MC, "AAAj", {{0, 4}}},
        {"\\N321", MC, "A", {{0, 1}}}, // kept to 8 bits
        {"\\N0651", MC, "A1", {{0, 2}}},
        {"\\.\\*\\<\\|\\\\\\[\\q", MC, ".*<|\\[q", {{0, 7}}},
    });
}

TEST(Regex, Sets) {
    CheckMatches({
        {"[abc]", MC, "xb", {{1, 2}}},
        {"[^abc]", MC, "abd", {{2, 3}}},
        {"[a-c]", IC, "B", {}}, // sets never fold case
        {"[\\d]", MC, "7", {{0, 1}}},
        {"[\\d]", MC, "d", {}},
        {"[\\W]", MC, "W", {}},
        {"[\\W]", MC, "-", {{0, 1}}},
        {"[]", MC, "x]", {}},
        {"[^]", MC, "x", {{0, 1}}},
        {"[-a]", MC, "-", {{0, 1}}},
        {"[-a]", MC, "a", {{0, 1}}},
        {"[a-c-e]", MC, "d-", {{1, 2}}},
        {"[a\\-z]", MC, "m-", {{1, 2}}},
        {"[\\]]", MC, "]", {{0, 1}}},
        {"[\\\\]", MC, "\\", {{0, 1}}},
        {"[\\C]", MC, "C", {{0, 1}}}, // no case switch inside a set
        {"[\\x41-\\x43]", MC, "B", {{0, 1}}},
        {"[\\x80-\\xff]", MC, "a\xE9", {{1, 2}}},
        {"[\\s]", MC, "\t", {{0, 1}}},
        {"[\\S]", MC, " x", {{1, 2}}},
        {"[\\n-\\r]", MC, "\f", {{0, 1}}},
        {"[\\U\\L]", MC, "1b", {{1, 2}}},
        {"[^\\w]", MC, "a1.", {{2, 3}}},
        {"[x^]", MC, "^", {{0, 1}}},
    });
}

TEST(Regex, RepetitionsAndGroups) {
    CheckMatches({
        {"(a)*b", MC, "aaab", {{0, 4}, {0, 1}}}, // a repeated group keeps its first repetition
        {"a@b", MC, "aab", {{0, 3}}},
        {"a@", MC, "aaa", {{0, 0}}},
        {"a*", MC, "aaa", {{0, 3}}},
        {"a+", MC, "baaa", {{1, 4}}},
        {"a+", MC, "b", {}},
        {"a#", MC, "aaa", {{0, 1}}},
        {"a#b", MC, "aaab", {{0, 4}}},
        {"ba?", MC, "b", {{0, 1}}},
        {"ba?", MC, "ba", {{0, 2}}},
        {"a*?", MC, "aa", {{0, 2}}},
        {".*b", MC, "abab", {{0, 4}}},
        {".@b", MC, "abab", {{0, 2}}},
        {"a.*c", MC, "abcbc", {{0, 5}}},
        {"(ab)+", MC, "ababx", {{0, 4}, {0, 2}}},
        {"{ab}*c", MC, "ababc", {{0, 5}}},
        {"x(a|b)*y", MC, "xabbay", {{0, 6}, {1, 2}}},
        {"(a@)(a*)", MC, "aaa", {{0, 3}, {0, 0}, {0, 3}}},
        {"(a*)(a*)", MC, "aaa", {{0, 3}, {0, 3}, {3, 3}}},
        {"((a)(b))", MC, "ab", {{0, 2}, {0, 2}, {0, 1}, {1, 2}}},
        {"{(a)}b", MC, "ab", {{0, 2}, {0, 1}}},
        {"(a(b", MC, "ab", {{0, 2}, {0, 2}, {1, 2}}}, // groups still open are closed at the end
        {"(ab}c", MC, "abc", {{0, 3}, {0, 2}}},       // "}" closes the "(" group
        {"ab)cd", MC, "abxx", {{0, 2}}},              // the rest after an unmatched ")" is ignored
        {"a}b", MC, "ab", {{0, 1}}},
        {"[a-z]+[0-9]", MC, "abc def7", {{4, 8}}},
        {"[a-z]*[0-9]", MC, "7", {{0, 1}}},
        {"a*ab", MC, "aaab", {{0, 4}}},
        {"a*B", IC, "aAb", {{0, 3}}},
        {"x+\\d", MC, "xx1", {{0, 3}}},
        {"{x|y}z", MC, "yz", {{0, 2}}},
        {"(a+)(b+)", MC, "aab aabb", {{0, 3}, {0, 2}, {2, 3}}},
        {"(a|aa)*c", MC, std::string(200, 'a'), {}},
        {"(x?)*y", MC, "zy", {{1, 2}}}, // an empty repetition is not taken
        {"(x?)@y", MC, "zy", {{1, 2}}},
        {"(a*)+", MC, "b", {{0, 0}, {0, 0}}},
    });
}

TEST(Regex, Alternation) {
    CheckMatches({
        {"a|bc", MC, "ac", {{0, 2}}},
        {"a|bc", MC, "bc", {{0, 2}}},
        {"a|bc", MC, "a", {}},
        {"a|b|c", MC, "a", {{0, 1}}},
        {"a|b|c", MC, "b", {{0, 1}}},
        {"a|b|c", MC, "c", {{0, 1}}},
        {"x(ab|cd)", MC, "xacd", {{0, 4}, {1, 4}}}, // "a", then "b" or "c", then "d"
        {"x(ab|cd)", MC, "xcd", {}},
        {"(a)|(b)", MC, "b", {{0, 1}, kUnset, {0, 1}}},
        {"(a)|(b)", MC, "a", {{0, 1}, {0, 1}}},
        // A matched left alternative skips the whole right operand, repetitions included.
        {"a|b?c", MC, "ac", {{0, 2}}},
        {"a|b*", MC, "a", {{0, 1}}},
        {"a|b+c", MC, "ac", {{0, 2}}},
        {"a|b#c", MC, "ac", {{0, 2}}},
        {"a|b@c", MC, "ac", {{0, 2}}},
        {"a|(bc)d", MC, "ad", {{0, 2}}},
        {"a|(bc)*d", MC, "ad", {{0, 2}}},
        {"a|b|c*d", MC, "ad", {{0, 2}}},
        // A missing right operand is an empty alternative, at the end of the pattern or a group.
        {"a|", MC, "a", {{0, 1}}},
        {"a|", MC, "x", {{0, 0}}},
        {"(a|)b", MC, "b", {{0, 1}, {0, 0}}},
        {"(a|)b", MC, "ab", {{0, 2}, {0, 1}}},
        {"x{a|}", MC, "xa", {{0, 2}}},
    });
}

TEST(Regex, StartOutsideTheText) {
    Compiled re("a*");
    ASSERT_NE(re.Node, nullptr);
    std::string text = "aaa";
    RegexMatch m;
    m.Open[5] = 7;
    EXPECT_EQ(RegexExec(re.Node, text.data(), 3, text.data() + 4, &m, MC), 0);
    EXPECT_EQ(m.Open[5], -1) << "every slot is cleared, also without an attempt";
    EXPECT_EQ(RegexExec(re.Node, text.data(), 3, text.data() + 3, &m, MC), 1) << "an empty match at the end";
    EXPECT_EQ(Describe(1, m), "[3,3)");
    EXPECT_EQ(RegexExec(nullptr, text.data(), 3, text.data(), &m, MC), 0);
    EXPECT_EQ(RegexExec(re.Node, nullptr, 0, nullptr, &m, MC), 1) << "an empty line without characters";
}

TEST(Regex, CompileErrors) {
    const char *bad[] = {
        "",      "\\",  "abc\\", "\\N65", "\\N6x5", "\\o8", "\\o12", "\\x4",    "\\xZZ", "[abc",
        "[",     "[a-", "[z-a]", "[a-]",  "[\\x4]", "[\\",  "[a\\",  "[a-\\d]", "()",    "{}",
        "(a)()", "(",   "(()",   ")",     "*",      "a|*",  "+a",    "?",       "|",     "|a",
        "@",     "#",   "^*",    "(<)*",  "a**",    "a+*",  "$+",    "(*a)",    "\\C*",  "<@",
    };
    for (const char *pattern : bad) {
        Compiled re(pattern);
        EXPECT_EQ(re.Node, nullptr) << "'" << pattern << "' should not compile";
    }
    EXPECT_EQ(RegexCompile(static_cast<const char *>(nullptr)), nullptr);

    const char *good[] = {"ab)cd", "(ab",  "a*?", "a??", "<?",  "a|",
                          "(a|)",  "a||b", "\\C", "[]",  "[^]", "[-a]"};
    for (const char *pattern : good) {
        Compiled re(pattern);
        EXPECT_NE(re.Node, nullptr) << "'" << pattern << "' should compile";
    }
}

TEST(Regex, AtMostSixtyThreeGroups) {
    std::string pattern;
    for (int n = 0; n < RegexMaxGroups; n++)
        pattern += "(a)";
    {
        Compiled re(pattern);
        ASSERT_NE(re.Node, nullptr);
        std::string text(RegexMaxGroups, 'a');
        RegexMatch m;
        ASSERT_EQ(RegexExec(re.Node, text.data(), int(text.size()), text.data(), &m, MC), 1);
        EXPECT_EQ(m.Open[63], 62);
        EXPECT_EQ(m.Close[63], 63);
    }
    Compiled tooMany(pattern + "{x}(b)");
    EXPECT_EQ(tooMany.Node, nullptr) << "a 64th group has no slot and is refused";
}

TEST(Regex, DeepNestingCompiles) {
    std::string pattern(20000, '{');
    pattern += "a";
    Compiled re(pattern);
    ASSERT_NE(re.Node, nullptr);
    EXPECT_EQ(MatchText(re.Node, "xa", 0, MC), "[1,2)");
}

std::string WholeSpan(const std::string &line) {
    return "[0," + std::to_string(line.size()) + ")";
}

// A 10 MB line: the answer is right and quick, and the machine stack is never at risk.
TEST(Regex, TenMegabyteLine) {
    std::string line(10 << 20, 'a');
    std::string whole = WholeSpan(line);
    for (const char *pattern : {"a*", ".*", "(a*)*"}) {
        Compiled re(pattern);
        ASSERT_NE(re.Node, nullptr) << pattern;
        std::string expect = std::string_view(pattern) == "(a*)*" ? whole + " 1=" + whole : whole;
        EXPECT_EQ(MatchText(re.Node, line, 0, MC), expect) << "pattern '" << pattern << "'";
    }
}

// Patterns that a plain backtracker would take quadratic or exponential time (or, with an empty
// repetition, unbounded recursion) over: each stays linear in the line. Quadratic work takes ten
// seconds or more at this size; linear work well under one, also under the sanitizers.
TEST(Regex, BoundedWorkOnLongLines) {
    const int size = 1 << 18;
    std::string whole = "[0," + std::to_string(size) + ")";
    struct {
        const char *Pattern;
        char Fill;
        const char *Tail; // after size bytes of Fill
        std::string Expect;
    } cases[] = {
        {"(a*)*b", 'a', "", "no match"},
        {".*b", 'a', "", "no match"},
        {"a+b", 'a', "", "no match"},
        {"a@$", 'a', "", whole},
        {"[a-z]+$", 'a', "", whole},
        {"(a|aa)*b", 'a', "", "no match"},
        // Two loops over the same bytes side by side; a text without the byte after them needs no
        // search, so the tails hold what every match needs, in the wrong order.
        {"a*a*b", 'a', "", "no match"},
        {"\\w*\\w*;", 'a', "", "no match"},
        {"[a-z]*[a-z0-9]*=", 'a', "", "no match"},
        {"(x+x+)+y", 'x', "", "no match"},
        {"a*a*b.!", 'a', "b?x!", "no match"},
        {"\\w*\\w*;.=", 'a', ";?x=", "no match"},
        {"[a-z]*[a-z0-9]*=.;", 'a', "=?x;", "no match"},
        {"(x+x+)+y.!", 'x', "y?x!", "no match"},
        {"a@a@b.!", 'a', "b?x!", "no match"},
        {"{a|b}*a*;.!", 'a', ";?x!", "no match"},
        {".*.*=.*;", 'a', ";=", "no match"},
    };
    for (const auto &c : cases) {
        Compiled re(c.Pattern);
        ASSERT_NE(re.Node, nullptr) << c.Pattern;
        std::string line = std::string(size, c.Fill) + c.Tail;
        const CpuStopwatch begin;
        EXPECT_EQ(MatchText(re.Node, line, 0, MC), c.Expect) << "pattern '" << c.Pattern << "'";
        double seconds = begin.Seconds();
        EXPECT_LT(seconds, 3.0) << "pattern '" << c.Pattern << "' on " << line.size() << " bytes";
    }
}

// A capturing group repeated for every character of a long line needs a choice per repetition;
// the number of choices is bounded by the line, not by a fixed limit (these once stopped at 2^21).
TEST(Regex, RepeatedGroupsOnLongLines) {
    std::string line(2098000, 'a');
    Compiled any("(.)*");
    EXPECT_EQ(MatchText(any.Node, line, 0, MC), WholeSpan(line) + " 1=[0,1)");
    line.assign(3 << 20, 'a');
    for (size_t i = 1; i < line.size(); i += 2)
        line[i] = 'b';
    Compiled either("(a|b)*");
    EXPECT_EQ(MatchText(either.Node, line, 0, MC), WholeSpan(line) + " 1=[0,1)");
}

// A match that would need more memory than the matcher allows is reported as such, never as "no
// match": the answer is not known.
TEST(Regex, TooComplexIsNotNoMatch) {
    std::string pattern = "\\c";
    for (int i = 0; i < 255; i++)
        pattern += "a*";
    Compiled re(pattern);
    ASSERT_NE(re.Node, nullptr);
    std::string line(4500000, 'a');
    RegexMatch m;
    EXPECT_EQ(RegexExecChecked(re.Node, line.data(), int(line.size()), line.data(), &m, MC),
              RegexExec_TooComplex);
    EXPECT_EQ(m.Open[0], -1) << "every slot is unset";
    EXPECT_EQ(RegexExec(re.Node, line.data(), int(line.size()), line.data(), &m, MC), 0);
    EXPECT_EQ(RegexExecChecked(re.Node, line.data(), 1000, line.data(), &m, MC), 1) << "a shorter text fits";
}

} // namespace
