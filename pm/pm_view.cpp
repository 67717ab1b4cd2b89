// wibpm's views on the editor thread: the cells under the data mutex, the caret, the scroll bars,
// the grabs, growing into the next view and the modal loop. Windows are made and destroyed
// through the window thread.

#include <algorithm>

#include "pm/pm_frame.h"
#include "pm/pm_framewin.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_viewwin.h"
#include "views/g_frontend.h"

// Guards each peer's size, cells, caret and state. The editor thread writes them, and the draw
// handler on the window thread copies them out under the same lock.
std::mutex PmDataMutex;
PmMetrics Metrics;
// The views that hold the mouse and focus grabs; both destructors clear them, so neither is left
// pointing at a view that is gone.
GView *MouseGrabView = nullptr;
GView *FocusGrabView = nullptr;

namespace {

// Runs on the main loop. The area was referenced by RequestRedraw, so it is still alive here. A
// view window that has been destroyed has cleared "wib-view", and then nothing is drawn. The
// pending flag is cleared before the draw is queued, so a write made after this point schedules a
// fresh redraw.
gboolean RedrawIdle(gpointer data) {
    auto *area = static_cast<GtkWidget *>(data);
    if (auto *w = static_cast<ViewWindow *>(g_object_get_data(G_OBJECT(area), "wib-view"))) {
        w->Peer->RedrawPending.store(false);
        gtk_widget_queue_draw(area);
    }
    g_object_unref(area);
    return G_SOURCE_REMOVE;
}

// Allocated by SetScroll and deleted by BarIdle after it runs.
struct BarUpdate {
    GtkWidget *Area; // names the view: the bars may be gone with it
    bool Vertical;
    ScrollBarSettings Bar;
};

gboolean BarIdle(gpointer data) {
    auto *u = static_cast<BarUpdate *>(data);
    if (auto *w = static_cast<ViewWindow *>(g_object_get_data(G_OBJECT(u->Area), "wib-view")))
        SetViewScrollBar(w, u->Vertical, u->Bar);
    g_object_unref(u->Area);
    delete u;
    return G_SOURCE_REMOVE;
}

} // namespace

// The cell buffer always holds the largest grid, whatever width and height are given, so a resize
// never reallocates. Rows are kMaxViewColumns cells apart, and every cell starts as a space with
// attribute 0x07.
ViewPeer::ViewPeer(GView *view, int width, int height)
    : View(view), Id(PmFrames::NewId()), Width(width), Height(height),
      Cells(std::size_t(kMaxViewColumns) * kMaxViewRows, TCell{U' ', 0x07}) {}

ViewPeer::~ViewPeer() {
    if (MouseGrabView == View) MouseGrabView = nullptr;
    if (FocusGrabView == View) FocusGrabView = nullptr;
}

// Tests against the size clamped to the buffer, and rejects the whole box if any part of it lies
// outside. With width 80, x 70 and w 10 pass, while x 71 and w 10 fail because 81 > 80. x equal to
// width fails even when w is 0.
bool ViewPeer::BoxInside(int x, int y, int w, int h) const {
    int width = std::min(Width, kMaxViewColumns), height = std::min(Height, kMaxViewRows);
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x < width && y < height && x + w <= width &&
           y + h <= height;
}

void ViewPeer::RequestRedraw() {
    // exchange(true) merges requests: only the first one since the last RedrawIdle posts an idle,
    // and later ones return at once. Without a window nothing is posted.
    if (!Window || RedrawPending.exchange(true)) return;
    GtkWidget *area = Window->Area;
    g_object_ref(area);
    g_idle_add_full(G_PRIORITY_DEFAULT, RedrawIdle, area, nullptr);
}

// The size changes under the lock, and View->Resize is called after the lock is released.
int ViewPeer::SetGridSize(int w, int h) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        Width = w;
        Height = h;
    }
    View->Resize(w, h);
    return 1;
}

void ViewPeer::QuerySize(int &w, int &h) {
    std::lock_guard<std::mutex> lock(PmDataMutex);
    w = Width;
    h = Height;
}

