// Columns and offsets of lines whose first tab the line record remembers, against the walk from the
// line's start, after random edits with every byte value; and their cost on a 10 MB line.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "buffer_fixture.h"
#include "cpu_time.h"
#include "editor/e_trans.h"

namespace {

// Reference for ScreenColumn: walks from the line's start, sending a tab to the next multiple of
// tabSize and any other byte one column on. Offsets past the end add one column each. For "a\tb"
// with tab size 4, the a ends at 1, the tab at 4 and the b at 5, so offset 5 gives 5 + (5 - 3) =
// 7.
int WalkColumn(const std::string &s, int offset, int tabSize) {
    int col = 0;
    for (int i = 0; i < std::min<int>(offset, int(s.size())); i++)
        col = s[std::size_t(i)] == '\t' ? tabSize * (col / tabSize + 1) : col + 1;
    return col + std::max(0, offset - int(s.size()));
}

// Reference for ColumnToOffset: returns the offset of the byte whose span covers the column, so
// any column inside a tab maps to the tab itself. Columns beyond the text add to its length. For
// "a\tb" with tab size 4, column 2 lies in the tab's span from 1 to 4 and gives offset 1.
int WalkOffset(const std::string &s, int column, int tabSize) {
    int col = 0;
    for (int j = 0; j < int(s.size()); j++) {
        int next = s[std::size_t(j)] == '\t' ? tabSize * (col / tabSize + 1) : col + 1;
        if (column < next) return j;
        col = next;
    }
    return int(s.size()) + (column - col);
}

class LineColumns : public BufferTest {};

// A fixed seed makes the 3000 random steps repeat exactly. Each step inserts, deletes or
// translates the only line. It then draws a new tab size from 1 to 8 and compares both conversions
// with the walks at every offset and column, up to three past the line's end.
TEST_F(LineColumns, AgreeWithTheWalkAfterEveryEdit) {
    std::mt19937 rng(11);
    EBuffer &b = Make({""});
    b.Settings.Num[bf::Undo] = 0;
    TransTable upper;
    BuildCaseTable(upper, 0);
    TransTable tabs; // turns blanks into tabs, the way a table may
    for (int c = 0; c < 256; c++)
        tabs[std::size_t(c)] = static_cast<unsigned char>(c == ' ' ? '\t' : c);
    // One byte in four is a tab, and the rest are any byte value, which again may be a tab or a
    // blank.
    auto byte = [&] { return rng() % 4 == 0 ? '\t' : char(rng() % 256); };
    for (int step = 0; step < 3000; step++) {
        std::string text = TextOf(b)[0];
        const int count = int(text.size());
        switch (rng() % 5) {
        case 0:
        case 1: {
            std::string piece;
            for (int n = int(rng() % 6); n > 0; n--)
                piece += byte();
            // The insert offset ranges over 0 to count inclusive, so text is also appended at the
            // end of the line.
            const int at = int(rng() % unsigned(count + 1));
            b.InsertChars(0, at, int(piece.size()), rng() % 5 == 0 ? nullptr : piece.data());
            break;
        }
        case 2:
        case 3:
            // The deleted length, 1 to 4, is drawn apart from the offset, so it may reach past the
            // line's end.
            if (count > 0) b.DeleteChars(0, int(rng() % unsigned(count)), 1 + int(rng() % 4));
            break;
        default:
            // The cursor is put on the only line before it is translated, either into upper case
            // or with blanks turned into tabs.
            b.Cursor = EPos{0, 0};
            b.TranslateLine(rng() % 2 ? upper : tabs);
            break;
        }
        // The tab size changes after the edit, so the line is checked under a size it was not
        // edited with.
        b.Settings.Num[bf::TabSize] = 1 + int(rng() % 8);
        text = TextOf(b)[0];
        const ETextLine *line = b.RealLine(0);
        const int tabSize = b.TabSize();
        SCOPED_TRACE(testing::Message() << "step " << step << " tab size " << tabSize);
        for (int ofs = 0; ofs <= int(text.size()) + 3; ofs++)
            ASSERT_EQ(b.ScreenColumn(line, ofs), WalkColumn(text, ofs, tabSize)) << "offset " << ofs;
        const int width = WalkColumn(text, int(text.size()), tabSize);
        for (int col = 0; col <= width + 3; col++)
            ASSERT_EQ(b.ColumnToOffset(line, col), WalkOffset(text, col, tabSize)) << "column " << col;
    }
}

// The line record notes a first tab exactly only near the start; past that it knows only that
// none comes before. Edits that move a tab across that border must still give the walk's columns.
TEST_F(LineColumns, AFirstTabFarFromTheStartMovesAcrossWhatTheLineNotes) {
    struct Step {
        const char *What;
        bool Insert;
        int Ofs;
        std::string Text; // inserted; its length is the count erased
    };
    const std::string x10(10, 'x'), x30(30, 'x');
    // Starting from 260 x's, a tab and 200 x's, the first step moves the tab to 250 and the second
    // to 280. A tab then goes in at 400 and the tab at 280 is erased, which leaves the other one
    // at 399. Erasing 160 x's brings it to 239. A tab inserted at 5 is erased again, and finally
    // the tab at 239 is erased, leaving no tab.
    const Step steps[] = {
        {"the tab comes down below the border", false, 0, x10},
        {"and goes back up past it", true, 0, x30},
        {"a second tab far after it", true, 400, "\t"},
        {"the first tab goes: the second is far", false, 280, "\t"},
        {"the far tab comes down", false, 0, std::string(160, 'x')},
        {"a tab in front of everything", true, 5, "\t"},
        {"it goes again", false, 5, "\t"},
        {"the last tab goes", false, 239, "\t"},
    };
    std::string start(260, 'x');
    start += '\t';
    start += std::string(200, 'x');
    EBuffer &b = Make({start});
    b.Settings.Num[bf::Undo] = 0;
    b.Settings.Num[bf::TabSize] = 8;
    auto columnsAgree = [&] {
        const ETextLine *line = b.RealLine(0);
        const std::string text = TextOf(b)[0];
        for (int ofs = 0; ofs <= int(text.size()); ofs++)
            ASSERT_EQ(b.ScreenColumn(line, ofs), WalkColumn(text, ofs, 8)) << "offset " << ofs;
        const int width = WalkColumn(text, int(text.size()), 8);
        for (int col = 0; col <= width; col++)
            ASSERT_EQ(b.ColumnToOffset(line, col), WalkOffset(text, col, 8)) << "column " << col;
    };
    columnsAgree(); // so that the line has noted its first tab before the edits
    for (const Step &s : steps) {
        SCOPED_TRACE(s.What);
        if (s.Insert) {
            b.InsertChars(0, s.Ofs, int(s.Text.size()), s.Text.data());
        } else {
            // Each delete first checks that the bytes at its offset are the ones listed. A step
            // that has drifted from the line's contents then fails here instead of erasing other
            // text.
            ASSERT_EQ(TextOf(b)[0].substr(std::size_t(s.Ofs), s.Text.size()), s.Text);
            b.DeleteChars(0, s.Ofs, int(s.Text.size()));
        }
        columnsAgree();
    }
}

// Inserting and removing a tab at offset 0 leaves the 10,000,000 x's unchanged, but the line has
// now been through edits involving a tab. With no tab, each column equals its offset, so the 2000
// conversions near the end must not cost a walk over the whole line.
TEST_F(LineColumns, ATenMegabyteLineWithoutATabNeedsNoWalk) {
    EBuffer &b = Make({std::string(10000000, 'x')});
    b.InsertChars(0, 0, 1, "\t");
    b.DeleteChars(0, 0, 1);
    const ETextLine *line = b.RealLine(0);
    const CpuStopwatch start;
    long long sum = 0;
    for (int i = 0; i < 2000; i++)
        sum += b.ColumnToOffset(line, 9999000 + i) + b.ScreenColumn(line, 9999000 + i) + b.LineWidth(0);
    const double seconds = start.Seconds();
    // Checking the sum keeps the loop's results in use.
    EXPECT_GT(sum, 0);
    EXPECT_LT(seconds, 0.5) << "each conversion walked the line";
}

} // namespace
