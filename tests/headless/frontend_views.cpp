// The headless GFrame and GView: views are bands of rows of their frame's cell screen.

#include <algorithm>

#include "headless/peers.h"
#include "views/g_frontend.h"

namespace headless {
namespace {

// The peer size is set before Resize, so the view's repaint sees the new grid.
void SetGridSize(GView *view, int width, int height) {
    view->Peer->Width = width;
    view->Peer->Height = height;
    view->Resize(width, height);
}

// Cells live in the parent frame's screen, so a view without a parent accepts no writes.
bool RectInside(GView *view, int x, int y, int w, int h) {
    const ViewPeer &p = *view->Peer;
    return view->Parent && x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= p.Width && y + h <= p.Height;
}

// Row y of the view is row Peer->Y + y of the frame, and a view's columns are the frame's columns.
TCell *CellAt(GView *view, int x, int y) {
    return view->Parent->Peer->RowAt(view->Peer->Y + y) + x;
}

} // namespace

// A new view splits the active one: the old view keeps the top h/2 rows and the new view takes the
// rest below it, so 6 rows split 3 and 3, and 5 rows split 2 and 3. With no active view, the new
// view fills the frame and is linked after the last view in the ring.
void AddView(GFrame *frame, GView *view) {
    view->Parent = frame;
    FramePeer &fp = *frame->Peer;
    if (GView *old = frame->Active) {
        int h = old->Peer->Height;
        view->Peer->Y = old->Peer->Y + h / 2;
        SetGridSize(old, fp.Width, h / 2);
        SetGridSize(view, fp.Width, h - h / 2);
        LinkViewAfter(frame, old, view);
        return;
    }
    view->Peer->Y = 0;
    SetGridSize(view, fp.Width, fp.Height);
    LinkViewAfter(frame, frame->Top ? frame->Top->Prev : nullptr, view);
}

// The view that grows takes the removed rows; if the removed view was the top one, the grower also
// takes its starting row.
void RemoveView(GFrame *frame, GView *view) {
    TakeViewOut(frame, view, [](GView *grows, GView *removed, bool wasTop) {
        const ViewPeer &rp = *removed->Peer;
        ViewPeer &gp = *grows->Peer;
        if (wasTop) gp.Y = rp.Y;
        SetGridSize(grows, gp.Width, gp.Height + rp.Height);
    });
}

int SelectView(GFrame *frame, GView *view) {
    return SelectFrameView(frame, view, S().FocusGrab, S().MouseGrab);
}

// Walks the ring once from the active view, or the top one, and returns null when no view covers
// row y.
GView *ViewAtRow(GFrame *frame, int y) {
    GView *start = frame->Active ? frame->Active : frame->Top;
    GView *v = start;
    if (!v) return nullptr;
    do {
        if (y >= v->Peer->Y && y < v->Peer->Y + v->Peer->Height) return v;
        v = v->Next;
    } while (v != start);
    return nullptr;
}

} // namespace headless

using headless::S;

// Sizes of 0 or less take the session defaults; the cell screen holds width × height default
// cells.
GFrame::GFrame(int width, int height) : Peer(std::make_unique<FramePeer>()) {
    Peer->Width = width > 0 ? width : S().DefaultWidth;
    Peer->Height = height > 0 ? height : S().DefaultHeight;
    Peer->Cells.assign(std::size_t(Peer->Width) * std::size_t(Peer->Height), TCell{});
    LinkFrame(this);
}

// The views are deleted while the frame is still linked; only then is the frame unlinked.
GFrame::~GFrame() {
    DeleteFrameViews(this);
    UnlinkFrame(this);
}

void GFrame::Update() {
    UpdateMenu();
    ForEachView(this, [](GView *v) { v->Update(); });
}

void GFrame::Repaint() {
    ForEachView(this, [](GView *v) { v->Repaint(); });
}

void GFrame::UpdateMenu() {}

void GFrame::SetTitle(const char *title, const char *shortTitle) {
    Peer->Title = title ? title : "";
    Peer->ShortTitle = shortTitle ? shortTitle : "";
}

void GFrame::SelectNextView(int backward) {
    SelectNextFrameView(this, backward, S().FocusGrab);
}

int GFrame::SetMenu(const char *name) {
    Menu = name ? name : "";
    return 0;
}

int GFrame::OpenMenuByKey(char key) {
    S().Menus.push_back({"menubar", Menu, key});
    return 0;
}

int GFrame::ShowPopupMenu(const char *name) {
    S().Menus.push_back({"popup", name ? name : "", 0});
    return 0;
}

void GFrame::Show() {
    Update();
    Peer->Shown = true;
}

// Activation makes this frame the one that events and drawing go to.
void GFrame::Activate() {
    frames = this;
    Update();
}

// Negative sizes become 0. Given a parent, the view is added at once and takes rows from the
// active view.
GView::GView(GFrame *parent, int width, int height) : Peer(std::make_unique<ViewPeer>()) {
    Peer->View = this;
    Peer->Width = std::max(width, 0);
    Peer->Height = std::max(height, 0);
    if (parent) headless::AddView(parent, this);
}

