// The edit primitives of a buffer and the moving of stored positions after an edit. Every primitive
// passes BeginChange before it changes anything, records undo data when Undo is 1 and marks the
// changed rows for redrawing and highlighting.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

static constexpr const char *kCheckUnit = "e_buffer";

// Whether p points into the character block of line, which an edit of that line may move.
static bool PointsInto(const ETextLine *line, const char *p) {
    const char *begin = line->Chars.get();
    std::less_equal<const char *> le;
    return p && le(begin, p) && !le(begin + ETextLine::Capacity(line->Count), p);
}

void EBuffer::PullBackMarks() {
    const int last = RCount - 1;
    auto pull = [&](int &row, int &col) {
        if (row <= last) return;
        row = last;
        if (BlockMode == 1) col = LineWidth(last);
    };
    for (EPos *p : {&SavedPos, &PrevPos, &BB, &BE})
        pull(p->Row, p->Col);
    for (EBookmarkEntry &m : Bookmarks)
        pull(m.Row, m.Col);
    std::erase_if(RoutineRows, [&](int r) { return r > last; });
}

int EBuffer::RevealForInsert(int row) {
    if (row < RCount && RealToVis(row) == -1 && !RevealRow(row)) return 0;
    if (row < RCount) E_CHECK_TEXT(RealToVis(row) != -1, "VLine != -1");
    if (row == 0) return 1;
    // A line below the end of a closed fold joins that fold: it is opened, so the line shows. That
    // holds for a closed fold whose only line is the one above, too.
    if (RealToVis(row - 1) == -1 && !RevealRow(row - 1)) return 0;
    int f = FoldAtRow(row - 1);
    return f == -1 || FF[std::size_t(f)].Open || FoldOpen(row - 1);
}

int EBuffer::InsertLine(int row, int after, int shiftMarks) {
    if (row < 0 || row > RCount || (after && row == RCount)) return 0;
    if (!BeginChange()) return 0;
    if (after) row++;
    if (!RevealForInsert(row)) return 0;
    auto line = std::make_unique<ETextLine>(0, nullptr);
    if (Flag(bf::Undo) == 1 && !(PushUndoLong(row) && PushUndoByte(uk::InsLine))) return 0;
    if (shiftMarks) ShiftAllMarks(1, row, 0, 1, 0);
    InvalidateRows(row, -1);
    MarkHilitDirty(row);
    int v = RealToVisNear(row);
    InsertRealEntry(row, line.release());
    InsertVisEntry(v, row - v);
    return 1;
}

int EBuffer::DeleteLine(int row, int shiftMarks) {
    if (row < 0 || row >= RCount) return 0;
    if (!BeginChange()) return 0;
    if (RealToVis(row) == -1 && !RevealRow(row)) return 0;
    E_CHECK_TEXT(RealToVis(row) != -1, "VLine != -1");
    if (FoldAtRow(row) != -1 && !FoldDestroy(row)) return 0;
    int v = RealToVis(row);
    ETextLine *line = RealLine(row);
    if (Flag(bf::Undo) == 1 && !(PushUndoData(line->Chars.get(), line->Count) && PushUndoLong(line->Count) &&
                                 PushUndoLong(row) && PushUndoByte(uk::DelLine)))
        return 0;
    if (shiftMarks) ShiftAllMarks(0, row, 0, 1, 0);
    InvalidateRows(row, -1);
    MarkHilitDirty(row);
    delete RemoveRealEntry(row);
    RemoveVisEntry(v);
    if (shiftMarks && row == RCount && RCount > 0) PullBackMarks();
    return 1;
}

