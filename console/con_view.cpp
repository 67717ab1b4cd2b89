// Console views: the peer's screen operations, the caret, the grabs, the scroll bars in cells and
// the modal loop of a view.

#include "config/c_color.h"
#include "console/con_peer.h"
#include "console/con_screen.h"
#include "views/g_frontend.h"

#include <vector>

// The views that hold the mouse and focus grabs; a ViewPeer's destructor clears whichever one
// points at its view.
GView *MouseGrabView = nullptr;
GView *FocusGrabView = nullptr;

namespace {

// First and last track cell of a thumb; the whole track when everything is shown.
void Thumb(int track, int pos, int amount, int total, int &begin, int &end) {
    // A thumb is computed only when the track has cells and not all of the total fits. For
    // example, track 10, pos 25, amount 20 and total 100 give begin 2 and end 2 + 2 = 4. The
    // products are taken in long long so track times pos cannot overflow int.
    if (track > 0 && track < total) {
        begin = int(static_cast<long long>(track) * pos / total);
        end = begin + int(static_cast<long long>(track) * amount / total);
    } else {
        begin = 0;
        // Also reached when total is zero or less, so the divisions above never see a zero total;
        // with track 0, end is -1.
        end = track - 1;
    }
}

} // namespace

ViewPeer::ViewPeer(GView *view, int width, int height) : View(view), Width(width), Height(height) {}

ViewPeer::~ViewPeer() {
    if (MouseGrabView == View) MouseGrabView = nullptr;
    if (FocusGrabView == View) FocusGrabView = nullptr;
}

// Peer coordinates are relative to the view; X and Y shift them to screen cells before the screen
// clips the write.
int ViewPeer::WriteBox(int x, int y, int w, int h, const TCell *cells) {
    return ScreenWriteBox(X + x, Y + y, w, h, cells);
}

int ViewPeer::ReadBox(int x, int y, int w, int h, TCell *cells) {
    return ScreenReadBox(X + x, Y + y, w, h, cells);
}

int ViewPeer::WriteLineRepeat(int x, int y, int w, int h, const TCell *cells) {
    return ScreenWriteLineRepeat(X + x, Y + y, w, h, cells);
}

int ViewPeer::FillBox(int x, int y, int w, int h, TCell cell) {
    return ScreenFillBox(X + x, Y + y, w, h, cell);
}

int ViewPeer::ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    return ScreenScrollBox(way, X + x, Y + y, w, h, attr, n);
}

// Only records the size; the screen and the view are not told, so GrowHeight resizes the views
// itself.
int ViewPeer::SetGridSize(int w, int h) {
    Width = w;
    Height = h;
    return 1;
}

int ViewPeer::QueryGridSize(int *w, int *h) {
    if (w) *w = Width;
    if (h) *h = Height;
    return 1;
}

// The caret is clamped into the view's cells and remembered, but moves the screen caret only while
// the view has focus.
int ViewPeer::SetCaret(int x, int y) {
    CaretX = ClampToCells(x, Width);
    CaretY = ClampToCells(y, Height);
    if (HasFocus()) ScreenSetCaret(X + CaretX, Y + CaretY);
    return 1;
}

int ViewPeer::QueryCaret(int *x, int *y) {
    if (x) *x = CaretX;
    if (y) *y = CaretY;
    return 1;
}

int ViewPeer::ShowCaret() {
    CaretVisible = 1;
    if (HasFocus()) ScreenShowCaret();
    return 1;
}

int ViewPeer::HideCaret() {
    CaretVisible = 0;
    if (HasFocus()) ScreenHideCaret();
    return 1;
}

int ViewPeer::SetCaretShape(int start, int end) {
    CaretStart = start;
    CaretEnd = end;
    if (HasFocus()) ScreenSetCaretShape(start, end);
    return 1;
}

// Replays the remembered caret position, shape and visibility; each step reaches the screen only
// if HasFocus is true at that point.
void ViewPeer::RefreshCaret() {
    SetCaret(CaretX, CaretY);
    SetCaretShape(CaretStart, CaretEnd);
    if (CaretVisible)
        ShowCaret();
    else
        HideCaret();
}

// Values are stored and VChanged is set only when one of them differs, so repeating the same
// values leaves VChanged as it was.
int ViewPeer::SetVScroll(int pos, int amount, int total) {
    if (pos != VPos || amount != VAmount || total != VTotal) {
        VPos = pos;
        VAmount = amount;
        VTotal = total;
        VChanged = 1;
    }
    return 1;
}

int ViewPeer::SetHScroll(int pos, int amount, int total) {
    if (pos != HPos || amount != HAmount || total != HTotal) {
        HPos = pos;
        HAmount = amount;
        HTotal = total;
        HChanged = 1;
    }
    return 1;
}

int ViewPeer::GrabMouse(int grab) {
    return TakeGrab(MouseGrabView, View, grab);
}

int ViewPeer::GrabFocus(int grab) {
    return TakeGrab(FocusGrabView, View, grab);
}

