// Word wrap breaks a long new line at once; step by step it would break it again and again. Both
// must leave the same buffer: text, cursor, stored positions, line-end states, and the same after
// Undo and Redo; and WrapPara on one long line must be linear in time and in undo bytes.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "cpu_time.h"

namespace {

// Sums US.Top over the first US.Num groups, the figure the linear test keeps under three bytes for
// each character of the text.
long long UndoBytes(const EBuffer &b) {
    long long used = 0;
    for (int g = 0; g < b.US.Num; g++)
        used += b.US.Top[std::size_t(g)];
    return used;
}

// Runs one case twice on fresh buffers, once on each wrap path, so that the two results can be
// compared as strings.
class WrapLong : public BufferTest {
  protected:
    // One random case: the lines, margins and tab settings, whether a typed character under
    // WordWrap 2 wraps instead of WrapPara, the cursor, and three positions used for bookmark
    // "one", bookmark "two" and SavedPos.
    struct Setup {
        std::vector<std::string> Lines;
        int Left = 0, Right = 20, TabSize = 8, Expand = 1, WithTabs = 0, RecordMoves = 0, Typed = 0;
        EPos Cursor, Marks[3];
    };

    // Returns three snapshots: the command's result and state, the state after Undo, and the state
    // after Redo. A new command group is opened before each of the three steps.
    std::vector<std::string> Run(const Setup &s, int atOnceFrom) {
        EBuffer &b = Make(s.Lines);
        // The callers pass 1 and INT_MAX here for the two paths the test compares.
        b.WrapAtOnceFrom = atOnceFrom;
        b.Settings.Num[bf::LeftMargin] = s.Left;
        b.Settings.Num[bf::RightMargin] = s.Right;
        b.Settings.Num[bf::TabSize] = s.TabSize;
        b.Settings.Num[bf::ExpandTabs] = s.Expand;
        b.Settings.Num[bf::IndentWithTabs] = s.WithTabs;
        b.Settings.Num[bf::RecordCursorMoves] = s.RecordMoves;
        b.Settings.Num[bf::KeepBlockOnMove] = 1;
        b.PlaceBookmark("one", s.Marks[0]);
        b.PlaceBookmark("two", s.Marks[1]);
        b.SavedPos = s.Marks[2];
        // The block runs from bookmark "one" to bookmark "two"; the test puts Marks[0] on a row no
        // later than Marks[1].
        b.BB = s.Marks[0];
        b.BE = s.Marks[1];
        b.Cursor = s.Cursor;
        b.BeginCommandGroup();
        std::vector<std::string> states;
        int result;
        if (s.Typed) {
            b.Settings.Num[bf::WordWrap] = 2;
            result = b.TypeCharacter('w');
        } else {
            result = b.WrapPara();
        }
        // The result heads the first snapshot, so a different return value fails the same
        // comparison as different text.
        states.push_back("result " + std::to_string(result) + "\n" + FullStateOf(b));
        b.BeginCommandGroup();
        b.Undo();
        states.push_back(FullStateOf(b));
        b.BeginCommandGroup();
        b.Redo();
        states.push_back(FullStateOf(b));
        return states;
    }
};

TEST_F(WrapLong, AtOnceEqualsStepByStep) {
    std::mt19937 rng(17);
    const char *const words[] = {"a", "bb", "ccc", "dddd", "eeeeeee", "longerwordhere", "x"};
    const char *const blanks[] = {" ", " ", " ", "  ", "\t", " \t", "   "};
    // The seed is fixed at 17, so a failing round comes back on every run, and the trace names it.
    for (int round = 0; round < 300; round++) {
        Setup s;
        const int rows = 1 + int(rng() % 4);
        for (int r = 0; r < rows; r++) {
            std::string line;
            if (rng() % 6 == 0) line += "> ";
            if (rng() % 4 == 0) line += blanks[rng() % std::size(blanks)];
            // One line in five gets 0 to 2 words; the others get 0 to 59, which is enough to need
            // many breaks at the narrowest margins.
            const int n = rng() % 5 == 0 ? int(rng() % 3) : int(rng() % 60);
            for (int i = 0; i < n; i++) {
                line += words[rng() % std::size(words)];
                line += blanks[rng() % std::size(blanks)];
            }
            if (rng() % 3 == 0) line += words[rng() % std::size(words)];
            s.Lines.push_back(line);
        }
        s.Left = int(rng() % 4);
        // The text width is at least 4 columns and at most 33.
        s.Right = s.Left + 4 + int(rng() % 30);
        s.TabSize = 1 + int(rng() % 8);
        s.Expand = rng() % 4 != 0;
        s.WithTabs = int(rng() % 2);
        s.RecordMoves = int(rng() % 2);
        s.Typed = rng() % 4 == 0;
        auto place = [&](EPos &p) {
            p.Row = int(rng() % unsigned(rows));
            // Columns run up to twice the line length plus 2, so the cursor and marks also land
            // past the end of the line.
            p.Col = int(rng() % (s.Lines[std::size_t(p.Row)].size() * 2 + 3));
        };
        place(s.Cursor);
        for (EPos &m : s.Marks)
            place(m);
        if (s.Marks[1].Row < s.Marks[0].Row) std::swap(s.Marks[0], s.Marks[1]);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " margins " << s.Left << "-" << s.Right << " tab " << s.TabSize
                     << " expand " << s.Expand << " typed " << s.Typed);
        const std::vector<std::string> once = Run(s, 1);
        const std::vector<std::string> steps = Run(s, INT_MAX);
        ASSERT_EQ(once[0], steps[0]) << "after the wrap";
        ASSERT_EQ(once[1], steps[1]) << "after Undo";
        ASSERT_EQ(once[2], steps[2]) << "after Redo";
    }
}

TEST_F(WrapLong, OneLongLineIsLinearInTimeAndUndo) {
    std::string text;
    unsigned seed = 1;
    // Each word is 2 to 9 copies of one letter followed by a space, so no word is wider than the
    // 72-column margin.
    while (text.size() < 320000) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(std::size_t(2 + (seed >> 16) % 8), char('a' + (seed >> 8) % 26));
        text += ' ';
    }
    EBuffer &b = Make({text});
    b.Settings.Num[bf::LeftMargin] = 0;
    b.Settings.Num[bf::RightMargin] = 72;
    b.BeginCommandGroup();
    const CpuStopwatch start;
    ASSERT_EQ(b.WrapPara(), 1);
    const double seconds = start.Seconds();
    EXPECT_LT(seconds, 2.0) << "the rest of the line moved at every break";
    EXPECT_LT(UndoBytes(b), 3 * (long long)text.size()) << "the rest of the line was recorded at every break";
    // Words of at most 10 columns with their space, on lines of at most 72 columns, need about
    // 320000 / 72 ≈ 4445 rows or more.
    EXPECT_GT(b.RCount, 4000);
    b.BeginCommandGroup();
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(TextOf(b), std::vector<std::string>{text});
}

} // namespace