int ViewPeer::SetCaret(int x, int y) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        CaretX = ClampToCells(x, Width);
        CaretY = ClampToCells(y, Height);
    }
    RequestRedraw();
    return 1;
}

int ViewPeer::SetCaretShape(int start, int end) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        CaretStart = start;
        CaretEnd = end;
    }
    RequestRedraw();
    return 1;
}

void ViewPeer::SetCaretVisible(int visible) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        CaretVisible = visible;
    }
    RequestRedraw();
}

void ViewPeer::RefreshCaret() {
    RequestRedraw();
}

// Numbers equal to the stored ones return 1 and post nothing. Otherwise they are stored before the
// parent and window are checked, and the call returns 0 when either is missing.
int ViewPeer::SetScroll(bool vertical, int pos, int amount, int total) {
    ScrollNumbers &stored = vertical ? VScroll : HScroll;
    ScrollNumbers given{pos, amount, total};
    if (stored == given) return 1;
    stored = given;
    if (!View->Parent || !Window) return 0;
    g_object_ref(Window->Area);
    g_idle_add_full(G_PRIORITY_DEFAULT, BarIdle,
                    new BarUpdate{Window->Area, vertical, ScrollBarFor(pos, amount, total)}, nullptr);
    return 1;
}

// Takes n rows from the next view in the frame. It returns -1 when there is no frame, no next
// view, or GrowAllowed refuses. For example, rows 10, next rows 20 and n 3 leave this view 13 rows
// and the next one 17. Both heights change between BeginLayout and Layout, and this view is
// resized last.
int ViewPeer::GrowHeight(int n) {
    GFrame *frame = View->Parent;
    GView *next = View->Next;
    if (!frame || !next) return -1;
    int rows = 0, cols = 0, nextRows = 0, nextCols = 0;
    // QuerySize fills width first, then height.
    QuerySize(cols, rows);
    next->Peer->QuerySize(nextCols, nextRows);
    if (!GrowAllowed(next == frame->Top, rows, nextRows, n)) return -1;
    frame->Peer->BeginLayout();
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        Height = rows + n;
    }
    next->Peer->SetGridSize(nextCols, nextRows - n);
    frame->Peer->Layout();
    View->Resize(cols, rows + n);
    return 0;
}

int ViewPeer::GrabMouse(int grab) {
    return TakeGrab(MouseGrabView, View, grab);
}

int ViewPeer::GrabFocus(int grab) {
    // A grab that succeeds also moves the keyboard focus to this view's widget, on the window
    // thread.
    int r = TakeGrab(FocusGrabView, View, grab);
    if (r && grab) TakeFocus();
    return r;
}

void ViewPeer::TakeFocus() {
    if (!Window) return;
    // The window pointer is copied now, so the posted lambda does not read the peer later.
    ViewWindow *w = Window;
    RunOnWindowThread([w] { FocusViewWindow(w); });
}

GView::GView(GFrame *parent, int width, int height) : Peer(std::make_unique<ViewPeer>(this, width, height)) {
    if (parent) PmFrames::AddView(parent, this);
}

GView::~GView() {
    if (FocusGrabView == this) FocusGrabView = nullptr;
    if (MouseGrabView == this) MouseGrabView = nullptr;
    // The windows go first: removing the last view takes the frame's window with it.
    if (ViewWindow *w = Peer->Window) {
        // Set to null before the removal is posted, so later redraw or scroll requests from this
        // peer post nothing for a window about to go.
        if (Parent) Parent->Peer->BeginLayout();
        Peer->Window = nullptr;
        // The window thread removes the window from its frame's Order and destroys its widgets.
        RunOnWindowThread([w] {
            auto &order = w->Frame->Order;
            order.erase(std::remove(order.begin(), order.end(), w), order.end());
            DestroyViewWindow(w);
        });
    }
    if (Parent) PmFrames::RemoveView(Parent, this);
    // The peer is owned by this view and dies with it; clearing View marks it as having no view
    // from here on.
    Peer->View = nullptr;
}

int GView::RunModal() {
    return RunModalLoop(this, FocusGrabView, [this](int grab) { return Peer->GrabFocus(grab); });
}

