#pragma once

// The arithmetic of the windowed program's mouse and scroll-bar input, apart from GTK's objects:
// pointer pixels to cells, which moves reach the view, a bar's settings from the view's rows and
// a bar's value back to a row, and which messages a modal prompt holds back.

struct CellPoint {
    int X = 0, Y = 0;
};
// Floors, so that a pointer above or left of the window gives a negative cell.
CellPoint MouseCell(double x, double y, int cellWidth, int cellHeight);

// A move reaches the view when no button is held, when the cell changed, or when it lies outside
// the view (dragging beyond the window keeps producing moves); the last cell is updated.
bool MoveDelivered(CellPoint cell, int buttons, int width, int height, int &lastX, int &lastY);

// GtkAdjustment holds doubles, so the bar counts rows directly, with no scale that could overflow.
struct ScrollBarSettings {
    double Value = 0, Upper = 0, PageSize = 0; // lower is 0; an empty bar has all three 0
};
ScrollBarSettings ScrollBarFor(int pos, int amount, int total);
// The row (column) that a bar's value names, kept inside 0 .. total - amount.
long ScrollTarget(double value, int amount, int total);

// What a scroll bar's "change-value" becomes: the command (10-14 vertical, 15-19 horizontal) or 0.
enum class BarMove { StepBack, StepForward, PageBack, PageForward, Jump, Other };
int ScrollCommandFor(BarMove move, bool vertical);

// Kinds of what the window thread posts to the editor thread.
enum class PmKind { Key, Text, Mouse, Move, Wheel, Scroll, Command, Close, Size, Focus, Drop };
// What a message becomes while a modal prompt holds the focus. Input meant for another view is
// swallowed; a dropped file, on any view, is kept and opened once the prompt has ended, as after a
// dialog; a size and a focus change still reach their views.
enum class DuringGrab { Deliver, Swallow, KeepUntilEnd };
DuringGrab DuringGrabFor(PmKind kind, bool forGrabView);
