/*
 * Converts pointer positions to cells, filters mouse moves, maps between scroll-bar values and
 * rows, and decides what happens to messages during a modal grab. None of it touches GTK objects.
 */
#include "pm/pm_input.h"

#include <cmath>

#include "views/g_event.h"

CellPoint MouseCell(double x, double y, int cellWidth, int cellHeight) {
    // A zero or negative cell size gives cell 0,0 rather than dividing by zero.
    if (cellWidth <= 0 || cellHeight <= 0) return {};
    // For example, x = -3 with 8-pixel cells gives -0.375, which floors to -1, where truncation
    // would give 0.
    return {int(std::floor(x / cellWidth)), int(std::floor(y / cellHeight))};
}

bool MoveDelivered(CellPoint cell, int buttons, int width, int height, int &lastX, int &lastY) {
    bool same = cell.X == lastX && cell.Y == lastY;
    bool inside = cell.X >= 0 && cell.X < width && cell.Y >= 0 && cell.Y < height;
    // lastX and lastY change only when the move is delivered.
    if (buttons != 0 && same && inside) return false;
    lastX = cell.X;
    lastY = cell.Y;
    return true;
}

ScrollBarSettings ScrollBarFor(int pos, int amount, int total) {
    // When everything fits or nothing is there, the all-zero settings leave an empty bar.
    if (amount >= total || total <= 0) return {};
    ScrollBarSettings s;
    s.Upper = total;
    s.PageSize = amount < 0 ? 0 : amount;
    long long last = static_cast<long long>(total) - s.PageSize;
    // For example, pos 95, amount 20 and total 100 give last 80, so Value is 80.
    s.Value = pos < 0 ? 0 : pos > last ? double(last) : pos;
    return s;
}

long ScrollTarget(double value, int amount, int total) {
    long long last = static_cast<long long>(total) - (amount < 0 ? 0 : amount);
    if (last < 0) last = 0;
    if (!(value > 0)) return 0; // also NaN
    // A value of 12.5 rounds to 13, and the result is then capped at last.
    long long row = std::llround(value);
    return long(row > last ? last : row);
}

int ScrollCommandFor(BarMove move, bool vertical) {
    // Each direction has five consecutive commands, and Jump is base + 4.
    int base = vertical ? EventCmdVScrollUp : EventCmdHScrollLeft;
    switch (move) {
    case BarMove::StepBack: return base;
    case BarMove::StepForward: return base + 1;
    case BarMove::PageBack: return base + 2;
    case BarMove::PageForward: return base + 3;
    case BarMove::Jump: return base + 4;
    default: return 0;
    }
}

DuringGrab DuringGrabFor(PmKind kind, bool forGrabView) {
    switch (kind) {
    case PmKind::Size:
    case PmKind::Focus: return DuringGrab::Deliver;
    case PmKind::Drop: return DuringGrab::KeepUntilEnd;
    default: return forGrabView ? DuringGrab::Deliver : DuringGrab::Swallow;
    }
}
