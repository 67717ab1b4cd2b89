// Long lines keep known columns inside them. Every column and offset of such lines must stay what
// the walk from the line's start gives, through every kind of edit, tab-size change and reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "editor/e_search.h"
#include "editor/e_tabindex.h"
#include "editor/e_trans.h"
#include "file_fixture.h"

namespace {

// The columns of a line by the plain walk from its start, each offset's at once.
class Walked {
  public:
    Walked(const std::string &s, int tabSize, bool expand) : Expand(expand) {
        Cols.reserve(s.size() + 1);
        int col = 0;
        for (char c : s) {
            Cols.push_back(col);
            col = c == '\t' && expand ? tabSize * (col / tabSize + 1) : col + 1;
        }
        Cols.push_back(col);
    }
    int Column(int offset) const {
        const int n = int(Cols.size()) - 1;
        if (offset <= 0) return offset;
        return offset <= n ? Cols[std::size_t(offset)] : Cols.back() + (offset - n);
    }
    int Offset(int column) const {
        const int n = int(Cols.size()) - 1;
        if (column <= 0) return column;
        if (column >= Cols.back()) return n + (column - Cols.back());
        return int(std::upper_bound(Cols.begin(), Cols.end(), column) - Cols.begin()) - 1;
    }
    int Width() const { return Cols.back(); }

  private:
    bool Expand;
    std::vector<int> Cols;
};

std::string RandomText(std::mt19937 &rng, int length, int tabOneIn) {
    std::string s;
    for (int i = 0; i < length; i++)
        s += rng() % unsigned(tabOneIn) == 0 ? '\t' : char('a' + rng() % 4);
    return s;
}

class TabIndex : public FileTest {
  protected:
    // Compares asked columns and offsets of every row with the walk: a few, many, or all of them, so
    // that the known columns are sometimes far behind the edits and sometimes complete.
    void Check(EBuffer &b, std::mt19937 &rng, int step) {
        const std::vector<std::string> text = TextOf(b);
        const int tabSize = b.TabSize();
        const bool expand = b.Settings.Num[bf::ExpandTabs] != 0;
        const unsigned mode = rng() % 8;
        for (int row = 0; row < b.RCount; row++) {
            const std::string &s = text[std::size_t(row)];
            const Walked walk(s, tabSize, expand);
            const ETextLine *line = b.RealLine(row);
            const int n = int(s.size());
            auto check = [&](int ofs, int col) {
                ASSERT_EQ(b.ScreenColumn(line, ofs), walk.Column(ofs))
                    << "step " << step << " row " << row << " offset " << ofs << " tab size " << tabSize;
                ASSERT_EQ(b.ColumnToOffset(line, col), walk.Offset(col))
                    << "step " << step << " row " << row << " column " << col << " tab size " << tabSize;
            };
            if (mode == 0) continue;
            if (mode == 1 && step % 16 == 0) {
                for (int i = 0; i <= n + 2; i++)
                    ASSERT_NO_FATAL_FAILURE(check(i, walk.Column(i)));
                for (int c = 0; c <= walk.Width() + 2; c++)
                    ASSERT_NO_FATAL_FAILURE(check(walk.Offset(c), c));
                continue;
            }
            const int asks = mode < 4 ? 3 : 60;
            for (int i = 0; i < asks; i++) {
                // Near the end now and then, where typing goes and End looks.
                const int ofs = rng() % 4 == 0 ? n - int(rng() % 40) : int(rng() % unsigned(n + 4));
                ASSERT_NO_FATAL_FAILURE(check(std::max(ofs, 0), int(rng() % unsigned(walk.Width() + 4))));
            }
            ASSERT_NO_FATAL_FAILURE(check(n, walk.Width()));
        }
    }
};

TEST_F(TabIndex, LongLinesAgreeWithTheWalkThroughEveryKindOfEdit) {
    std::mt19937 rng(24);
    // A tab now and then, a table's tab every few characters, and one tab in front.
    const std::string start = RandomText(rng, 20000, 1500) + "\n" + RandomText(rng, 12000, 8) + "\n\t" +
                              RandomText(rng, 9000, 1000000) + "\n";
    const std::string path = Dir.Write("long", start);
    EBuffer &b = Open(path);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    b.Settings.Num[bf::Undo] = 1;
    TransTable upper, tabs, blanks;
    BuildCaseTable(upper, 0);
    for (int c = 0; c < 256; c++) {
        tabs[std::size_t(c)] = static_cast<unsigned char>(c == 'b' ? '\t' : c);
        blanks[std::size_t(c)] = static_cast<unsigned char>(c == '\t' ? ' ' : c);
    }
    for (int step = 0; step < 600; step++) {
        b.BeginCommandGroup();
        const int row = int(rng() % unsigned(b.RCount));
        const int count = b.RealLine(row)->Count;
        const int width = b.LineWidth(row);
        // Mostly small, now and then a piece longer than the distance between known columns.
        const int size = rng() % 10 == 0 ? 1 + int(rng() % 5000) : 1 + int(rng() % 6);
        const unsigned what = rng() % 20;
        switch (what) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const std::string piece = RandomText(rng, size, rng() % 2 ? 3 : 50);
            b.InsertChars(row, int(rng() % unsigned(count + 1)), size, rng() % 6 ? piece.data() : nullptr);
            break;
        }
        case 4:
        case 5:
        case 6:
            if (count > 0) b.DeleteChars(row, int(rng() % unsigned(count)), size);
            break;
        case 7: {
            const std::string piece = RandomText(rng, size, 4);
            b.InsertText(row, int(rng() % unsigned(width + 3)), size, piece.data(), 1);
            break;
        }
        case 8:
            if (width > 0) b.DeleteText(row, int(rng() % unsigned(width)), size, 1);
            break;
        case 9: {
            b.Cursor = EPos{b.RealToVis(row), int(rng() % unsigned(width + 1))};
            const TransTable *table[] = {&upper, &tabs, &blanks};
            if (rng() % 2)
                b.TranslateChar(*table[rng() % 3]);
            else
                b.TranslateLine(*table[rng() % 3]);
            break;
        }
        case 10:
        case 11: b.Undo(); break;
        case 12: b.Redo(); break;
        case 13:
            // Split and joined again at once, or the lines left as they are for a while.
            b.SplitLine(row, int(rng() % unsigned(width + 1)));
            if (rng() % 2 && row + 1 < b.RCount) b.JoinLine(row, b.LineWidth(row));
            break;
        case 14:
            if (b.RCount > 3)
                b.JoinLine(row == b.RCount - 1 ? row - 1 : row, 0);
            else
                b.LineDuplicate();
            break;
        case 15:
            if (b.RCount > 3)
                b.DeleteLine(row, 1);
            else if (b.InsertLine(row, 1, 1))
                b.InsertChars(row + 1, 0, count, b.RealLine(row)->Chars.get());
            break;
        case 16: {
            SearchReplaceRecord r;
            SetSearchText(r.Find, rng() % 2 ? "ab" : "\t");
            SetSearchText(r.Replace, rng() % 2 ? "\tc\t" : "");
            ASSERT_EQ(ParseSearchOptions(1, "gan", &r.Options), 1);
            r.Options |= FindOpt_Replace;
            b.RunFind(&r);
            break;
        }
        case 17:
            if (rng() % 4 == 0) {
                // Broken into short lines and joined back into one.
                b.Settings.Num[bf::LeftMargin] = 0;
                b.Settings.Num[bf::RightMargin] = 60;
                b.Cursor = EPos{b.RealToVis(row), 0};
                const int before = b.RCount;
                b.WrapPara();
                while (b.RCount > before && row + 1 < b.RCount)
                    b.JoinLine(row, b.LineWidth(row));
            }
            break;
        default: {
            // Every record goes and new ones come, likely at the same addresses.
            const std::vector<std::string> text = TextOf(b);
            std::string bytes = text[0];
            for (std::size_t i = 1; i < text.size(); i++)
                bytes += "\n" + text[i];
            Dir.Write("long", bytes);
            b.Modified = 0;
            ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
            ASSERT_TRUE(TextOf(b) == text) << "step " << step;
            break;
        }
        }
        if (rng() % 4 == 0) b.Settings.Num[bf::TabSize] = 1 + int(rng() % 8);
        if (rng() % 12 == 0) b.Settings.Num[bf::ExpandTabs] = !b.Settings.Num[bf::ExpandTabs];
        ASSERT_NO_FATAL_FAILURE(Check(b, rng, step));
    }
}

