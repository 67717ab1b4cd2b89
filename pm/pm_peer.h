#pragma once

// wibpm's state behind a view and a frame. Both threads touch the fields marked "shared", always
// under PmDataMutex, which is never held across a call to the other thread; the others belong to
// one thread. A view's cells are a fixed 160 by 96 grid, the largest view, so a resize never
// moves them.

#include <atomic>
#include <mutex>
#include <vector>

#include "editor/e_cell.h"
#include "pm/pm_layout.h"
#include "views/gui.h"

struct ViewWindow;  // the widgets of a view (window thread, pm_viewwin)
struct FrameWindow; // the window of a frame (window thread, pm_framewin)

extern std::mutex PmDataMutex;

// Cell and bar sizes in pixels: set on the window thread before the editor thread starts, read
// only afterwards.
struct PmMetrics {
    int CellWidth = 8, CellHeight = 16;
    int VBarWidth = 14, HBarHeight = 14;
};
extern PmMetrics Metrics;

// Owned by its view; borrows the view.
struct ViewPeer {
    GView *View;
    const int Id; // what the window thread's messages name the view by

    // shared
    int Width, Height;
    int State = 0; // bit 0: the view has the focus
    int CaretX = 0, CaretY = 0;
    int CaretVisible = 1, CaretStart = 0, CaretEnd = 100;
    std::vector<TCell> Cells; // kMaxViewColumns per row

    // editor thread: the last numbers given to each scroll bar
    struct ScrollNumbers {
        int Pos = 0, Amount = 0, Total = 0;
        bool operator==(const ScrollNumbers &) const = default;
    };
    ScrollNumbers VScroll, HScroll;
    int LastMouseX = 65535, LastMouseY = 65535;

    // made and destroyed by the editor thread through the window thread; used there
    ViewWindow *Window = nullptr;
    std::atomic<bool> RedrawPending{false};

    ViewPeer(GView *view, int width, int height);
    ~ViewPeer();

    TCell *CellAt(int x, int y) { return Cells.data() + std::size_t(y) * kMaxViewColumns + std::size_t(x); }
    // Under the mutex: false unless the box lies inside the view (negative sizes never do).
    bool BoxInside(int x, int y, int w, int h) const;
    void RequestRedraw(); // the window thread repaints the view soon (any thread, no lock held)

    int SetGridSize(int w, int h); // stored under the mutex, then the view's Resize
    void QuerySize(int &w, int &h);
    int SetCaret(int x, int y);
    int SetCaretShape(int start, int end);
    void SetCaretVisible(int visible);
    void RefreshCaret();
    int SetScroll(bool vertical, int pos, int amount, int total);
    int GrowHeight(int n);
    int GrabMouse(int grab);
    int GrabFocus(int grab);
    void TakeFocus(); // the window thread gives the view window the keyboard focus
};

// Owned by its frame.
struct FramePeer {
    GFrame *Frame;
    const int Id;
    int Width, Height; // cells of the first view
    FrameWindow *Window = nullptr;
    // shared: the editor is changing the views and their sizes, and a Layout will follow. Until
    // it comes the window thread takes no size it allocates for the user's.
    bool LayoutPending = false;

    FramePeer(GFrame *frame, int width, int height);
    ~FramePeer();       // saves the position, destroys the window
    void BeginLayout(); // before the views or their sizes change (editor thread)
    // Fits the frame around its views and places them (editor thread).
    void Layout();
};

// The view holding the mouse, and the one running a modal loop (editor thread).
extern GView *MouseGrabView;
extern GView *FocusGrabView;
