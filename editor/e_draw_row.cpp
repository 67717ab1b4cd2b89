// Highlighting and drawing one row of a buffer: where highlighting must resume, the catch-up, the
// row with its markers, fold tag and overlays, and the state map of a line.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "config/c_color.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_hilit_long.h"
#include "highlight/c_hilit.h"
#include "highlight/h_catbs.h"
#include "highlight/h_diff.h"
#include "highlight/h_plain.h"
#include "highlight/h_run.h"
#include "highlight/h_sh.h"
#include "views/gui.h"

namespace {

// The buffer's highlighter, the plain one when highlighting is off or there is none.
SyntaxProc ProcOf(const EBuffer &b) {
    return b.Settings.Num[bf::Highlighting] == 1 && b.Highlighter ? b.Highlighter : HighlightPlain;
}

// Stores a line's end state; 1 when it changed.
int StoreEndState(ETextLine *line, unsigned short state) {
    if (state == line->EndState) return 0;
    line->EndState = state;
    return 1;
}

// Runs the highlighter over a real row, from the end state of the row above, and stores the state
// at its end. Returns 1 when that state changed.
int RunHighlighter(EBuffer &b, int row, TCell *cells, int firstCol, int width, unsigned char *map,
                   int *endCol) {
    ETextLine *line = b.RealLine(row);
    unsigned short state = row > 0 ? b.RealLine(row - 1)->EndState : 0;
    const SyntaxProc proc = ProcOf(b);
    if (!map && KeepsHilitMarks(b, proc, row)) {
        // The end state through the marks inside the line, then only the cells shown, from the
        // mark before them: the same steps as a run from the line's start takes there.
        const unsigned short in = state;
        state = LongLineEndState(b, proc, row, in);
        if (cells) {
            b.HilitCellsOnly = 1;
            const int width0 = LongLineEndCol(b, proc, row, in);
            if (width0 > firstCol && !DrawLongLineCells(b, proc, row, in, cells, firstCol, width)) {
                unsigned short st = in;
                int end = 0;
                proc(&b, row, cells, firstCol, width, line, st, nullptr, end);
            }
            b.HilitCellsOnly = 0;
            if (endCol) *endCol = width0;
        }
        return StoreEndState(line, state);
    }
    int end = 0;
    proc(&b, row, cells, firstCol, width, line, state, map, end);
    if (endCol) *endCol = end;
    return StoreEndState(line, state);
}

// A change of a line's end state found outside the catch-up leaves the rows after it to recompute.
int RunHighlighterMarked(EBuffer &b, int row, TCell *cells, int firstCol, int width, unsigned char *map,
                         int *endCol) {
    int changed = RunHighlighter(b, row, cells, firstCol, width, map, endCol);
    if (changed && row + 1 < b.RCount) b.MarkHilitDirty(row + 1);
    return changed;
}

// The plain highlighter carries nothing from one character to the next but the word it is in, so a
// run may start at any character after a non-word one that stands at a tab stop, and needs the text
// only a little past the last cell: a word reaching beyond it is 32 characters or longer either way,
// which keyword colouring never colours. So a row far right in a long line costs its own columns.
// The run never starts left of a tab: the column after one is a tab stop. 0 when the row is not
// drawn here.
int DrawPlainFrom(EBuffer &b, int row, TCell *cells, int firstCol, int width) {
    constexpr int kNear = 4096, kWordSlack = 40, kLongWord = 32;
    const ETextLine *line = b.RealLine(row);
    if (firstCol < kNear) return 0;
    int from = b.ColumnToOffset(line, firstCol);
    if (from >= line->Count) return 0;
    const int tabStop = b.Settings.Num[bf::ExpandTabs] ? b.TabSize() : 1;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(line->Chars.get());
    // A start inside a word works too when a letter stands there and the word goes on for 32 more:
    // the whole run draws that word plain, and so does a run that starts inside it.
    auto resumes = [&](int at, int col) {
        if (col % tabStop != 0) return false;
        if (at == 0 || !IsWordChar(s[at - 1])) return true;
        if (!IsWordStart(s[at]) || at + kLongWord > line->Count) return false;
        return std::all_of(s + at, s + at + kLongWord, IsWordChar);
    };
    // Each step left, short of a tab, is one column.
    int col = b.ScreenColumn(line, from);
    while (col > firstCol - kNear && !resumes(from, col)) {
        from--;
        col--;
    }
    if (col <= firstCol - kNear) return 0;
    const long long last = static_cast<long long>(b.ColumnToOffset(line, firstCol + width)) + kWordSlack;
    ETextLine piece(int(std::min<long long>(line->Count, last)) - from, line->Chars.get() + from);
    unsigned short state = 0;
    int end = 0;
    HighlightPlain(&b, row, cells, firstCol - col, width, &piece, state, nullptr, end);
    return 1;
}

void NoteLineCount(EBuffer &b);

// Only the built-in highlighters draw through HilitRun, which can stop early, and end at the width.
bool IsBuiltIn(SyntaxProc proc) {
    return std::any_of(std::begin(HilitTable), std::end(HilitTable),
                       [proc](const HilitEntry &h) { return h.Proc == proc; });
}

// Drawing a long line costs only the columns shown when the state at its end is known without the
// run: a highlighter whose end state is always 0, or a row the catch-up has brought up to date and
// that has not changed since. One that leaves marks in the row counts as stateful there, so that
// the pass that leaves them runs once the row changed. The end column is then the line's width. The shell
// highlighter is left out, as its runs also fill the table of here-document words, and the overstrike one,
// whose end column is not the width.
int DrawHighlighted(EBuffer &b, int row, TCell *cells, int firstCol, int width, int *endCol) {
    const SyntaxProc proc = ProcOf(b);
    const bool stateless =
        (proc == HighlightPlain || proc == HighlightDiff) && !KeepsHilitMarks(b, proc, row);
    const bool known = b.StartHilit == -1 || row < b.StartHilit;
    if ((!stateless && !known) || proc == HighlightSh || proc == HighlightCatBs || !IsBuiltIn(proc)) {
        // The first stale row, once run whole, is a step of the catch-up: taken as the catch-up
        // takes it, so that the row counts as known from now on.
        NoteLineCount(b);
        const bool step = row == b.StartHilit && b.Settings.Num[bf::CarryHighlightState] != 0;
        const int changed = RunHighlighterMarked(b, row, cells, firstCol, width, nullptr, endCol);
        if (step) {
            b.LastHilitRow = std::max(b.LastHilitRow, row);
            if (!changed && b.StartHilit < b.LastHilitRow) b.StartHilit = b.LastHilitRow;
            b.StartHilit++;
        }
        return changed;
    }
    ETextLine *line = b.RealLine(row);
    unsigned short state = row > 0 ? b.RealLine(row - 1)->EndState : 0;
    int end = 0;
    *endCol = b.LineWidth(row);
    // A row right of the line's end shows none of it.
    b.HilitCellsOnly = 1;
    if (*endCol > firstCol && !(proc == HighlightPlain && DrawPlainFrom(b, row, cells, firstCol, width)) &&
        !(KeepsHilitMarks(b, proc, row) && DrawLongLineCells(b, proc, row, state, cells, firstCol, width)))
        proc(&b, row, cells, firstCol, width, line, state, nullptr, end);
    b.HilitCellsOnly = 0;
    if (!stateless) return 0;
    int changed = StoreEndState(line, 0);
    if (changed && row + 1 < b.RCount) b.MarkHilitDirty(row + 1);
    return changed;
}

// Colours the columns from..to - 1 of a drawn row (columns, not cells) the way the overlays do.
void Overlay(const EBuffer &b, TCell *cells, int firstCol, int width, int from, int to, TAttr attr) {
    if (to <= from) return;
    if (b.Settings.Num[bf::OverlayBackgroundOnly])
        SetCellBackground(cells, from - firstCol, width, attr, to - from);
    else
        SetCellAttrs(cells, from - firstCol, width, attr, to - from);
}

// Lines inserted or deleted since the last look renumbered the rows after StartHilit, and a new
// line's stored state is not the one its successor was computed from: the catch-up must not skip
// over any of them.
void NoteLineCount(EBuffer &b) {
    if (b.RCount == b.HilitLineCount) return;
    if (b.StartHilit != -1) b.LastHilitRow = std::min(b.LastHilitRow, b.StartHilit);
    b.HilitLineCount = b.RCount;
}

} // namespace