int EBuffer::InsertChars(int row, int ofs, int count, const char *text) {
    E_CHECK_TEXT(row >= 0 && row < RCount && ofs >= 0, "Row >= 0 && Row < RCount && Ofs >= 0");
    ETextLine *line = RealLine(row);
    if (ofs > line->Count || count < 0 || count > INT_MAX - line->Count) return 0;
    if (count == 0) return 1;
    if (!BeginChange()) return 0;
    if (Flag(bf::Undo) == 1 &&
        !(PushUndoLong(row) && PushUndoLong(ofs) && PushUndoLong(count) && PushUndoByte(uk::InsChars)))
        return 0;
    std::string copy;
    if (PointsInto(line, text)) {
        copy.assign(text, count);
        text = copy.data();
    }
    line->InsertChars(ofs, count, text);
    InvalidateRows(row, row);
    MarkHilitDirty(row);
    return 1;
}

int EBuffer::DeleteChars(int row, int ofs, int count) {
    if (row < 0 || row >= RCount) return 0;
    ETextLine *line = RealLine(row);
    if (ofs < 0 || ofs >= line->Count || count < 0) return 0;
    count = std::min(count, line->Count - ofs);
    if (count == 0) return 1;
    if (!BeginChange()) return 0;
    char *p = line->Chars.get();
    if (Flag(bf::Undo) == 1 && !(PushUndoData(p + ofs, count) && PushUndoLong(count) && PushUndoLong(ofs) &&
                                 PushUndoLong(row) && PushUndoByte(uk::DelChars)))
        return 0;
    line->EraseChars(ofs, count);
    InvalidateRows(row, row);
    MarkHilitDirty(row);
    return 1;
}

int EBuffer::ReplaceChars(int row, int ofs, int count, int newCount, const char *text) {
    ETextLine *line = row >= 0 && row < RCount ? RealLine(row) : nullptr;
    // Anything the two steps would clamp, refuse or do only half is left to them.
    if (!line || ofs < 0 || count <= 0 || newCount <= 0 || !text || count > line->Count - ofs ||
        newCount > INT_MAX - (line->Count - count) || PointsInto(line, text))
        return !DeleteChars(row, ofs, count) ? 0 : InsertChars(row, ofs, newCount, text) ? 1 : -1;
    if (!BeginChange()) return 0;
    const bool undo = Flag(bf::Undo) == 1;
    if (undo && !(PushUndoData(line->Chars.get() + ofs, count) && PushUndoLong(count) && PushUndoLong(ofs) &&
                  PushUndoLong(row) && PushUndoByte(uk::DelChars)))
        return 0;
    const bool inserts = BeginChange() && (!undo || (PushUndoLong(row) && PushUndoLong(ofs) &&
                                                     PushUndoLong(newCount) && PushUndoByte(uk::InsChars)));
    if (inserts)
        line->ReplaceChars(ofs, count, text, newCount);
    else
        line->EraseChars(ofs, count);
    InvalidateRows(row, row);
    MarkHilitDirty(row);
    return inserts ? 1 : -1;
}

int EBuffer::RecordCharsChange(int row, int ofs, int count) {
    E_CHECK_TEXT(row >= 0 && row < RCount && ofs >= 0, "Row >= 0 && Row < RCount && Ofs >= 0");
    ETextLine *line = RealLine(row);
    // Only characters that exist can be saved.
    if (ofs > line->Count || count < 0 || count > line->Count - ofs) return 0;
    if (count == 0) return 1;
    if (!BeginChange()) return 0;
    if (Flag(bf::Undo) == 1 &&
        !(PushUndoData(line->Chars.get() + ofs, count) && PushUndoLong(count) && PushUndoLong(ofs) &&
          PushUndoLong(row) && PushUndoByte(uk::DelChars) && PushUndoLong(row) && PushUndoLong(ofs) &&
          PushUndoLong(count) && PushUndoByte(uk::InsChars)))
        return 0;
    MarkHilitDirty(row);
    InvalidateRows(row, row);
    return 1;
}

// Whether col falls inside a tab of the line past its first column, which SplitTabAt splits.
static bool CutsTab(const EBuffer &b, const ETextLine *line, int col) {
    int ofs = b.ColumnToOffset(line, col);
    return ofs < line->Count && line->Chars[ofs] == '\t' && b.ScreenColumn(line, ofs) < col;
}

