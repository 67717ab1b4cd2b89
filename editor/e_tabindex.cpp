#include "editor/e_tabindex.h"

#include <algorithm>
#include <cstring>

#include "editor/e_pos.h"

namespace {

// The next tab at or after from, below to; to when there is none.
int NextTab(const char *text, int from, int to) {
    if (from >= to) return to;
    const void *tab = std::memchr(text + from, '\t', std::size_t(to - from));
    return tab ? int(static_cast<const char *>(tab) - text) : to;
}

long long AfterTab(long long col, int tabSize) {
    return tabSize * (col / tabSize + 1);
}

} // namespace

namespace tabwalk {

int NextTabStop(int col, int tabSize) {
    return int(std::min<long long>(AfterTab(col, tabSize), kMaxPosition));
}

long long ColumnAfter(const char *text, int from, int to, long long col, int tabSize) {
    while (from < to) {
        const int tab = NextTab(text, from, to);
        col += tab - from;
        if (tab == to) break;
        col = AfterTab(col, tabSize);
        from = tab + 1;
    }
    return col;
}

int OffsetOf(const char *text, int from, int to, long long col, long long column, int tabSize,
             long long *end) {
    while (from < to) {
        const int tab = NextTab(text, from, to);
        // Every character before the tab is one column wide.
        if (column < col + (tab - from)) return from + int(column - col);
        col += tab - from;
        if (tab == to) break;
        const long long next = AfterTab(col, tabSize);
        if (column < next) return tab;
        col = next;
        from = tab + 1;
    }
    *end = col;
    return to;
}

} // namespace tabwalk

void ETabIndex::Append(const char *text) {
    const Point &last = Points.back();
    const int to = last.Ofs + kStep;
    const long long col = tabwalk::ColumnAfter(text, last.Ofs, to, last.Col, TabSize);
    const bool tab = NextTab(text, last.Ofs, to) < to;
    Points.push_back({to, col, tab});
}

int ETabIndex::PointAtOffset(int offset) const {
    auto it = std::upper_bound(Points.begin(), Points.end(), offset,
                               [](int ofs, const Point &p) { return ofs < p.Ofs; });
    return int(it - Points.begin()) - 1;
}

int ETabIndex::PointAtColumn(long long column) const {
    auto it = std::upper_bound(Points.begin(), Points.end(), column,
                               [](long long col, const Point &p) { return col < p.Col; });
    return int(it - Points.begin()) - 1;
}

long long ETabIndex::Column(const char *text, int offset) {
    while (offset - Points.back().Ofs >= kStep)
        Append(text);
    const Point &p = Points[std::size_t(PointAtOffset(offset))];
    return tabwalk::ColumnAfter(text, p.Ofs, offset, p.Col, TabSize);
}

int ETabIndex::Offset(const char *text, int count, long long column, long long *end) {
    while (Points.back().Col <= column && count - Points.back().Ofs >= kStep)
        Append(text);
    const Point &p = Points[std::size_t(PointAtColumn(column))];
    return tabwalk::OffsetOf(text, p.Ofs, count, p.Col, column, TabSize, end);
}

void ETabIndex::Replaced(const char *text, int ofs, int oldCount, int newCount) {
    // The points up to ofs see the same characters before them as before.
    const std::size_t a = std::size_t(PointAtOffset(ofs));
    if (a + 1 == Points.size()) return;
    // Points inside what was replaced go; the others after it move with their characters.
    auto firstKept = std::upper_bound(Points.begin() + long(a) + 1, Points.end(), ofs + oldCount,
                                      [](int at, const Point &p) { return at < p.Ofs; });
    Points.erase(Points.begin() + long(a) + 1, firstKept);
    if (a + 1 == Points.size()) return;
    for (std::size_t i = a + 1; i < Points.size(); i++)
        Points[i].Ofs += newCount - oldCount;
    // From the last point kept in front to the first one after, through the new text: walked again,
    // with new points where that stretch has grown long.
    std::vector<Point> fresh;
    Point from = Points[a];
    const Point next = Points[a + 1];
    while (next.Ofs - from.Ofs >= 2 * kStep) {
        const int to = from.Ofs + kStep;
        from = {to, tabwalk::ColumnAfter(text, from.Ofs, to, from.Col, TabSize),
                NextTab(text, from.Ofs, to) < to};
        fresh.push_back(from);
    }
    Point &first = Points[a + 1];
    const long long col = tabwalk::ColumnAfter(text, from.Ofs, first.Ofs, from.Col, TabSize);
    const long long shift = col - first.Col;
    first.Col = col;
    first.TabBefore = NextTab(text, from.Ofs, first.Ofs) < first.Ofs;
    ShiftFrom(text, a + 2, shift);
    if (!fresh.empty()) {
        Points.insert(Points.begin() + long(a) + 1, fresh.begin(), fresh.end());
    } else if (a > 0 && next.Ofs - Points[a].Ofs < kStep / 2 && next.Ofs - Points[a - 1].Ofs <= 2 * kStep) {
        // A point that deletions brought close to the next one is dropped, so points do not pile up.
        Points[a + 1].TabBefore = Points[a + 1].TabBefore || Points[a].TabBefore;
        Points.erase(Points.begin() + long(a));
    }
}

void ETabIndex::ShiftFrom(const char *text, std::size_t i, long long shift) {
    // Until a tab is passed the shift is the edit's own; after one, both columns are at a tab stop,
    // so it is a multiple of the tab size and stays that for the rest of the line.
    for (; i < Points.size() && shift % TabSize != 0; i++) {
        Point &p = Points[i];
        if (p.TabBefore) {
            const Point &q = Points[i - 1];
            const long long col = tabwalk::ColumnAfter(text, q.Ofs, p.Ofs, q.Col, TabSize);
            shift = col - p.Col;
            p.Col = col;
        } else {
            p.Col += shift;
        }
    }
    if (shift == 0) return;
    for (; i < Points.size(); i++)
        Points[i].Col += shift;
}
