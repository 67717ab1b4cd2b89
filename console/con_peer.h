#pragma once

// The console's state behind a view and a frame. There is one frame, the whole screen; its views
// are bands of rows stacked from the top (row 0 is the menu bar when it is shown), each as wide as
// the screen, with its vertical scroll bar in the last column and its horizontal bar in the row
// below it. A view writes its cells at its own origin; the screen clips.

#include "editor/e_cell.h"
#include "views/gui.h"

// Owned by its view; borrows the view.
struct ViewPeer {
    GView *View;
    int X = 0, Y = 0;  // the view's first cell on the screen; X is always 0
    int Width, Height; // without the scroll bars
    int State = 0;     // bit 0: the view has the focus
    int CaretX = 0, CaretY = 0;
    int CaretVisible = 1, CaretStart = 0, CaretEnd = 100;
    int VPos = 0, VAmount = 0, VTotal = 0, VChanged = 1;
    int HPos = 0, HAmount = 0, HTotal = 0, HChanged = 1;
    // Track cells (0-based, inclusive) of each thumb as last drawn; scroll-bar tracking reads them.
    int VThumbBegin = 0, VThumbEnd = 0, HThumbBegin = 0, HThumbEnd = 0;

    ViewPeer(GView *view, int width, int height);
    ~ViewPeer(); // frees the grabs the view holds

    // At screen cell (X + x, Y + y), not tested against the view's size.
    int WriteBox(int x, int y, int w, int h, const TCell *cells);
    int ReadBox(int x, int y, int w, int h, TCell *cells);
    int WriteLineRepeat(int x, int y, int w, int h, const TCell *cells);
    int FillBox(int x, int y, int w, int h, TCell cell);
    int ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n);
    int SetGridSize(int w, int h);
    int QueryGridSize(int *w, int *h);
    // Only the view with the focus moves, shows or shapes the screen's caret.
    int SetCaret(int x, int y);
    int QueryCaret(int *x, int *y);
    int ShowCaret();
    int HideCaret();
    int IsCaretVisible() { return CaretVisible; }
    int SetCaretShape(int start, int end);
    void RefreshCaret();
    int SetVScroll(int pos, int amount, int total);
    int SetHScroll(int pos, int amount, int total);
    int QueryVScrollPos() { return VPos; }
    int GrabMouse(int grab);
    int GrabFocus(int grab);
    int GrowHeight(int n);
    void DrawScrollBars();

    bool HasFocus() const { return State & 1; }
};

// Owned by its frame.
struct FramePeer {
    int Width, Height; // the screen size as last queried
    GFrame *Frame;

    FramePeer(GFrame *frame, int width, int height);
};

// The view that has taken the mouse, and the one that runs a modal loop (no other view can be
// selected meanwhile).
extern GView *MouseGrabView;
extern GView *FocusGrabView;

// The geometry of the frame's views.
namespace FrameLayout {
// The first view fills the frame; a later one splits the active view.
int AddView(GFrame *frame, GView *view);
int SplitView(GFrame *frame, GView *old, GView *view);
void InsertView(GFrame *frame, GView *after, GView *view);
// The last view takes the frame with it; otherwise a neighbour takes the rows.
void RemoveView(GFrame *frame, GView *view);
int SelectView(GFrame *frame, GView *view); // 0 when refused (no views, a grab)
// Lays the views out again for a screen of w by h cells, and repaints.
void ResizeFrame(GFrame *frame, int w, int h);
// The view whose band (its horizontal bar row included) holds the screen row, searched from the
// active view; none when no band does.
GView *ViewAtRow(GFrame *frame, int row);
// The view's size stored, then the view's own Resize.
void SetViewGridSize(GView *view, int w, int h);
int MenuRows();    // 1 when the menu bar is shown
int HScrollRows(); // 1 when horizontal bars are shown
} // namespace FrameLayout