void GView::Update() {}
void GView::Repaint() {}
void GView::HandleEvent(GEvent &) {}

// Bit 1 of State is the focus bit; OnDraw draws the caret only while it is set.
void GView::Activate(int gotFocus) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        if (gotFocus)
            Peer->State |= 1;
        else
            Peer->State &= ~1;
    }
    if (gotFocus) Peer->RefreshCaret();
    Repaint();
}

void GView::Resize(int, int) {
    Repaint();
}

// cells holds h rows of w cells each, packed together; each row is copied into the buffer, where
// rows are kMaxViewColumns apart. A box outside the view writes nothing, returns -1 and requests
// no redraw.
int GView::WriteBox(int x, int y, int w, int h, const TCell *cells) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        if (!Peer->BoxInside(x, y, w, h)) return -1;
        for (int r = 0; r < h; r++)
            std::copy_n(cells + std::size_t(r) * std::size_t(w), w, Peer->CellAt(x, y + r));
    }
    Peer->RequestRedraw();
    return 0;
}

// The same row of w cells is copied into each of the h rows.
int GView::WriteLineRepeat(int x, int y, int w, int h, const TCell *cells) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        if (!Peer->BoxInside(x, y, w, h)) return -1;
        for (int r = 0; r < h; r++)
            std::copy_n(cells, w, Peer->CellAt(x, y + r));
    }
    Peer->RequestRedraw();
    return 0;
}

// way 0 scrolls up, 1 down, 2 left and 3 right by n; any other way, or a negative n, returns -1
// with nothing changed. For up with h 5 and n 2, rows 0 to 2 take rows 2 to 4, and rows 3 and 4
// become blank. The blank cell holds character 0 with the given attribute.
int GView::ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        ViewPeer &p = *Peer;
        if (!p.BoxInside(x, y, w, h) || n < 0) return -1;
        const TCell blank{0, attr};
        bool rows = way == 0 || way == 1;
        int span = rows ? h : w;
        // The shift is clamped to the span, so any n at least as large as the box blanks all of
        // it.
        int shift = std::min(n, span);
        auto cell = [&](int c, int r) -> TCell & { return *p.CellAt(x + c, y + r); };
        if (way == 0 || way == 2) { // up or left: each cell takes the one n further on
            for (int r = 0; r < h; r++)
                for (int c = 0; c < w; c++) {
                    int from = (rows ? r : c) + shift;
                    cell(c, r) = from < span ? (rows ? cell(c, from) : cell(from, r)) : blank;
                }
        } else if (way == 1 || way == 3) { // down or right, from the far end
            // Down and right copy from the far end, so each source cell is read before it is
            // overwritten.
            for (int r = h - 1; r >= 0; r--)
                for (int c = w - 1; c >= 0; c--) {
                    int from = (rows ? r : c) - shift;
                    cell(c, r) = from >= 0 ? (rows ? cell(c, from) : cell(from, r)) : blank;
                }
        } else {
            return -1;
        }
    }
    Peer->RequestRedraw();
    return 0;
}

// Either pointer may be null, and that size is then skipped.
int GView::QueryGridSize(int *w, int *h) {
    int width = 0, height = 0;
    Peer->QuerySize(width, height);
    if (w) *w = width;
    if (h) *h = height;
    return 1;
}

int GView::SetCaret(int x, int y) {
    return Peer->SetCaret(x, y);
}

int GView::ShowCaret() {
    Peer->SetCaretVisible(1);
    return 1;
}

int GView::HideCaret() {
    Peer->SetCaretVisible(0);
    return 1;
}

int GView::SetCaretShape(int start, int end) {
    return Peer->SetCaretShape(start, end);
}

int GView::SetVScroll(int pos, int amount, int total) {
    return Peer->SetScroll(true, pos, amount, total);
}

int GView::SetHScroll(int pos, int amount, int total) {
    return Peer->SetScroll(false, pos, amount, total);
}

int GView::GrowHeight(int n) {
    return Peer->GrowHeight(n);
}

int GView::GrabMouse(int grab) {
    return Peer->GrabMouse(grab);
}
