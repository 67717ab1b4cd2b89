#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "buffer_fixture.h"

namespace {

using LineStorage = BufferTest;

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST_F(LineStorage, CapacityDoublesAndShrinksByAThird) {
    EBuffer &b = Make({""});
    EXPECT_EQ(b.RAllocated, 1);
    EXPECT_EQ(b.VAllocated, 1);
    // Lines after each insertion, then after each deletion, with the capacity expected.
    const int grow[][2] = {{2, 2}, {3, 4}, {4, 4}, {5, 8}};
    for (auto [count, cap] : grow) {
        ASSERT_EQ(b.InsertLine(0, 0, 1), 1);
        EXPECT_EQ(b.RCount, count);
        EXPECT_EQ(b.RAllocated, cap) << "after growing to " << count << " lines";
        EXPECT_EQ(b.VAllocated, cap) << "after growing to " << count << " visible rows";
    }
    const int shrink[][2] = {{4, 8}, {3, 6}, {2, 4}, {1, 3}};
    for (auto [count, cap] : shrink) {
        ASSERT_EQ(b.DeleteLine(b.RCount - 1, 1), 1);
        EXPECT_EQ(b.RCount, count);
        EXPECT_EQ(b.RAllocated, cap) << "after shrinking to " << count << " lines";
        EXPECT_EQ(b.VAllocated, cap) << "after shrinking to " << count << " visible rows";
    }
}

TEST_F(LineStorage, GapFollowsEditsAtBothEndsAndAcrossIt) {
    EBuffer &b = Make(Numbered(8));
    std::vector<std::string> ref = Numbered(8);
    struct Step {
        bool insert;
        int row;
    };
    // At the gap, at both ends, then far across it in both directions.
    const Step steps[] = {{true, 8},  {true, 9}, {false, 9}, {true, 0}, {false, 0},
                          {true, 4},  {true, 5}, {false, 5}, {true, 1}, {false, 7},
                          {false, 0}, {true, 6}, {false, 1}, {true, 2}, {false, int(ref.size())}};
    int tag = 0;
    for (const Step &s : steps) {
        int row = std::min(s.row, int(ref.size()) - (s.insert ? 0 : 1));
        if (s.insert) {
            std::string text = "new " + std::to_string(tag++);
            ASSERT_EQ(b.InsertLineAt(EPos{row, 0}, int(text.size()), text.data()), 1);
            ref.insert(ref.begin() + row, text);
        } else {
            ASSERT_EQ(b.DeleteLine(row, 1), 1);
            ref.erase(ref.begin() + row);
        }
        ASSERT_EQ(Text(), ref) << (s.insert ? "insert at " : "delete at ") << row;
        EXPECT_EQ(b.RGap, s.insert ? row + 1 : row) << "gap after the edit at " << row;
        EXPECT_EQ(b.VCount, b.RCount);
        for (int v = 0; v < b.VCount; v++)
            ASSERT_EQ(b.VisDelta(v), 0) << "visible row " << v;
    }
}

TEST_F(LineStorage, MovingTheGapKeepsTheElements) {
    EBuffer &b = Make(Numbered(6));
    std::vector<std::string> ref = Numbered(6);
    for (int pos : {0, 6, 3, 3, 1, 5})
        ASSERT_EQ(b.MoveRealGap(pos), 1) << pos;
    EXPECT_EQ(b.MoveRealGap(-1), 0);
    EXPECT_EQ(b.MoveRealGap(7), 0);
    EXPECT_EQ(b.RGap, 5);
    EXPECT_EQ(Text(), ref);
    ASSERT_EQ(b.AllocRealLines(20), 1);
    EXPECT_EQ(b.RAllocated, 20);
    EXPECT_EQ(Text(), ref);
    EXPECT_EQ(b.AllocRealLines(5), 0) << "too small for the lines";
}

// Rows 3..5 under a closed fold at 2, rows 8..9 under one at 7.
class VisibleRows : public BufferTest {
  protected:
    void SetUp() override {
        Make(Numbered(10));
        for (int r : {3, 4, 5, 8, 9})
            HideRow(*B, r);
    }
};

TEST_F(VisibleRows, ConvertBetweenRealAndVisible) {
    EBuffer &b = *B;
    ASSERT_EQ(b.VCount, 5);
    struct Case {
        int row, vis, near, before;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2},  {3, -1, 2, 3}, {5, -1, 2, 3},
                          {6, 3, 3, 3}, {7, 4, 4, 4}, {8, -1, 4, 5}, {9, -1, 4, 5}, {10, -1, 5, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(b.RealToVis(c.row), c.vis) << "RealToVis(" << c.row << ")";
        EXPECT_EQ(b.RealToVisNear(c.row), c.near) << "RealToVisNear(" << c.row << ")";
        EXPECT_EQ(b.VisRowsBefore(c.row), c.before) << "VisRowsBefore(" << c.row << ")";
    }
    const int real[] = {0, 1, 2, 6, 7};
    for (int v = 0; v < 5; v++)
        EXPECT_EQ(b.VisToReal(v), real[v]) << "VisToReal(" << v << ")";
    EXPECT_EQ(b.VisToReal(5), 10) << "one past the last visible row";
}

// Random line inserts and deletes on visible rows, with hidden rows about, against a reference
// of which lines are hidden.
TEST_F(VisibleRows, ConversionFollowsInsertsAndDeletes) {
    EBuffer &b = *B;
    std::vector<bool> hidden(10, false);
    for (int r : {3, 4, 5, 8, 9})
        hidden[r] = true;
    std::mt19937 rng(7);
    for (int step = 0; step < 400; step++) {
        std::vector<int> visible;
        for (int r = 0; r < int(hidden.size()); r++)
            if (!hidden[r]) visible.push_back(r);
        bool insert = visible.size() < 3 || rng() % 2 == 0;
        if (insert) {
            // Before any visible row, or at the end; never under a hidden row, which would join
            // the fold that hides it.
            int i = int(rng() % (visible.size() + 1));
            int row = i == int(visible.size()) ? b.RCount : visible[i];
            if (row > 0 && hidden[row - 1]) continue;
            ASSERT_EQ(b.InsertLine(row, 0, 1), 1);
            hidden.insert(hidden.begin() + row, false);
        } else {
            int row = visible[1 + rng() % (visible.size() - 1)]; // row 0 stays
            ASSERT_EQ(b.DeleteLine(row, 1), 1);
            hidden.erase(hidden.begin() + row);
        }
        ASSERT_EQ(b.RCount, int(hidden.size()));
        int v = 0;
        for (int r = 0; r < b.RCount; r++) {
            if (hidden[r]) {
                ASSERT_EQ(b.RealToVis(r), -1) << "step " << step << " row " << r;
                ASSERT_EQ(b.RealToVisNear(r), v - 1) << "step " << step << " row " << r;
            } else {
                ASSERT_EQ(b.RealToVis(r), v) << "step " << step << " row " << r;
                ASSERT_EQ(b.RealToVisNear(r), v) << "step " << step << " row " << r;
                ASSERT_EQ(b.VisToReal(v), r) << "step " << step << " vrow " << v;
                v++;
            }
        }
        ASSERT_EQ(b.VCount, v);
        ASSERT_EQ(b.RealToVisNear(b.RCount), b.VCount);
    }
}

struct TabCase {
    const char *text;
    int expandTabs, tabSize;
    int offset, column; // ScreenColumn(offset) == column
};

TEST_F(LineStorage, ScreenColumnOfOffsets) {
    const TabCase cases[] = {
        {"a\tb", 1, 8, 0, 0},  {"a\tb", 1, 8, 1, 1},  {"a\tb", 1, 8, 2, 8},  {"a\tb", 1, 8, 3, 9},
        {"a\tb", 1, 8, 6, 12}, {"\t\tx", 1, 4, 2, 8}, {"\t\tx", 1, 4, 3, 9}, {"a\tb", 1, 1, 2, 2},
        {"a\tb", 0, 8, 2, 2},  {"a\tb", 0, 8, 5, 5},  {"", 1, 8, 3, 3},      {"abcdefgh\tx", 1, 8, 9, 16},
        {"a\tb", 1, 0, 2, 2},  {"a\tb", 1, -3, 3, 3},
    };
    for (const TabCase &c : cases) {
        EBuffer &b = Make({c.text});
        b.Settings.Num[bf::ExpandTabs] = c.expandTabs;
        b.Settings.Num[bf::TabSize] = c.tabSize; // below 1 counts as 1
        EXPECT_EQ(b.ScreenColumn(b.RealLine(0), c.offset), c.column)
            << "\"" << c.text << "\" ExpandTabs " << c.expandTabs << " TabSize " << c.tabSize << " offset "
            << c.offset;
    }
}

TEST_F(LineStorage, OffsetOfColumns) {
    const TabCase cases[] = {
        {"a\tb", 1, 8, 0, 0}, {"a\tb", 1, 8, 1, 1}, {"a\tb", 1, 8, 1, 4},  {"a\tb", 1, 8, 1, 7},
        {"a\tb", 1, 8, 2, 8}, {"a\tb", 1, 8, 3, 9}, {"a\tb", 1, 8, 6, 12}, {"\t\tx", 1, 4, 1, 5},
        {"a\tb", 1, 1, 2, 2}, {"a\tb", 0, 8, 1, 1}, {"a\tb", 0, 8, 7, 7},  {"", 1, 8, 4, 4},
        {"a\tb", 1, 0, 1, 1},
    };
    for (const TabCase &c : cases) {
        EBuffer &b = Make({c.text});
        b.Settings.Num[bf::ExpandTabs] = c.expandTabs;
        b.Settings.Num[bf::TabSize] = c.tabSize;
        EXPECT_EQ(b.ColumnToOffset(b.RealLine(0), c.column), c.offset)
            << "\"" << c.text << "\" ExpandTabs " << c.expandTabs << " TabSize " << c.tabSize << " column "
            << c.column;
    }
}

TEST(TextLine, BlockHoldsCountWithTheLowBitsSet) {
    ETextLine empty(0, nullptr);
    EXPECT_EQ(ETextLine::Capacity(0), 3);
    ETextLine blanks(5, nullptr);
    EXPECT_EQ(std::string(blanks.Chars.get(), 5), "     ");
    EXPECT_EQ(ETextLine::Capacity(5), 7);
    EXPECT_EQ(ETextLine::Capacity(8), 11);
    auto adopted = ETextLine::Adopt(std::make_unique<char[]>(7), 4);
    EXPECT_EQ(adopted->Count, 4);
    EXPECT_EQ(adopted->EndState, 0);
}

// One change of characters on a line of its own block and on one in a chunk: the text, the first
// tab and the columns are those of the resulting text, and text no longer than what it replaces
// (or a block with room for it) leaves the characters where they are.
TEST(TextLine, ReplaceCharsKeepsTextTabsAndPlace) {
    struct Case {
        std::string Text;
        int Ofs, Count;
        std::string With;
    };
    const std::string far(300, 'x');
    const Case cases[] = {
        {"abc lambda def", 4, 6, "LAMBDA"},   // as long
        {"abc lambda def", 4, 6, "fn"},       // shorter
        {"abc lambda def", 4, 6, "function"}, // longer
        {"lambda", 0, 6, "x"},                // the whole line
        {"abcdefg", 6, 1, "YZ"},              // a block at its capacity, one more
        {"abcdefg", 0, 1, "Z"},               // a block at its capacity, as long
        {"a\tb\tc", 1, 1, "    "},            // the first tab goes
        {"abc", 1, 1, "\t"},                  // a tab where there was none
        {"ab\tcd", 3, 1, "x\ty"},             // after the first tab
        {"ab\tcd", 0, 2, "\t"},               // a tab before the first one
        {far + "\tq", 290, 5, "\t"},          // a tab before a far first tab
        {far + "\tq", 298, 4, "yy"},          // the far first tab goes
    };
    for (const Case &c : cases)
        for (bool carved : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << '"' << c.Text << "\" at " << c.Ofs << (carved ? " carved" : ""));
            ELineCarver carver;
            ETextLine *line = carved ? carver.Copy(c.Text.data(), int(c.Text.size()))
                                     : new ETextLine(int(c.Text.size()), c.Text.data());
            ASSERT_NE(line, nullptr);
            line->FirstTab(); // so that the change starts from a known first tab
            const char *before = line->Chars.get();
            const int oldCount = line->Count;
            line->ReplaceChars(c.Ofs, c.Count, c.With.data(), int(c.With.size()));
            std::string want = c.Text;
            want.replace(std::size_t(c.Ofs), std::size_t(c.Count), c.With);
            ASSERT_EQ(std::string(line->Chars.get(), std::size_t(line->Count)), want);
            EXPECT_EQ(line->FirstTab(), int(std::min(want.find('\t'), want.size())));
            ETextLine fresh(int(want.size()), want.data());
            for (int ofs = 0; ofs <= line->Count; ofs++)
                ASSERT_EQ(line->ColumnOf(ofs, 4), fresh.ColumnOf(ofs, 4)) << "offset " << ofs;
            const bool fits = carved ? c.With.size() <= std::size_t(c.Count)
                                     : ETextLine::Capacity(line->Count) == ETextLine::Capacity(oldCount);
            if (fits) {
                EXPECT_EQ(line->Chars.get(), before);
            }
            delete line;
        }
}

} // namespace
