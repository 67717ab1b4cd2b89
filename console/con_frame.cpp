// The console frame: the whole screen, its views stacked in bands, and their layout as views come
// and go and the screen changes size.

#include <algorithm>

#include "console/con_input.h"
#include "console/con_menu.h"
#include "console/con_peer.h"
#include "console/con_screen.h"
#include "views/g_frontend.h"

namespace FrameLayout {

// Stacks the frame's views in horizontal bands under an optional one-row menu bar. Each view spans
// the screen width less one column when the vertical bar shows, and keeps one row below it for its
// horizontal bar when that shows. Adding a view fills the screen or halves the active view,
// removing one gives its rows to a neighbour, and a screen resize refits every band from the
// bottom up. Update and Repaint draw the menu bar, then each view with its scroll bars.
int MenuRows() {
    return ShowMenuBar ? 1 : 0;
}

int HScrollRows() {
    return ShowHScroll ? 1 : 0;
}

namespace {

// The rightmost column is left for the vertical scroll bar, so 80 columns give views 79.
int ViewWidth(int screenWidth) {
    return ShowVScroll ? screenWidth - 1 : screenWidth;
}

int ScreenWidth() {
    int w = 0;
    ScreenQueryGridSize(&w, nullptr);
    return w;
}

} // namespace

void SetViewGridSize(GView *view, int w, int h) {
    view->Peer->SetGridSize(w, h);
    view->Resize(w, h);
}

// With an active view the new one takes half of it. Otherwise it fills the screen under the menu
// row and above its bar row: on 80x25 with everything shown it sits at row 1, 79x23.
int AddView(GFrame *frame, GView *view) {
    if (frame->Active) return SplitView(frame, frame->Active, view);
    int sw = 0, sh = 0;
    ScreenQueryGridSize(&sw, &sh);
    view->Parent = frame;
    ViewPeer &p = *view->Peer;
    p.X = 0;
    p.Y = MenuRows();
    SetViewGridSize(view, ViewWidth(sw), sh - MenuRows() - HScrollRows());
    InsertView(frame, frame->Top, view);
    return 0;
}

// The old view keeps the top half, rounded down, and the new one gets the rest. For height 23 with
// bars: the old view is 11 rows, its bar row is Y+11, and the new view starts at Y+12 with 11
// rows.
int SplitView(GFrame *frame, GView *old, GView *view) {
    view->Parent = frame;
    ViewPeer &op = *old->Peer;
    ViewPeer &np = *view->Peer;
    int h = op.Height;
    np.X = 0;
    np.Y = op.Y + h / 2;
    int newHeight = h - h / 2;
    if (ShowHScroll) { // the old view's bar row lies between them
        np.Y++;
        newHeight--;
    }
    int w = ViewWidth(ScreenWidth());
    SetViewGridSize(old, w, h / 2);
    SetViewGridSize(view, w, newHeight);
    InsertView(frame, old, view);
    return 0;
}

void InsertView(GFrame *frame, GView *after, GView *view) {
    LinkViewAfter(frame, after, view);
}

// The neighbour that grows takes the removed view's rows plus its bar row, and moves up to the
// removed view's row when wasTop is set.
void RemoveView(GFrame *frame, GView *view) {
    TakeViewOut(frame, view, [](GView *grows, GView *removed, bool wasTop) {
        const ViewPeer &rp = *removed->Peer;
        ViewPeer &gp = *grows->Peer;
        if (wasTop) gp.Y = rp.Y;
        SetViewGridSize(grows, gp.Width, gp.Height + rp.Height + HScrollRows());
    });
}

int SelectView(GFrame *frame, GView *view) {
    return SelectFrameView(frame, view, FocusGrabView, MouseGrabView);
}

// With horizontal bars each view keeps its own bar row below it, so the views need 2 rows each and
// one more for the bar.
void ResizeFrame(GFrame *frame, int w, int h) {
    // Counts the views by walking the ring from Top through Next until it comes back to Top.
    int n = 0;
    if (GView *v = frame->Top) {
        do {
            n++;
            v = v->Next;
        } while (v != frame->Top);
    }
    int b = HScrollRows();
    // Each view needs at least one text row plus its bar row. With a menu and bars, two views need
    // h of at least 6 and at least 1 + 2 * 3 = 7.
    if (h < 2 * n + 2 || h < MenuRows() + n * (2 + b) || w < 16) {
        ScreenSetGridSize(16, 2 * n + 1); // a terminal refuses; the views stay as they were
        return;
    }
    if (n == 0) return;
    int vw = ViewWidth(w);
    int bottom = h - b; // the row below the last view's cells
    GView *top = frame->Top;
    // From the last view upward, each keeps its row unless that would leave it fewer than 2 rows,
    // and it reaches down to bottom. For h 25 with bars, a last view at row 13 gets 11 rows, and
    // the next view up ends above row 12.
    for (GView *v = top->Prev; v != top; v = v->Prev) {
        ViewPeer &p = *v->Peer;
        int y = std::min(p.Y, bottom - 2);
        p.Y = y;
        SetViewGridSize(v, vw, bottom - y);
        bottom = y - b;
    }
    // The top view keeps its row and takes whatever lies above the views below it.
    SetViewGridSize(top, vw, bottom - top->Peer->Y);
    frame->Peer->Width = w;
    frame->Peer->Height = h;
    frame->Repaint();
}

// Starts at the active view, or Top without one, and goes once round the ring. Each view also owns
// its bar row, so a row outside every band (such as the menu row) gives null.
GView *ViewAtRow(GFrame *frame, int row) {
    GView *start = frame ? (frame->Active ? frame->Active : frame->Top) : nullptr;
    if (!start) return nullptr;
    GView *v = start;
    do {
        const ViewPeer &p = *v->Peer;
        if (row >= p.Y && row < p.Y + p.Height + HScrollRows()) return v;
        v = v->Next;
    } while (v && v != start);
    return nullptr;
}

} // namespace FrameLayout