// Moves the border with the next sibling by n rows; -1 when there is no parent, no next view, or
// the next view is the parent's Top.
int ViewPeer::GrowHeight(int n) {
    GView *next = View->Next;
    if (!View->Parent || !next || next == View->Parent->Top) return -1;
    ViewPeer &np = *next->Peer;
    // Both views keep at least three rows: Height 5 with n -4 would leave 1, so n becomes 3 - 5 =
    // -2.
    if (Height + n <= 2) n = 3 - Height;
    if (np.Height - n <= 2) n = np.Height - 3;
    SetGridSize(Width, Height + n);
    // The next view starts n rows lower and loses n rows, so the two heights keep their sum.
    np.Y += n;
    np.SetGridSize(np.Width, np.Height - n);
    View->Resize(Width, Height);
    next->Resize(np.Width, np.Height);
    return 0;
}

void ViewPeer::DrawScrollBars() {
    TAttr arrows = ColorOf(UiColor::ScrollBarArrows);
    TAttr back = ColorOf(UiColor::ScrollBarBack);
    TAttr fore = ColorOf(UiColor::ScrollBarFore);
    auto cellOf = [](int glyph, TAttr attr) {
        TCell cell;
        PutCharCells(&cell, 0, 1, glyph < 0 ? U' ' : GetDrawChar(glyph), attr, 1);
        return cell;
    };
    auto put = [&](int x, int y, int glyph, TAttr attr) {
        TCell cell = cellOf(glyph, attr);
        WriteBox(x, y, 1, 1, &cell);
    };
    // A track goes to the screen in one write: cell by cell, each write marks a row to compare.
    const TCell thumbCell = cellOf(17, fore), backCell = cellOf(18, back);
    std::vector<TCell> bar;
    auto trackOf = [&](int track, int begin, int end) {
        // Every track cell starts as background; cells from begin to end inclusive become thumb,
        // so an end below begin leaves none.
        bar.assign(std::size_t(track), backCell);
        for (int i = 0; i < track; i++)
            if (i >= begin && i <= end) bar[std::size_t(i)] = thumbCell;
    };
    if (ShowVScroll) {
        // The vertical bar sits in column Width, right of the view's cells, with arrows in its
        // first and last rows and the track between.
        put(Width, 0, 15, arrows);
        put(Width, Height - 1, 16, arrows);
        int track = Height - 2;
        Thumb(track, VPos, VAmount, VTotal, VThumbBegin, VThumbEnd);
        if (track > 0) {
            trackOf(track, VThumbBegin, VThumbEnd);
            WriteBox(Width, 1, 1, track, bar.data());
        }
    }
    if (ShowHScroll) {
        put(0, Height, 19, arrows);
        put(Width - 1, Height, 20, arrows);
        int track = Width - 2;
        Thumb(track, HPos, HAmount, HTotal, HThumbBegin, HThumbEnd);
        if (track > 0) {
            trackOf(track, HThumbBegin, HThumbEnd);
            WriteBox(1, Height, track, 1, bar.data());
        }
    }
    // The corner where both bars meet becomes a blank, since cellOf maps glyph -1 to a space.
    if (ShowVScroll && ShowHScroll) put(Width, Height, -1, arrows);
}

// Members are set before the body runs, so Peer exists by the time FrameLayout::AddView sees the
// view.
GView::GView(GFrame *parent, int width, int height) : Peer(std::make_unique<ViewPeer>(this, width, height)) {
    if (parent) FrameLayout::AddView(parent, this);
}

GView::~GView() {
    if (Parent) FrameLayout::RemoveView(Parent, this);
}

int GView::RunModal() {
    // RunModalLoop gets FocusGrabView and a callback through which the peer takes or releases the
    // focus grab.
    return RunModalLoop(this, FocusGrabView, [this](int grab) { return Peer->GrabFocus(grab); });
}

void GView::Update() {}
void GView::Repaint() {}

void GView::Activate(int gotFocus) {
    if (gotFocus) {
        // The focus bit is set before the caret is replayed to the screen.
        Peer->State |= 1;
        Peer->RefreshCaret();
    } else {
        Peer->State &= ~1;
    }
    Repaint();
}

void GView::Resize(int, int) {
    Repaint();
}

void GView::HandleEvent(GEvent &) {}

int GView::WriteBox(int x, int y, int w, int h, const TCell *cells) {
    return Peer->WriteBox(x, y, w, h, cells);
}

int GView::WriteLineRepeat(int x, int y, int w, int h, const TCell *cells) {
    return Peer->WriteLineRepeat(x, y, w, h, cells);
}

int GView::ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    return Peer->ScrollBox(way, x, y, w, h, attr, n);
}

int GView::QueryGridSize(int *w, int *h) {
    return Peer->QueryGridSize(w, h);
}

int GView::SetCaret(int x, int y) {
    return Peer->SetCaret(x, y);
}

int GView::ShowCaret() {
    return Peer->ShowCaret();
}

int GView::HideCaret() {
    return Peer->HideCaret();
}

int GView::SetCaretShape(int start, int end) {
    return Peer->SetCaretShape(start, end);
}

int GView::SetVScroll(int pos, int amount, int total) {
    return Peer->SetVScroll(pos, amount, total);
}

int GView::SetHScroll(int pos, int amount, int total) {
    return Peer->SetHScroll(pos, amount, total);
}

int GView::GrowHeight(int n) {
    return Peer->GrowHeight(n);
}

int GView::GrabMouse(int grab) {
    return Peer->GrabMouse(grab);
}
