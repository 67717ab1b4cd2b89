// Line storage of a buffer: the real-line and visible-row gap arrays, tab-aware columns and the
// mapping between real and visible rows.
#include <algorithm>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_gap.h"

static constexpr const char *kCheckUnit = "e_buffer";

// Resizing keeps every element: the gap goes to the end first, so the storage is a plain prefix.
int EBuffer::AllocRealLines(int n) {
    if (n < RCount) return 0;
    MoveRealGap(RCount);
    gap::Resize(Lines, RAllocated, n);
    return 1;
}

int EBuffer::AllocVisRows(int n) {
    if (n < VCount) return 0;
    MoveVisGap(VCount);
    gap::Resize(VisDeltas, VAllocated, n);
    return 1;
}

int EBuffer::MoveRealGap(int pos) {
    return gap::Move(Lines.get(), RAllocated, RCount, RGap, pos);
}

int EBuffer::MoveVisGap(int pos) {
    int from = VGap;
    if (!gap::Move(VisDeltas.get(), VAllocated, VCount, VGap, pos)) return 0;
    // The rows that crossed the gap change side, and with it how their delta is stored.
    for (int i = from; i < pos; i++)
        VisDeltas[i] += VTailShift;
    for (int i = pos + VAllocated - VCount; i < from + VAllocated - VCount; i++)
        VisDeltas[i] -= VTailShift;
    if (VGap == VCount) VTailShift = 0;
    return 1;
}

void EBuffer::AddVisDeltasFrom(int vrow, int add) {
    MoveVisGap(vrow);
    VTailShift += add;
}

void EBuffer::InsertRealEntry(int row, ETextLine *line) {
    E_CHECK(row >= 0 && row <= RCount);
    gap::Insert(Lines, RAllocated, RGap, RCount, row, line);
    E_CHECK_TEXT(RCount <= RAllocated, "RCount <= RAllocated");
}

ETextLine *EBuffer::RemoveRealEntry(int row) {
    E_CHECK(row >= 0 && row < RCount);
    ETextLine *line = gap::Remove(Lines, RAllocated, RGap, RCount, row);
    E_CHECK_TEXT(RAllocated >= RCount, "RAllocated >= RCount");
    return line;
}

void EBuffer::InsertVisEntry(int vrow, int delta) {
    E_CHECK(vrow >= 0 && vrow <= VCount);
    MoveVisGap(vrow);
    gap::Insert(VisDeltas, VAllocated, VGap, VCount, vrow, delta);
    E_CHECK_TEXT(VCount <= VAllocated, "VCount <= VAllocated");
}

void EBuffer::RemoveVisEntry(int vrow) {
    E_CHECK(vrow >= 0 && vrow < VCount);
    MoveVisGap(vrow);
    gap::Remove(VisDeltas, VAllocated, VGap, VCount, vrow);
    E_CHECK_TEXT(VAllocated >= VCount, "VAllocated >= VCount");
}

int EBuffer::TabSize() const {
    return std::max(Settings.Num[bf::TabSize], 1);
}

int EBuffer::ScreenColumn(const ETextLine *line, int offset) const {
    if (!Settings.Num[bf::ExpandTabs]) return std::min(offset, kMaxPosition);
    return line->ColumnOf(offset, TabSize());
}

int EBuffer::ColumnToOffset(const ETextLine *line, int column) const {
    // Without tabs too, the characters from the largest column on all sit at it.
    if (!Settings.Num[bf::ExpandTabs])
        return column > kMaxPosition && line->Count >= kMaxPosition ? kMaxPosition : column;
    return line->OffsetOf(column, TabSize());
}

int EBuffer::VisToReal(int vrow) const {
    if (vrow < 0) return vrow;
    if (vrow >= VCount) return vrow + RCount - VCount;
    return vrow + VisDelta(vrow);
}

int EBuffer::RealToVis(int row) const {
    if (row < 0 || VCount == 0 || row > VCount - 1 + VisDelta(VCount - 1)) return -1;
    if (row < VCount && VisDelta(row) == 0) return row;
    int lo = 0, hi = VCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int real = mid + VisDelta(mid);
        if (real == row) return mid;
        if (row < real)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

int EBuffer::RealToVisNear(int row) const {
    if (row >= RCount) return VCount;
    if (row <= 0 || VCount == 0) return 0;
    if (row > VCount - 1 + VisDelta(VCount - 1)) return VCount - 1;
    if (row < VCount && VisDelta(row) == 0) return row;
    // The last visible row whose real row is not above row; row 0 is always visible.
    int lo = 0, hi = VCount;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (mid + VisDelta(mid) <= row)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

int EBuffer::VisRowsBefore(int row) const {
    if (row <= 0) return 0;
    if (row >= RCount) return VCount;
    int v = RealToVisNear(row);
    return VisToReal(v) == row ? v : v + 1;
}