int EBuffer::SplitTabAt(int row, int col) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0, "Row >= 0 && Row < RCount && Col >= 0");
    const ETextLine *line = RealLine(row);
    if (!CutsTab(*this, line, col)) return 1;
    int ofs = ColumnToOffset(line, col);
    int start = ScreenColumn(line, ofs);
    const long long tabSize = TabSize();
    const long long blanks = tabSize * (start / tabSize + 1) - start;
    // The blanks go in before the tab goes out, so a line that cannot hold them keeps its tab.
    if (blanks > INT_MAX - line->Count || !InsertChars(row, ofs + 1, int(blanks), nullptr)) return 0;
    return DeleteChars(row, ofs, 1);
}

int EBuffer::DeleteText(int row, int col, int count, int shiftMarks) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0, "Row >= 0 && Row < RCount && Col >= 0");
    if (!BeginChange()) return 0;
    if (count == 0) return 1;
    int width = LineWidth(row);
    if (col >= width) return 1;
    if (count < 0 || count > width - col) count = width - col;
    if (!SplitTabAt(row, col) || !SplitTabAt(row, col + count)) return 0;
    const ETextLine *line = RealLine(row);
    int from = ColumnToOffset(line, col);
    int to = ColumnToOffset(line, col + count);
    if (!DeleteChars(row, from, to - from)) return 0;
    if (shiftMarks) ShiftAllMarks(0, row, col, 0, count);
    return 1;
}

int EBuffer::InsertText(int row, int col, int count, const char *text, int shiftMarks) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0 && count >= 0,
                 "Row >= 0 && Row < RCount && Col >= 0 && ACount >= 0");
    if (count == 0) return 1;
    if (!BeginChange()) return 0;
    int width = LineWidth(row);
    const bool pad = width < col;
    const bool split = width > col && CutsTab(*this, RealLine(row), col);
    // Padding or splitting a tab is a change before the text goes in: text from this line or any
    // other (a join hands in the next line's) may have moved by then.
    std::string copy;
    if (text && (pad || split)) {
        copy.assign(text, count);
        text = copy.data();
    }
    if (shiftMarks) ShiftAllMarks(1, row, col, 0, count);
    // At or past the width the text goes at the end, also after characters that the largest column
    // hides.
    if (width <= col) {
        if (pad && !InsertChars(row, RealLine(row)->Count, col - width, nullptr)) return 0;
        return InsertChars(row, RealLine(row)->Count, count, text);
    }
    if (split && !SplitTabAt(row, col)) return 0;
    return InsertChars(row, ColumnToOffset(RealLine(row), col), count, text);
}

int EBuffer::PadLine(int row, int width) {
    int have = LineWidth(row);
    if (have >= width) return 1;
    return InsertChars(row, RealLine(row)->Count, width - have, nullptr);
}

int EBuffer::InsertLinePiece(int row, int col, int count, int fromCol, const ETextLine *line) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0 && fromCol >= 0,
                 "Row >= 0 && Row < RCount && Col >= 0 && LCol >= 0");
    if (Flag(bf::ReadOnly)) return 0;
    // The source may be a line of this buffer that the insertions below change.
    const ETextLine src(line->Count, line->Chars.get());
    int width = ScreenColumn(&src, src.Count);
    if (fromCol >= width) return 1;
    if (count < 0 || count > width - fromCol) count = width - fromCol;
    if (count == 0) return 1;
    E_CHECK_TEXT(count > 0, "ACount > 0");
    int tabSize = TabSize();
    int from = ColumnToOffset(&src, fromCol);
    int start = ScreenColumn(&src, from);
    if (src.Chars[from] == '\t' && start < fromCol) {
        // The visible part of a tab cut at the left; a piece inside one tab stays that narrow.
        int blanks = std::min(tabSize * (start / tabSize + 1) - fromCol, count);
        if (!InsertText(row, col, blanks, nullptr, 1)) return 0;
        col += blanks;
        fromCol += blanks;
        count -= blanks;
        if (count == 0) return 1;
        from++;
    }
    int end = fromCol + count;
    int to = ColumnToOffset(&src, end);
    if (to < src.Count && src.Chars[to] == '\t') {
        int tabStart = ScreenColumn(&src, to);
        if (tabStart < end && !InsertText(row, col, end - tabStart, nullptr, 1)) return 0;
    }
    return InsertText(row, col, to - from, src.Chars.get() + from, 1);
}

