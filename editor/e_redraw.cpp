// The rows that edits record for the next drawing, and the view update that brings every view of a buffer up
// to date: scrolling to the cursor, scroll bars, status row, caret and the changed rows.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "config/c_color.h"
#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

static constexpr const char *kCheckUnit = "e_redraw";

namespace {

// Invalidates the real rows that visible rows first..last show; rows below the text count as rows
// beyond the last line.
void InvalidateVisRows(EBuffer &b, int first, int last) {
    b.InvalidateRows(b.VisToReal(std::max(first, 0)), b.VisToReal(std::max(last, 0)));
}

// Moves the top of the current view's port so that the cursor stays inside the scroll borders,
// and scrolls or invalidates what the port shows accordingly.
void FollowCursor(EBuffer &b, EEditPort &port) {
    port.CurRow = b.Cursor.Row;
    port.CurCol = b.Cursor.Col;
    b.TopPos = EPos{port.TopRow, port.TopCol};
    const int rows = port.Rows, cols = port.Cols;
    const int jumpX = std::clamp(ScrollJumpX, 0, cols / 2), jumpY = std::clamp(ScrollJumpY, 0, rows / 2);
    const int borderX = std::clamp(ScrollBorderX, 0, cols / 2),
              borderY = std::clamp(ScrollBorderY, 0, rows / 2);
    // With no jump and no border the moves below would leave the cursor just outside the port (a
    // port of one row or column has no room for either): it moves at least one row or column.
    const int stepX = std::max(jumpX + borderX, 1), stepY = std::max(jumpY + borderY, 1);
    const EPos cur = b.Cursor;
    if (port.ReCenter) {
        port.TopRow = cur.Row - rows / 2;
        port.TopCol = cur.Col - cols + 8;
        port.ReCenter = 0;
    }
    if (cur.Row < port.TopRow + borderY) port.TopRow = cur.Row - stepY + 1;
    if (cur.Row >= port.TopRow + rows - borderY) port.TopRow = cur.Row + stepY - rows;
    if (!ScrollPastEnd && port.TopRow + rows >= b.VCount) port.TopRow = b.VCount - rows;
    port.TopRow = std::max(port.TopRow, 0);
    if (cur.Col < port.TopCol + borderX) port.TopCol = cur.Col - jumpX - borderX;
    if (cur.Col >= port.TopCol + cols - borderX) port.TopCol = cur.Col + stepX - cols;
    port.TopCol = std::max(port.TopCol, 0);

    const int top = port.TopRow;
    if (port.OldTopRow == -1 || port.OldTopCol == -1 || b.RedrawToEnd) {
        InvalidateVisRows(b, top, top + rows - 1);
    } else if (top != port.OldTopRow || port.TopCol != port.OldTopCol) {
        const int delta = top - port.OldTopRow;
        if (port.TopCol == port.OldTopCol && std::abs(delta) < rows) {
            port.ScrollLines(delta);
            if (delta > 0)
                InvalidateVisRows(b, top + rows - delta, top + rows - 1);
            else
                InvalidateVisRows(b, top, top - delta - 1);
        } else {
            InvalidateVisRows(b, top, top + rows - 1);
        }
    }
    port.OldTopRow = port.TopRow;
    port.OldTopCol = port.TopCol;
    b.TopPos = EPos{port.TopRow, port.TopCol};
}

// Scroll bars, status row and caret of one view whose component sits in a pane.
void DrawPortFrame(EBuffer &b, EView *view, EEditPort &port, std::vector<TCell> &status) {
    ExModelView *mv = view->MView;
    GxView *pane = mv ? mv->Win : nullptr;
    if (!pane) return;
    const int cols = port.Cols, rows = port.Rows;
    const bool active = mv->IsActive();
    const TAttr attr = ColorOf(active ? UiColor::StatusActive : UiColor::StatusNormal);
    status.resize(std::size_t(cols));
    FillCells(status.data(), U' ', attr, cols);
    if (pane->GetViewTarget() == mv) {
        pane->SetVScroll(port.TopRow, rows, b.VCount + (ScrollPastEnd ? rows - 1 : 0));
        pane->SetHScroll(port.TopCol, cols, ScrollPastEnd ? cols + 1023 : 1024);
    }
    b.DrawStatusRow(status.data(), cols, attr, view, port);
    if (pane->GetStatusTarget() != mv) return;
    mv->WriteBox(0, rows, cols, 1, status.data());
    if (active) {
        mv->ShowCaret();
        mv->SetCaret(port.CurCol - port.TopCol, port.CurRow - port.TopRow);
        if (b.Settings.Num[bf::Insert])
            mv->SetCaretShape(CursorInsertStart, CursorInsertEnd);
        else
            mv->SetCaretShape(CursorOverStart, CursorOverEnd);
    }
}

void CheckViews(const EBuffer &b) {
    for (EView *v = b.View; v; v = v->NextView)
        E_CHECK_TEXT(v->Model == &b, "1 == 0");
}

} // namespace