// A line record deleted with its known columns, and another made where it was: the new line must
// not find the old one's columns.
TEST_F(TabIndex, ARecordMadeWhereADeletedOneWasStartsAfresh) {
    const std::string before = "\t" + std::string(20000, 'x');
    std::string after(20001, 'y');
    for (std::size_t i = 0; i < after.size(); i += 3)
        after[i] = '\t';
    const Walked walk(after, 8, true);
    for (int round = 0; round < 3; round++) {
        auto *line = new ETextLine(int(before.size()), before.data());
        EXPECT_EQ(line->ColumnOf(line->Count, 8), 8 + 20000);
        delete line;
        line = new ETextLine(int(after.size()), after.data());
        EXPECT_EQ(line->ColumnOf(line->Count, 8), walk.Width());
        EXPECT_EQ(line->OffsetOf(20000, 8), walk.Offset(20000));
        delete line;
    }
}

// The known columns shifted by edits in front of them, on a 10 MB table: each key costs only the
// walk from the nearest known column.
TEST_F(TabIndex, TypingIntoATenMegabyteTableWalksOnlyNearby) {
    std::string table(10000000, 'x');
    for (std::size_t i = 7; i < table.size(); i += 8)
        table[i] = '\t';
    EBuffer &b = Open(Dir.File("table"));
    b.Settings.Num[bf::Undo] = 0;
    b.InsertChars(0, 0, int(table.size()), table.data());
    const ETextLine *line = b.RealLine(0);
    ASSERT_EQ(b.LineWidth(0), 10000000);
    // Only the conversions are timed: moving half the line for each insertion costs what it costs.
    double spent = 0;
    for (int i = 0; i < 200; i++) {
        const int at = int(std::size_t(i) * 49999 % table.size());
        b.InsertChars(0, at, 1, "y");
        table.insert(std::size_t(at), 1, 'y');
        const CpuStopwatch start;
        const int width = b.LineWidth(0);
        const int last = b.ColumnToOffset(line, width - 1);
        const int col = b.ScreenColumn(line, at + 1);
        spent += start.Seconds();
        ASSERT_EQ(last, line->Count - 1);
        ASSERT_GE(col, at + 1);
    }
    EXPECT_LT(spent, 0.2) << "each conversion walked the line";
    const Walked walk(table, 8, true);
    EXPECT_EQ(b.LineWidth(0), walk.Width());
    for (int ofs = 0; ofs < int(table.size()); ofs += 99991)
        EXPECT_EQ(b.ScreenColumn(line, ofs), walk.Column(ofs)) << ofs;
}

} // namespace