int EBuffer::SplitLine(int row, int col) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0, "Row >= 0 && Row < RCount && Col >= 0");
    if (Flag(bf::ReadOnly)) return 0;
    // Asked before any position moves, so a refused change leaves them all in place.
    if (!BeginChange()) return 0;
    if (RealToVis(row) == -1 && !RevealRow(row)) return 0;
    if (row > 0 && RealToVis(row - 1) == -1 && !RevealRow(row - 1)) return 0;
    E_CHECK_TEXT(RealToVis(row) != -1, "VL != -1");
    if (col != 0) {
        // The folds open before the positions move, as the rows they show are counted from them.
        if (!RevealForInsert(row + 1)) return 0;
        ShiftAllMarks(2, row, col, 0, 0);
        if (!InsertLine(row, 1, 0)) return 0;
        // The highlight catch-up recomputes the split line from the state above it.
        RealLine(row)->EndState = row > 0 ? RealLine(row - 1)->EndState : 0;
        if (col < LineWidth(row)) {
            if (!SplitTabAt(row, col)) return 0;
            const ETextLine *line = RealLine(row);
            int ofs = ColumnToOffset(line, col);
            const int moved = line->Count - ofs;
            if (!InsertText(row + 1, 0, moved, line->Chars.get() + ofs, 0)) return 0;
            // By characters: columns would miss those at the largest column.
            if (!DeleteChars(row, ofs, moved)) return 0;
        }
    } else if (!InsertLine(row, 0, 1)) {
        return 0;
    }
    InvalidateRows(row, -1);
    MarkHilitDirty(row);
    return 1;
}

int EBuffer::JoinLine(int row, int col) {
    if (Flag(bf::ReadOnly) || row < 0 || row >= RCount - 1 || col < 0) return 0;
    if (!BeginChange()) return 0;
    col = std::max(col, LineWidth(row));
    if (RealToVis(row) == -1 && !RevealRow(row)) return 0;
    if (RealToVis(row + 1) == -1 && !RevealRow(row + 1)) return 0;
    if (col == 0 && RealLine(row)->Count == 0) {
        if (!DeleteLine(row, 1)) return 0;
    } else {
        const ETextLine *next = RealLine(row + 1);
        if (!InsertText(row, col, next->Count, next->Chars.get(), 0)) return 0;
        if (!DeleteLine(row + 1, 0)) return 0;
        ShiftAllMarks(3, row, col, 0, 0);
    }
    InvalidateRows(row, -1);
    MarkHilitDirty(row);
    return 1;
}

int EBuffer::InsertLineAt(EPos pos, int count, const char *text) {
    if (!InsertLine(pos.Row, 0, 1)) return 0;
    return InsertText(pos.Row, pos.Col, count, text, 1);
}