void EBuffer::InvalidateRows(int first, int last) {
    if (first == -1) first = 0;
    if (RedrawFirst == -1 || first < RedrawFirst) {
        if (RedrawLast == -1) RedrawLast = first;
        RedrawFirst = first;
    }
    if (last == -1) {
        RedrawToEnd = 1;
        RedrawLast = RedrawFirst;
    } else if (RedrawLast == -1 || last > RedrawLast) {
        RedrawLast = last;
    }
}

void EBuffer::RedrawAll() {
    CheckViews(*this);
    for (EView *v = View; v; v = v->NextView) {
        EEditPort *port = PortOf(v);
        if (!port) continue;
        int bottom = port->TopRow + port->Rows;
        InvalidateRows(VisToReal(std::max(port->TopRow, 0)), bottom < VCount ? VisToReal(bottom) : -1);
    }
}

void EBuffer::UpdateViews() {
    // The chunks of line text that no line uses any more go back once a command is done.
    ReleaseRetiredLineChunks();
    if (!View || !View->MView) {
        RedrawFirst = RedrawLast = -1;
        RedrawToEnd = 0;
        return;
    }
    ExModelView *component = View->MView;
    int w = 0, h = 0;
    component->QueryGridSize(&w, &h);
    if (w < 1 || h < 1) return;
    Cursor.Row = std::clamp(Cursor.Row, 0, VCount - 1);
    CheckBlock();
    if (!component->Win) return;
    CheckViews(*this);

    int widest = 1;
    std::vector<TCell> status;
    for (EView *v = View; v; v = v->NextView) {
        EEditPort *port = PortOf(v);
        if (!port || port->Rows <= 0 || port->Cols <= 0) continue;
        widest = std::max(widest, port->Cols);
        if (v == View) FollowCursor(*this, *port);
        port->CurRow = std::clamp(port->CurRow, 0, VCount - 1);
        if (port->TopRow > port->CurRow) port->TopRow = std::max(port->CurRow, 0);
        DrawPortFrame(*this, v, *port, status);
    }

    CatchUpHilit(VisToReal(Cursor.Row));
    if (Settings.Num[bf::ShowMatchingBracket] == 1 && FoundRow == -1) HilitMatchBracket();

    if (RedrawFirst == -1) return;
    const int first = RealToVisNear(std::clamp(RedrawFirst, 0, RCount));
    int last = -1;
    if (RedrawLast != -1) {
        // Rows beyond the last line stand for rows below the text.
        int extra = std::max(RedrawLast - (RCount - 1), 0);
        last = RealToVisNear(RedrawLast - extra) + extra;
    }
    std::vector<TCell> cells(static_cast<std::size_t>(widest));
    for (EView *v = View; v; v = v->NextView) {
        EEditPort *port = PortOf(v);
        if (!port || port->Cols <= 0) continue;
        for (int i = port->TopRow; i < port->TopRow + port->Rows; i++) {
            if (i < first || (!RedrawToEnd && i > last)) continue;
            int changed = 0;
            DrawRow(cells.data(), i, port->TopCol, port->Cols, &changed);
            port->DrawLine(i, cells.data());
            if (changed && i == last) last = i + 1;
        }
    }
    RedrawFirst = RedrawLast = -1;
    RedrawToEnd = 0;
}

// Every view of a buffer shows it through a port that the buffer made.
EEditPort *EBuffer::PortOf(EView *view) const {
    return view ? static_cast<EEditPort *>(view->Port) : nullptr;
}

EEditPort *EBuffer::ActivePort() const {
    return PortOf(View);
}