// Grabs held by this view are dropped, so the event loop never targets a deleted view.
GView::~GView() {
    headless::State &s = S();
    if (s.MouseGrab == this) s.MouseGrab = nullptr;
    if (s.FocusGrab == this) s.FocusGrab = nullptr;
    if (Parent) headless::RemoveView(Parent, this);
}

int GView::RunModal() {
    return RunModalLoop(this, S().FocusGrab,
                        [this](int grab) { return TakeGrab(S().FocusGrab, this, grab); });
}

void GView::Update() {}
void GView::Repaint() {}

void GView::Activate(int gotFocus) {
    Peer->Focus = gotFocus != 0;
    Repaint();
}

void GView::Resize(int, int) {
    Repaint();
}

void GView::HandleEvent(GEvent &) {}

// cells holds h rows of w cells each, row after row; a box not inside the view returns -1 and
// writes nothing.
int GView::WriteBox(int x, int y, int w, int h, const TCell *cells) {
    if (!headless::RectInside(this, x, y, w, h)) return -1;
    for (int r = 0; r < h; r++)
        std::copy(cells + std::size_t(r) * w, cells + std::size_t(r + 1) * w,
                  headless::CellAt(this, x, y + r));
    return 0;
}

// The same w cells are written on each of the h rows.
int GView::WriteLineRepeat(int x, int y, int w, int h, const TCell *cells) {
    if (!headless::RectInside(this, x, y, w, h)) return -1;
    for (int r = 0; r < h; r++)
        std::copy(cells, cells + w, headless::CellAt(this, x, y + r));
    return 0;
}

// Ways 0 and 1 move rows, 2 and 3 move columns. Way 0 fills from the first row, reading n rows
// further on, and way 1 fills from the last row, so each source is read before it is overwritten.
// With h = 4, n = 1 and way 0, rows 0 to 2 take rows 1 to 3 and row 3 becomes blank cells in attr.
int GView::ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    if (!headless::RectInside(this, x, y, w, h) || way < 0 || way > 3) return -1;
    if (n <= 0 || w == 0 || h == 0) return 0;
    const TCell blank{U' ', attr};
    auto at = [&](int c, int r) -> TCell & { return *headless::CellAt(this, x + c, y + r); };
    if (way <= 1) {
        n = std::min(n, h);
        for (int i = 0; i < h; i++) {
            int r = way == 0 ? i : h - 1 - i;    // the row written
            int from = way == 0 ? r + n : r - n; // the row it comes from
            for (int c = 0; c < w; c++)
                at(c, r) = (from >= 0 && from < h) ? at(c, from) : blank;
        }
    } else {
        n = std::min(n, w);
        for (int r = 0; r < h; r++)
            for (int i = 0; i < w; i++) {
                int c = way == 2 ? i : w - 1 - i;
                int from = way == 2 ? c + n : c - n;
                at(c, r) = (from >= 0 && from < w) ? at(from, r) : blank;
            }
    }
    return 0;
}

int GView::QueryGridSize(int *w, int *h) {
    if (w) *w = Peer->Width;
    if (h) *h = Peer->Height;
    return 0;
}

// The caret is held within the view's cells.
int GView::SetCaret(int x, int y) {
    Peer->CaretX = ClampToCells(x, Peer->Width);
    Peer->CaretY = ClampToCells(y, Peer->Height);
    return 0;
}

int GView::ShowCaret() {
    Peer->CaretVisible = true;
    return 0;
}

int GView::HideCaret() {
    Peer->CaretVisible = false;
    return 0;
}

int GView::SetCaretShape(int start, int end) {
    Peer->CaretStart = start;
    Peer->CaretEnd = end;
    return 0;
}

int GView::SetVScroll(int pos, int amount, int total) {
    Peer->V = {pos, amount, total};
    return 0;
}

int GView::SetHScroll(int pos, int amount, int total) {
    Peer->H = {pos, amount, total};
    return 0;
}

// Moves the border with the next view; the last view in the ring returns -1. Each view keeps at
// least 3 rows: with heights 5 and 4 and n = 3, n becomes 1, giving 6 and 3.
int GView::GrowHeight(int n) {
    if (!Parent || Next == Parent->Top) return -1;
    ViewPeer &v = *Peer;
    ViewPeer &next = *Next->Peer;
    if (v.Height + n <= 2) n = 3 - v.Height;
    if (next.Height - n <= 2) n = next.Height - 3;
    v.Height += n;
    next.Y += n;
    next.Height -= n;
    Resize(v.Width, v.Height);
    Next->Resize(next.Width, next.Height);
    return 0;
}

// The mouse grab is taken or given up through TakeGrab, the same helper the modal loop uses for
// the focus grab.
int GView::GrabMouse(int grab) {
    return TakeGrab(S().MouseGrab, this, grab);
}