void EBuffer::MarkHilitDirty(int row) {
    if (row == -1) return;
    if (IndentRows) IndentRows->Drop(row);
    NoteLineCount(*this);
    // The catch-up skips from an unchanged row to the last one it computed, so that jump must
    // stop short of every other row marked since: only StartHilit itself may lie inside it.
    if (StartHilit != -1 && row != StartHilit)
        LastHilitRow = std::min(LastHilitRow, std::max(row, StartHilit) - 1);
    if (StartHilit == -1 || StartHilit > row) StartHilit = row;
}

void EBuffer::CatchUpHilit(int row) {
    NoteLineCount(*this);
    if (StartHilit == -1 || Settings.Num[bf::CarryHighlightState] == 0 || StartHilit >= row) return;
    row = std::min(row, RCount);
    int changed = 1;
    while (StartHilit < RCount && (StartHilit < row || changed)) {
        changed = RunHighlighter(*this, StartHilit, nullptr, 0, 0, nullptr, nullptr);
        InvalidateRows(StartHilit, StartHilit);
        LastHilitRow = std::max(LastHilitRow, StartHilit);
        // An unchanged state leaves the states computed after it valid.
        if (!changed && StartHilit < LastHilitRow) StartHilit = LastHilitRow;
        StartHilit++;
    }
}

