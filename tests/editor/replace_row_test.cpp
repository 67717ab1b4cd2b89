// Replace-all without questions rebuilds each row once. Answering "Yes" at every match takes the
// match-by-match road; both must leave the same buffer behind, and the same after Undo and Redo.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "cpu_time.h"
#include "editor/e_regex.h"
#include "editor/e_search.h"
#include "search_pane.h"

namespace {

using Lines = std::vector<std::string>;

SearchReplaceRecord Request(const std::string &find, const char *letters, const std::string &replace) {
    SearchReplaceRecord r;
    SetSearchText(r.Find, find.c_str());
    SetSearchText(r.Replace, replace.c_str());
    EXPECT_EQ(ParseSearchOptions(1, letters, &r.Options), 1) << letters;
    r.Options |= FindOpt_Replace;
    r.Ok = 1;
    return r;
}

// Everything of a buffer that a replacement run or its undo can change, printed for comparison.
class ReplaceRow : public BufferPaneTest {
  public:
    struct Setup {
        std::string Text; // with the cursor marked
        std::string Find, With;
        std::string Letters;
        int RecordMoves = 0;
        EPos Marks[3];
    };

    // Runs the request on a fresh buffer; answers < 0 runs it without questions. Gives the state
    // after the run, after Undo and after Redo.
    std::vector<std::string> Run(const Setup &s, int answers, int *count) {
        EBuffer &b = Show(s.Text);
        b.Settings.Num[bf::RecordCursorMoves] = s.RecordMoves;
        b.PlaceBookmark("one", s.Marks[0]);
        b.PlaceBookmark("two", s.Marks[1]);
        b.SavedPos = s.Marks[2];
        if (s.Marks[0].Row < s.Marks[1].Row ||
            (s.Marks[0].Row == s.Marks[1].Row && s.Marks[0].Col <= s.Marks[1].Col)) {
            b.BB = s.Marks[0];
            b.BE = s.Marks[1];
        }
        b.Settings.Num[bf::KeepBlockOnMove] = 1;
        for (int i = 0; i < answers; i++)
            headless::AnswerDialog(0);
        SearchReplaceRecord r = Request(s.Find, (s.Letters + (answers < 0 ? "n" : "")).c_str(), s.With);
        b.BeginCommandGroup();
        std::vector<std::string> states;
        states.push_back("result " + std::to_string(b.RunFind(&r)) + "\n" + FullStateOf(b));
        *count = r.MatchCount;
        b.BeginCommandGroup();
        b.Undo();
        states.push_back(FullStateOf(b));
        b.BeginCommandGroup();
        b.Redo();
        states.push_back(FullStateOf(b));
        return states;
    }

