// Folds: the fold table of a buffer, the visible-row array kept in step with the closed folds, and
// the fold commands. Fold operations record undo data whenever Undo is not 0.
#include "editor/e_fold.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_regex.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

static constexpr const char *kCheckUnit = "e_fold";

namespace {

// Real rows First to Last, both included.
struct RowRun {
    int First;
    int Last;
};

bool Recording(const EBuffer &b) {
    return b.Settings.Num[bf::Undo] != 0;
}

// Sorted by their first row, with overlapping and touching runs joined.
void MergeRuns(std::vector<RowRun> &runs) {
    std::sort(runs.begin(), runs.end(), [](const RowRun &a, const RowRun &b) { return a.First < b.First; });
    std::size_t out = 0;
    for (const RowRun &run : runs) {
        if (out > 0 && run.First <= runs[out - 1].Last + 1)
            runs[out - 1].Last = std::max(runs[out - 1].Last, run.Last);
        else
            runs[out++] = run;
    }
    runs.resize(out);
}

// The last visible row of the unbroken stretch of real rows that starts at vrow: the rows of a
// stretch share one delta, and deltas never decrease.
int StretchEnd(const EBuffer &b, int vrow) {
    int delta = b.VisDelta(vrow);
    int lo = vrow, hi = b.VCount - 1;
    while (lo < hi) {
        int mid = lo + (hi - lo + 1) / 2;
        if (b.VisDelta(mid) == delta)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The buffer's cursor and the rows of every port follow a change of n visible rows at `at`.
void AdjustViewsAt(EBuffer &b, int at, int delta) {
    EBuffer::AdjustRowForVis(&b.Cursor.Row, at, delta);
    for (EView *v = b.View; v; v = v->NextView) {
        if (EEditPort *port = b.PortOf(v)) {
            EBuffer::AdjustRowForVis(&port->TopRow, at, delta);
            EBuffer::AdjustRowForVis(&port->CurRow, at, delta);
        }
    }
}

// Shows every row of the runs, as showing them one by one would. The gap of the visible-row
// array walks from stretch to stretch, so the rows are shown in one pass from the first, and a
// single stretch costs only the move of the gap to it. Rows already visible stay as they are.
int ShowRuns(EBuffer &b, std::vector<RowRun> runs) {
    MergeRuns(runs);
    // The hidden stretches to show and the visible row (as the array is now) each goes before.
    struct Gap {
        int First, Last, At;
    };
    std::vector<Gap> gaps;
    for (const RowRun &run : runs) {
        E_CHECK_TEXT(run.First >= 0 && run.Last < b.RCount, "Row >= 0 && Row < RCount");
        int r = run.First;
        while (r <= run.Last) {
            int v = b.RealToVisNear(r);
            int first = r;
            if (b.VisToReal(v) == r) {
                v = StretchEnd(b, v);
                first = b.VisToReal(v) + 1;
            }
            int next = v + 1 < b.VCount ? b.VisToReal(v + 1) : b.RCount;
            int last = std::min(next - 1, run.Last);
            if (first <= last) gaps.push_back({first, last, v + 1});
            r = next;
        }
    }
    if (gaps.empty()) return 1;
    int shift = 0; // entries inserted so far
    for (const Gap &g : gaps) {
        int at = g.At + shift;
        int n = g.Last - g.First + 1;
        for (int i = 0; i < n; i++)
            b.InsertVisEntry(at + i, g.First - at);
        b.AddVisDeltasFrom(at + n, -n);
        AdjustViewsAt(b, at, n);
        shift += n;
    }
    b.InvalidateRows(gaps[0].First, -1);
    return 1;
}

// Hides every row of the runs (never row 0), walking the gap as ShowRuns does.
int HideRuns(EBuffer &b, std::vector<RowRun> runs) {
    MergeRuns(runs);
    // The visible rows to remove, as the array is now.
    struct Gap {
        int First, Last;
    };
    std::vector<Gap> gaps;
    for (const RowRun &run : runs) {
        E_CHECK_TEXT(run.First > 0 && run.Last < b.RCount, "Row > 0 && Row < RCount");
        int v1 = b.RealToVisNear(run.First - 1) + 1;
        int v2 = b.RealToVisNear(run.Last);
        if (v1 <= v2) gaps.push_back({v1, v2});
    }
    if (gaps.empty()) return 1;
    int firstRow = b.VisToReal(gaps[0].First);
    int removed = 0;
    for (const Gap &g : gaps) {
        int at = g.First - removed;
        int n = g.Last - g.First + 1;
        AdjustViewsAt(b, at, -n);
        for (int i = 0; i < n; i++)
            b.RemoveVisEntry(at);
        b.AddVisDeltasFrom(at, n);
        removed += n;
    }
    b.InvalidateRows(firstRow, -1);
    return 1;
}

// The index of the first entry after fold f that is not nested in it.
int NextOuter(const EBuffer &b, int f) {
    int n = b.FoldCount();
    int j = f + 1;
    while (j < n && b.FF[j].Level > b.FF[f].Level)
        j++;
    return j;
}

// The last row of fold f.
int FoldEnd(const EBuffer &b, int f) {
    int j = NextOuter(b, f);
    return j < b.FoldCount() ? b.FF[j].Line - 1 : b.RCount - 1;
}

// Opens fold f. The rows to show go to pending when given (the caller shows them later, as
// nothing in between looks at visibility), else they are shown at once.
int OpenFold(EBuffer &b, int f, std::vector<RowRun> *pending) {
    if (b.FF[f].Open) return 1;
    if (!b.BeginChange()) return 0;
    int line = b.FF[f].Line;
    if (Recording(b) && !(b.PushUndoLong(line) && b.PushUndoByte(uk::FoldOpen))) return 0;
    b.FF[f].Open = 1;
    b.InvalidateRows(line, line); // its tag, even when it shows no row
    std::vector<RowRun> local;
    std::vector<RowRun> &runs = pending ? *pending : local;
    // A closed fold inside shows its first row only; an open one its rows up to the next fold.
    int n = b.FoldCount();
    int level = b.FF[f].Level;
    for (int i = f; i < n && (i == f || b.FF[i].Level > level);) {
        const EFoldEntry &e = b.FF[i];
        if (!e.Open) {
            runs.push_back({e.Line, e.Line});
            i = NextOuter(b, i);
        } else {
            runs.push_back({e.Line, i + 1 < n ? b.FF[i + 1].Line - 1 : b.RCount - 1});
            i++;
        }
    }
    return pending ? 1 : ShowRuns(b, std::move(local));
}

int OpenFolds(EBuffer &b, int first, int last) {
    std::vector<RowRun> runs;
    int result = 1;
    for (int i = first; i <= last; i++) {
        if (!OpenFold(b, i, &runs)) {
            result = 0;
            break;
        }
    }
    ShowRuns(b, std::move(runs));
    return result;
}

// Closes fold f; the rows to hide go to pending when given, as with OpenFold.
int CloseFold(EBuffer &b, int f, std::vector<RowRun> *pending) {
    if (!b.FF[f].Open) return 1;
    if (!b.BeginChange()) return 0;
    int line = b.FF[f].Line;
    if (!b.MoveToReal(b.Cursor.Col, line, 1)) return 0;
    if (Recording(b) && !(b.PushUndoLong(line) && b.PushUndoByte(uk::FoldClose))) return 0;
    b.FF[f].Open = 0;
    b.InvalidateRows(line, line); // its tag, even when it hides no row
    int last = FoldEnd(b, f);
    if (last <= line) return 1;
    if (pending) {
        pending->push_back({line + 1, last});
        return 1;
    }
    return HideRuns(b, {{line + 1, last}});
}

// Opens the closed folds that would take in the rows from row on once the fold starting there
// ends no fold any more (it is destroyed or demoted): they all hold the row above, either hiding
// it or starting on it.
int OpenFoldsAbove(EBuffer &b, int row) {
    if (row <= 0) return 1;
    if (!b.RevealRow(row - 1)) return 0;
    int f = b.FoldAtRow(row - 1);
    return f == -1 || OpenFold(b, f, nullptr);
}

// Everything FoldDestroy does but taking the entry out of the table. With pending given the rows
// to show wait there, and the folds above are left alone: the caller destroys them all, from the
// first, so they are open already.
int DestroyFold(EBuffer &b, int f, std::vector<RowRun> *pending) {
    if (!b.BeginChange()) return 0;
    if (!OpenFold(b, f, pending)) return 0;
    int row = b.FF[f].Line;
    if (!pending && !OpenFoldsAbove(b, row)) return 0;
    if (Recording(b) &&
        !(b.PushUndoLong(b.FF[f].Level) && b.PushUndoLong(row) && b.PushUndoByte(uk::FoldDestroy)))
        return 0;
    b.InvalidateRows(row, row);
    return 1;
}

// Promoting lowers a fold's level by one (step -1), demoting raises it (step +1).
int ChangeFoldLevel(EBuffer &b, int row, int step) {
    if (!b.BeginChange()) return 0;
    int f = b.FoldAtRow(row);
    if (f == -1 || !b.FF[f].Open) return 0;
    int level = b.FF[f].Level + step;
    if (level < 0 || level > 99) return 0;
    // A new level changes where the folds above end: none of them may end up closed over this one.
    // They open before the record goes in, so that undoing changes the level back first and then
    // closes them again over their own rows.
    if (row > 0 && !(step < 0 ? b.RevealRow(row - 1) : OpenFoldsAbove(b, row))) return 0;
    if (Recording(b) && !(b.PushUndoLong(row) && b.PushUndoByte(step < 0 ? uk::FoldPromote : uk::FoldDemote)))
        return 0;
    b.FF[f].Level = static_cast<unsigned char>(level);
    b.InvalidateRows(row, row);
    return 1;
}

int CursorLine(const EBuffer &b) {
    return b.VisToReal(b.Cursor.Row);
}

} // namespace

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

int EBuffer::ShowRow(int row) {
    E_CHECK_TEXT(row >= 0 && row < RCount, "Row >= 0 && Row < RCount");
    return ShowRuns(*this, {{row, row}});
}

int EBuffer::HideRow(int row) {
    E_CHECK_TEXT(row > 0 && row < RCount, "Row > 0 && Row < RCount");
    return HideRuns(*this, {{row, row}});
}

void EBuffer::AdjustRowForVis(int *r, int at, int delta) {
    if (delta >= 0) {
        if (*r >= at) *r += delta;
    } else if (*r > at) {
        *r = *r < at - delta ? at : *r + delta;
    }
}

void EBuffer::AdjustViewsForVis(int row, int delta) {
    AdjustViewsAt(*this, RealToVis(row), delta);
}

int EBuffer::RevealRow(int row) {
    E_CHECK_TEXT(row >= 0 && row < RCount, "Row >= 0 && Row < RCount");
    if (RealToVis(row) != -1) return 1;
    int f = FoldAboveRow(row);
    E_CHECK_TEXT(f != -1, "f != -1");
    // Walk out through the folds that enclose the row, then open the closed ones from the outermost
    // in: each then opens with its first row visible, so that undoing, which closes them in the
    // reverse order, never has to reveal a row again and reopen an outer fold on its way.
    std::vector<int> closed;
    int limit = 100;
    for (int i = f; i >= 0; i--) {
        if (FF[i].Level < limit) {
            if (!FF[i].Open) closed.push_back(FF[i].Line);
            limit = FF[i].Level;
        }
        if (FF[i].Level == 0) break;
    }
    for (auto it = closed.rbegin(); it != closed.rend(); ++it)
        if (!FoldOpen(*it)) return 0;
    E_CHECK_TEXT(RealToVis(row) != -1, "V != -1");
    return 1;
}

int EBuffer::FoldCreate(int row) {
    if (!BeginChange()) return 0;
    if (FoldAtRow(row) != -1) return 1;
    if (row < 0 || row >= RCount) return 0;
    // A new fold ends the folds around it; rows they hid would stay hidden with nothing to show
    // them again, so the row comes out of any closed fold first.
    if (RealToVis(row) == -1 && !RevealRow(row)) return 0;
    if (Recording(*this) && !(PushUndoLong(row) && PushUndoByte(uk::FoldCreate))) return 0;
    FF.insert(FF.begin() + (FoldAboveRow(row) + 1), EFoldEntry{row, 0, 1, 0});
    InvalidateRows(row, row);
    return 1;
}

int EBuffer::FoldDestroy(int row) {
    int f = FoldAtRow(row);
    if (f == -1 || !DestroyFold(*this, f, nullptr)) return 0;
    FF.erase(FF.begin() + f);
    return 1;
}

int EBuffer::FoldDestroyAll() {
    if (!BeginChange()) return 0;
    // Each destruction looks only at the folds after it, so the entries destroyed leave the table
    // together at the end rather than one by one from its front, and the rows of the closed ones
    // are shown together too.
    std::vector<RowRun> pending;
    int done = 0, result = 1;
    for (; done < FoldCount(); done++) {
        if (!DestroyFold(*this, done, &pending)) {
            result = 0;
            break;
        }
    }
    ShowRuns(*this, std::move(pending));
    FF.erase(FF.begin(), FF.begin() + done);
    return result;
}

int EBuffer::FoldPromote(int row) {
    return ChangeFoldLevel(*this, row, -1);
}

int EBuffer::FoldDemote(int row) {
    return ChangeFoldLevel(*this, row, +1);
}

int EBuffer::FoldOpen(int row) {
    int f = FoldAtRow(row);
    if (f == -1) return 0;
    return OpenFold(*this, f, nullptr);
}

int EBuffer::FoldOpenAll() {
    return OpenFolds(*this, 0, FoldCount() - 1);
}

int EBuffer::FoldOpenNested() {
    int f = FoldAtRow(CursorLine(*this));
    if (f == -1) return 0;
    return OpenFolds(*this, f, NextOuter(*this, f) - 1);
}

int EBuffer::FoldClose(int row) {
    int f = FoldAboveRow(row);
    if (f == -1) return 0;
    return CloseFold(*this, f, nullptr);
}

int EBuffer::FoldCloseAll() {
    // Closing from the last fold up, each close hides rows below the fold it closes next, so the
    // hiding can wait and be done in one pass. Only a fold whose first row is hidden (the cursor
    // must reveal it) needs the rows up to date first.
    std::vector<RowRun> pending;
    int result = 1;
    for (int i = FoldCount() - 1; i >= 0; i--) {
        if (!FF[i].Open) continue;
        if (RealToVis(FF[i].Line) == -1 && !pending.empty()) HideRuns(*this, std::exchange(pending, {}));
        if (!CloseFold(*this, i, &pending)) {
            result = 0;
            break;
        }
    }
    HideRuns(*this, std::move(pending));
    return result;
}

int EBuffer::FoldToggleOpenClose() {
    int r = CursorLine(*this);
    int f = FoldAboveRow(r);
    if (f == -1) return 0;
    return FF[f].Open ? FoldClose(r) : FoldOpen(r);
}

int EBuffer::FoldCreateByRegexp(const char *pattern) {
    if (!BeginChange()) return 0;
    RegexPtr regex(RegexCompile(pattern));
    if (!regex) return 1;
    int result = 1;
    bool first = true;
    // The nearest row at or above the one scanned (row 0 left out) that is empty or holds a "}",
    // and where the last extra fold went for it.
    int lastBreak = -1, extraFor = -1, extraAt = -1;
    bool saidTooComplex = false;
    for (int i = 0; i < RCount; i++) {
        const ETextLine *line = RealLine(i);
        if (i > 0 && (line->Count == 0 || std::memchr(line->Chars.get(), '}', std::size_t(line->Count))))
            lastBreak = i;
        RegexMatch match;
        const int found = RegexExecChecked(regex.get(), line->Chars.get(), line->Count, line->Chars.get(),
                                           &match, RegexOption_MatchCase);
        // Each line stands alone: one the matcher gave up on gets no fold, and the first is said.
        if (found == RegexExec_TooComplex && !saidTooComplex) {
            saidTooComplex = true;
            if (GxView *pane = Pane())
                pane->PromptChoice(4, "Error", 1, "O&K", "Pattern too complex for line %d.", i + 1);
        }
        if (found != 1) continue;
        if (!first && lastBreak != -1 && i - lastBreak > 2) {
            // A fold for the gap between two matches, starting above the empty lines before it.
            if (extraFor != lastBreak) {
                extraFor = lastBreak;
                extraAt = lastBreak;
                while (extraAt > 0 && RealLine(extraAt - 1)->Count == 0)
                    extraAt--;
            }
            if (extraAt != 0 && !FoldCreate(extraAt)) result = 0;
        }
        first = false;
        if (!FoldCreate(i)) {
            result = 0;
            break;
        }
    }
    return result;
}

int EBuffer::FoldCreateAtRoutines() {
    const char *pattern = Settings.Text(bf::RoutinePattern);
    if (!pattern) return 0;
    return FoldCreateByRegexp(pattern);
}

int EBuffer::MoveFoldTop() {
    int f = FoldAboveRow(CursorLine(*this));
    if (f <= 0) return 0;
    if (FF[f].Line == CursorLine(*this)) return 1;
    return MoveToReal(Cursor.Col, FF[f].Line, 1);
}

int EBuffer::MoveFoldPrev() {
    int f = FoldAboveRow(CursorLine(*this));
    if (f <= 0) return 0;
    if (FF[f].Line == CursorLine(*this)) {
        do {
            f--;
        } while (f >= 0 && RealToVis(FF[f].Line) == -1);
        if (f < 0) return 0;
    }
    return MoveToReal(Cursor.Col, FF[f].Line, 1);
}

int EBuffer::MoveFoldNext() {
    int f = FoldAboveRow(CursorLine(*this));
    if (f == -1 || f == FoldCount() - 1) return 0;
    for (int i = f + 1; i < FoldCount(); i++)
        if (RealToVis(FF[i].Line) != -1) return MoveToReal(Cursor.Col, FF[i].Line, 1);
    return 0;
}