void EBuffer::ShiftMark(EPos &pos, int kind, int row, int col, int rows, int cols) const {
    // Columns follow the text only for stream blocks; line and column blocks move by rows.
    bool stream = BlockMode == 1;
    switch (kind) {
    case 0:
        if (!stream) {
            if (pos.Row >= row + rows)
                pos.Row -= rows;
            else if (pos.Row >= row)
                pos.Row = row;
            break;
        }
        if (cols != 0 && pos.Row == row && pos.Col >= col)
            pos.Col = pos.Col < col + cols ? col : pos.Col - cols;
        if (rows != 0 && pos.Row >= row) {
            if (pos.Row >= row + rows)
                pos.Row -= rows;
            else
                pos = EPos{row, 0};
        }
        break;
    case 1:
        if (!stream) {
            if (pos.Row >= row) pos.Row += rows;
            break;
        }
        // Text inserted left of the largest column pushes what follows no further than it.
        if (cols != 0 && pos.Row == row && pos.Col >= col)
            pos.Col = int(std::min<long long>(static_cast<long long>(pos.Col) + cols, kMaxPosition));
        if (rows != 0 && pos.Row >= row) pos.Row += rows;
        break;
    case 2:
        if (pos.Row == row && pos.Col >= col)
            pos = EPos{row + 1, pos.Col - col};
        else if (pos.Row > row)
            pos.Row += 1;
        break;
    case 3:
        if (stream && pos.Row == row + 1)
            pos = EPos{row, int(std::min<long long>(static_cast<long long>(pos.Col) + col, kMaxPosition))};
        else if (pos.Row > row)
            pos.Row -= 1;
        break;
    }
}

// The ports of the other views hold visible rows: the change is restated in visible rows first,
// so that a view with closed folds above the edit stays on its line.
void EBuffer::ShiftPorts(int kind, int row, int col, int rows, int cols) {
    for (EView *v = View; v; v = v->NextView)
        E_CHECK_TEXT(v->Model == this, "1 == 0");
    if (!View || !View->NextView) return;
    int vrow = RealToVis(row);
    int vrows = rows;
    switch (kind) {
    case 0:
        vrows = rows ? VisRowsBefore(std::min(row + rows, RCount)) - VisRowsBefore(row) : 0;
        [[fallthrough]];
    case 1:
        if (vrow == -1) {
            // No port stands on a hidden row (or past the end), so no column moves.
            vrow = VisRowsBefore(row);
            cols = 0;
        }
        break;
    default:
        // Splits and joins reveal their rows first.
        if (vrow == -1) return;
        break;
    }
    for (EView *v = View->NextView; v; v = v->NextView) {
        EEditPort *port = PortOf(v);
        if (!port) continue;
        EPos top{port->TopRow, port->TopCol};
        ShiftMark(top, kind, vrow, col, vrows, cols);
        port->TopRow = top.Row;
        EPos cur{port->CurRow, port->CurCol};
        ShiftMark(cur, kind, vrow, col, vrows, cols);
        port->CurRow = cur.Row;
        port->CurCol = cur.Col;
    }
}

void EBuffer::ShiftAllMarks(int kind, int row, int col, int rows, int cols) {
    int oldBB = BB.Row, oldBE = BE.Row;
    ShiftMark(SavedPos, kind, row, col, rows, cols);
    ShiftMark(PrevPos, kind, row, col, rows, cols);
    ShiftMark(BB, kind, row, col, rows, cols);
    ShiftMark(BE, kind, row, col, rows, cols);
    ShiftPorts(kind, row, col, rows, cols);
    for (int &r : RoutineRows) {
        EPos p{r, 0};
        ShiftMark(p, kind, row, col, rows, cols);
        r = p.Row;
    }
    for (EFoldEntry &f : FF) {
        EPos p{f.Line, 0};
        ShiftMark(p, kind, row, col, rows, cols);
        f.Line = p.Row;
    }
    for (EBookmarkEntry &b : Bookmarks) {
        EPos p{b.Row, b.Col};
        ShiftMark(p, kind, row, col, rows, cols);
        b.Row = p.Row;
        b.Col = p.Col;
    }
    for (auto [before, after] : {std::pair{oldBB, BB.Row}, std::pair{oldBE, BE.Row}})
        if (before != after && before != -1 && after != -1)
            InvalidateRows(std::min(before, after), std::max(before, after));
}