// Either size being -1 keeps the screen's current size; the size actually in effect is recorded in
// both cases.
FramePeer::FramePeer(GFrame *frame, int width, int height) : Frame(frame) {
    if (width != -1 && height != -1) ScreenSetGridSize(width, height);
    ScreenQueryGridSize(&Width, &Height);
}

GFrame::GFrame(int width, int height) {
    LinkFrame(this);
    Peer = std::make_unique<FramePeer>(this, width, height);
}

GFrame::~GFrame() {
    DeleteFrameViews(this);
    UnlinkFrame(this);
}

// Scroll bars are redrawn only for views whose scroll values were flagged as changed, and the
// flags are cleared once drawn.
void GFrame::Update() {
    UpdateMenu();
    ForEachView(this, [](GView *v) {
        v->Update();
        ViewPeer &p = *v->Peer;
        if ((ShowVScroll || ShowHScroll) && (p.VChanged || p.HChanged)) {
            p.DrawScrollBars();
            p.VChanged = p.HChanged = 0;
        }
    });
}

// Unlike Update, every view's bars are drawn whether or not they changed.
void GFrame::Repaint() {
    if (ShowMenuBar) DrawFrameMenuBar(this);
    ForEachView(this, [](GView *v) {
        v->Repaint();
        if (ShowVScroll || ShowHScroll) {
            v->Peer->DrawScrollBars();
            v->Peer->VChanged = v->Peer->HChanged = 0;
        }
    });
}

void GFrame::UpdateMenu() {
    if (ShowMenuBar) DrawFrameMenuBar(this);
}

void GFrame::SetTitle(const char *title, const char *shortTitle) {
    ScreenSetTitle(title, shortTitle);
}

void GFrame::SelectNextView(int backward) {
    SelectNextFrameView(this, backward, FocusGrabView);
}

int GFrame::SetMenu(const char *name) {
    Menu = name ? name : "";
    return 0;
}

void GFrame::Show() {}

// The loop and the input code work on whatever frame the global frames points at.
void GFrame::Activate() {
    frames = this;
}