void EBuffer::DrawRow(TCell *cells, int vrow, int firstCol, int width, int *stateChanged) {
    *stateChanged = 0;
    if (width <= 0) return;
    FillCells(cells, U' ', ColorOf(UiColor::PlainBackground), width);
    const bool markers = Settings.Num[bf::ShowMarkers] != 0;
    if (vrow == VCount && markers) {
        FillCells(cells, GetDrawChar(14), ColorOf(UiColor::PlainMarkers), width);
        return;
    }
    if (vrow < 0 || vrow >= VCount) return;
    const int r = VisToReal(vrow);
    int endCol = 0;
    *stateChanged = DrawHighlighted(*this, r, cells, firstCol, width, &endCol);
    // The row may end at the largest column there is: what comes after it is counted wider.
    long long e = endCol;
    if (markers) {
        PutCharCells(cells, int(e - firstCol), width, GetDrawChar(r == RCount - 1 ? 13 : 12),
                     ColorOf(UiColor::PlainMarkers), 1);
        e++;
    }
    if (int f = FoldAtRow(r); f != -1) {
        char tag[16];
        const TAttr folds = ColorOf(UiColor::PlainFolds);
        if (FF[f].Open) {
            std::snprintf(tag, sizeof tag, "[%d]", FF[f].Level);
        } else {
            // The fold's first line and the hidden ones up to the next visible row.
            int next = vrow + 1 < VCount ? VisToReal(vrow + 1) : RCount;
            std::snprintf(tag, sizeof tag, "(%d:%d)", FF[f].Level, next - r);
            SetCellAttrs(cells, 0, width, folds, width);
        }
        PutStringCells(cells, int(std::min<long long>(e + 1 - firstCol, width)), width, tag, folds, 10);
    }
    if (BB.Row != -1 && BE.Row != -1 && BB.Row <= r && r <= BE.Row) {
        const TAttr selected = ColorOf(UiColor::PlainSelected);
        // Columns past the row's right edge stand for "to the end of the row".
        const int rowEnd = firstCol + width;
        switch (BlockMode) {
        case 0:
            if (r != BE.Row) Overlay(*this, cells, firstCol, width, firstCol, rowEnd, selected);
            break;
        case 1: {
            int from = r == BB.Row ? BB.Col : firstCol;
            int to = r == BE.Row ? BE.Col : rowEnd;
            Overlay(*this, cells, firstCol, width, std::max(from, firstCol), std::min(to, rowEnd), selected);
            break;
        }
        case 2:
            if (r != BE.Row)
                Overlay(*this, cells, firstCol, width, std::max(BB.Col, firstCol), std::min(BE.Col, rowEnd),
                        selected);
            break;
        }
    }
    if (FoundRow != -1 && FoundCol != -1 && FoundRow == r)
        Overlay(*this, cells, firstCol, width, FoundCol, FoundCol + FoundWidth, ColorOf(UiColor::PlainFound));
}

int EBuffer::LineColors(int row, int *len, std::unique_ptr<char[]> &map) {
    CatchUpHilit(row);
    ETextLine *line = RealLine(row);
    if (line->Count == 0) {
        *len = 1;
        map = NewArray<char>(1);
        map[0] = static_cast<char>(row > 0 ? RealLine(row - 1)->EndState & 0xFF : 0);
        return 1;
    }
    *len = line->Count;
    map = NewArray<char>(std::size_t(line->Count));
    std::fill_n(map.get(), line->Count, 0);
    RunHighlighterMarked(*this, row, nullptr, 0, 0, reinterpret_cast<unsigned char *>(map.get()), nullptr);
    return 1;
}
