// Fold lookup and the fold operations that the edit primitives and the undo replay need.
#include "editor/e_fold.h"

#include <algorithm>

#include "editor/e_buffer.h"
#include "editor/e_check.h"

static constexpr const char *kCheckUnit = "e_fold";

int EBuffer::FoldAtRow(int row) const {
    auto it =
        std::lower_bound(FF.begin(), FF.end(), row, [](const EFoldEntry &f, int r) { return f.Line < r; });
    return it != FF.end() && it->Line == row ? int(it - FF.begin()) : -1;
}

int EBuffer::FoldAboveRow(int row) const {
    auto it =
        std::upper_bound(FF.begin(), FF.end(), row, [](int r, const EFoldEntry &f) { return r < f.Line; });
    return int(it - FF.begin()) - 1;
}

int EBuffer::RevealRow(int row) {
    E_CHECK_TEXT(row >= 0 && row < RCount, "Row >= 0 && Row < RCount");
    if (RealToVis(row) != -1) return 1;
    int f = FoldAboveRow(row);
    E_CHECK_TEXT(f != -1, "f != -1");
    // Walk out through the folds that enclose the row, opening the closed ones.
    int limit = 100;
    for (int i = f; i >= 0; i--) {
        if (FF[i].Level < limit) {
            if (!FF[i].Open && !FoldOpen(FF[i].Line)) return 0;
            limit = FF[i].Level;
        }
        if (FF[i].Level == 0) break;
    }
    E_CHECK_TEXT(RealToVis(row) != -1, "V != -1");
    return 1;
}

int EBuffer::FoldCreate(int row) {
    if (!BeginChange()) return 0;
    if (FoldAtRow(row) != -1) return 1;
    if (Settings.Num[bf::Undo] != 0 && !(PushUndoLong(row) && PushUndoByte(uk::FoldCreate))) return 0;
    FF.insert(FF.begin() + (FoldAboveRow(row) + 1), EFoldEntry{row, 0, 1, 0});
    InvalidateRows(row, row);
    return 1;
}

// Promoting lowers a fold's level by one (by - 1), demoting raises it (by + 1).
static int ChangeFoldLevel(EBuffer &b, int row, int by) {
    if (!b.BeginChange()) return 0;
    int f = b.FoldAtRow(row);
    if (f == -1) return 0;
    EFoldEntry &fold = b.FF[std::size_t(f)];
    if (!fold.Open || (by < 0 && fold.Level == 0) || (by > 0 && fold.Level == 99)) return 0;
    if (b.Settings.Num[bf::Undo] != 0 &&
        !(b.PushUndoLong(row) && b.PushUndoByte(by < 0 ? uk::FoldPromote : uk::FoldDemote)))
        return 0;
    if (row > 0 && !b.RevealRow(row - 1)) return 0;
    b.FF[std::size_t(f)].Level = static_cast<unsigned char>(b.FF[std::size_t(f)].Level + by);
    b.InvalidateRows(row, row);
    return 1;
}

int EBuffer::FoldPromote(int row) {
    return ChangeFoldLevel(*this, row, -1);
}

int EBuffer::FoldDemote(int row) {
    return ChangeFoldLevel(*this, row, +1);
}

int EBuffer::FoldClose(int row) {
    int f = FoldAboveRow(row);
    if (f == -1) return 0;
    if (!FF[std::size_t(f)].Open) return 1;
    // Hiding the rows of a fold comes with the fold commands; until then it fails.
    return 0;
}

int EBuffer::FoldOpen(int row) {
    int f = FoldAtRow(row);
    if (f == -1) return 0;
    if (FF[f].Open) return 1;
    // Showing the rows of a closed fold comes with the fold commands; until then it fails.
    return 0;
}

int EBuffer::FoldDestroy(int row) {
    int f = FoldAtRow(row);
    if (f == -1 || !BeginChange()) return 0;
    if (!FF[f].Open && !FoldOpen(row)) return 0;
    if (Settings.Num[bf::Undo] != 0 &&
        !(PushUndoLong(FF[f].Level) && PushUndoLong(row) && PushUndoByte(uk::FoldDestroy)))
        return 0;
    FF.erase(FF.begin() + f);
    InvalidateRows(row, row);
    return 1;
}