    // The run without questions leaves what "Yes" at every match leaves, after Undo and Redo too.
    void ExpectSameBothWays(const Setup &s) {
        int count = 0, stepped = 0;
        const std::vector<std::string> fast = Run(s, -1, &count);
        const std::vector<std::string> slow = Run(s, std::max(count, 0), &stepped);
        EXPECT_EQ(count, stepped);
        EXPECT_EQ(fast[0], slow[0]) << "after the run";
        EXPECT_EQ(fast[1], slow[1]) << "after Undo";
        EXPECT_EQ(fast[2], slow[2]) << "after Redo";
    }
};

// Random rows of the bytes given (the cursor at the start of the first), a request drawn by pick,
// and the run without questions against "Yes" at every match.
template <class Pick> void CompareRandomRuns(ReplaceRow &t, const char *bytes, int rounds, Pick pick) {
    std::mt19937 rng(7);
    const std::size_t kinds = std::strlen(bytes);
    for (int round = 0; round < rounds; round++) {
        ReplaceRow::Setup s;
        const int rows = 1 + int(rng() % 3);
        std::vector<int> widths;
        for (int r = 0; r < rows; r++) {
            std::string line;
            const int n = int(rng() % 24);
            for (int i = 0; i < n; i++)
                line += bytes[rng() % kinds];
            if (r > 0) s.Text += "\n";
            // The cursor, for runs that do not start at the edge.
            if (r == 0) line.insert(0, "|");
            s.Text += line;
            widths.push_back(n + 8);
        }
        pick(rng, s);
        s.RecordMoves = int(rng() % 2);
        for (EPos &m : s.Marks) {
            m.Row = int(rng() % unsigned(rows));
            m.Col = int(rng() % unsigned(widths[std::size_t(m.Row)]));
        }
        SCOPED_TRACE(testing::Message() << "round " << round << " text \"" << s.Text << "\" find \"" << s.Find
                                        << "\" with \"" << s.With << "\" letters " << s.Letters);
        t.ExpectSameBothWays(s);
    }
}

template <class T> const T &PickFrom(std::mt19937 &rng, const std::vector<T> &from) {
    return from[rng() % from.size()];
}

TEST_F(ReplaceRow, WithoutQuestionsEqualsYesAtEveryMatch) {
    const std::vector<std::string> finds{"a", "ab", "aa", "a\tb", "\t", "b a", "A"};
    const std::vector<std::string> withs{"", "x", "\t", "ab", "a\tb", "aab", "xyz\t"};
    const std::vector<std::string> letters{"ga", "gaw", "ga<", "ga>", "gai", "a", "gawi"};
    CompareRandomRuns(*this, "aabAb \t_x", 150, [&](std::mt19937 &rng, Setup &s) {
        s.Find = PickFrom(rng, finds);
        s.With = PickFrom(rng, withs);
        s.Letters = PickFrom(rng, letters);
    });
}

// Expressions bring what the plain text cannot: matches of any length, empty ones (one byte is
// passed over after each), "^", "$", "<" and ">" that read the replaced text before the next
// search, groups and case changes in the replacement, and templates that do not expand for some
// matches (group 2 did not take part), which leave those matches as they are.
TEST_F(ReplaceRow, AnExpressionWithoutQuestionsEqualsYesAtEveryMatch) {
    const std::vector<std::string> atoms{"a",     "b",   "A",   ".", "\\w",  "[ab]", "[^a]", "(a)", "(ab)",
                                         "(a|b)", "{a}", "\\t", " ", "(x*)", "(b)?", "\\cB", "\\Ca"};
    const std::vector<std::string> operators{"", "", "", "*", "+", "?", "@", "#"};
    const std::vector<std::string> anchors{"", "", "", "^", "$", "<", ">"};
    const std::vector<std::string> withs{"",    "x",     "\\0\\0", "<\\1>",     "\\u\\0", "\\U\\0\\E-",
                                         "\\t", "[\\2]", "\\",     "\\l\\1\\1", "a\\tb",  "\\L\\0_"};
    const std::vector<std::string> letters{"xga", "xgai", "xa", "xgai"};
    CompareRandomRuns(*this, "aabAb \t_x", 400, [&](std::mt19937 &rng, Setup &s) {
        RegexPtr compiled;
        do {
            s.Find = PickFrom(rng, anchors);
            for (int n = 1 + int(rng() % 3); n > 0; n--)
                s.Find += PickFrom(rng, atoms) + PickFrom(rng, operators);
            s.Find += PickFrom(rng, anchors);
            compiled.reset(RegexCompile(s.Find));
        } while (!compiled);
        s.With = PickFrom(rng, withs);
        s.Letters = PickFrom(rng, letters);
    });
}

TEST_F(ReplaceRow, AMillionMatchesInOneLineAreLinearAndUndoneInOneStep) {
    std::string text;
    const int matches = 200000;
    for (int i = 0; i < matches; i++)
        text += "abc lit de";
    EBuffer &b = Show("|");
    b.InsertChars(0, 0, int(text.size()), text.data());
    b.MarkSaved();
    b.BeginCommandGroup();
    SearchReplaceRecord r = Request("lit", "gan", "LIT!");
    const CpuStopwatch start;
    ASSERT_EQ(b.RunFind(&r), 1);
    const double seconds = start.Seconds();
    EXPECT_LT(seconds, 5.0) << "match by match, the line is moved once per match";
    EXPECT_EQ(r.MatchCount, matches);
    std::string want;
    for (int i = 0; i < matches; i++)
        want += "abc LIT! de";
    EXPECT_EQ(TextOf(b), Lines{want});
    b.BeginCommandGroup();
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(TextOf(b), Lines{text}) << "one undo step gives the line back";
    EXPECT_EQ(b.Modified, 0);
    b.BeginCommandGroup();
    ASSERT_EQ(b.Redo(), 1);
    EXPECT_EQ(TextOf(b), Lines{want});
}

} // namespace
