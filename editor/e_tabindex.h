#pragma once

#include <vector>

// Walks over a line's characters with tabs expanded to the next multiple of tabSize. Columns are
// carried wider than an int: a line of 2^31 bytes with tabs of any size stays countable.
namespace tabwalk {

// The tab stop right of col, no further than the largest column.
int NextTabStop(int col, int tabSize);

// The column reached after the characters from..to - 1, starting at column col.
long long ColumnAfter(const char *text, int from, int to, long long col, int tabSize);
// Starting at (from, col): the offset below to of the character that covers column, or to when the
// characters end first; *end is then the column reached at to.
int OffsetOf(const char *text, int from, int to, long long col, long long column, int tabSize,
             long long *end);

} // namespace tabwalk

// Known columns inside one long line with tabs, so that turning an offset into a column or back walks
// only from a nearby known point: a point (offset, column) about every kStep characters from the
// start, as far into the line as anything has been asked. An edit keeps the points before it, moves
// those after it by the count of characters it added and mends their columns: up to the first tab
// after the edit they shift by the edit's change of width, and past it by one multiple of the tab
// size, so only the segments up to that tab are walked again. Holds no pointer into the line: the
// line's characters and count are passed in, and the owner keeps the index in step with every change.
class ETabIndex {
  public:
    explicit ETabIndex(int tabSize) : TabSize(tabSize) {}

    int TabSizeOf() const { return TabSize; }
    // The column at which the character at offset (0 .. the line's count) starts.
    long long Column(const char *text, int offset);
    // The offset of the character covering column (0 or more); count when the column is at or past
    // the width, *end then being the width.
    int Offset(const char *text, int count, long long column, long long *end);
    // To be called after the oldCount characters at ofs became newCount others; text is the line as
    // it is now.
    void Replaced(const char *text, int ofs, int oldCount, int newCount);

    int PointCount() const { return int(Points.size()); }
    static constexpr int kStep = 1024;

  private:
    struct Point {
        int Ofs;
        long long Col;
        bool TabBefore; // a tab lies between the point before and this one
    };
    // A point kStep characters after the last one.
    void Append(const char *text);
    // The last point at or before offset, and the last at or left of column.
    int PointAtOffset(int offset) const;
    int PointAtColumn(long long column) const;
    // Mends the columns of the points from i on, the first of which has moved by shift columns.
    void ShiftFrom(const char *text, std::size_t i, long long shift);

    int TabSize;
    std::vector<Point> Points{{0, 0, false}};
};
