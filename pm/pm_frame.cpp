// wibpm's frames on the editor thread: the ring of frames, each frame's ring of views, splitting,
// removing and selecting views, the layout that fits the window around its views, and the saved
// position of the first frame.

#include "pm/pm_frame.h"

#include <vector>

#include "config/c_globals.h"
#include "pm/pm_framewin.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_text.h"
#include "pm/pm_viewwin.h"
#include "views/g_frontend.h"

namespace {

// The size used when the constructor is given a width or height of 0 or less; either is then
// capped to the view maximums.
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
// The key under which the frame's position is written on destruction and read back by Show.
constexpr const char *kPositionKey = "Frame1";

// The view's windows, made in the frame's window when the view joins it.
void MakeWindows(GFrame *frame, GView *view) {
    // Nothing is made while the frame has no window, or when the view already has one.
    FrameWindow *fw = frame->Peer->Window;
    ViewPeer *peer = view->Peer.get();
    if (!fw || peer->Window) return;
    RunOnWindowThread([&] {
        peer->Window = CreateViewWindow(fw, peer);
        AddViewWidgets(fw, peer->Window);
    });
}

} // namespace

namespace PmFrames {

// The counter starts at 1 and only grows, so an id is never handed out twice in a run. It has no
// lock; the header keeps these calls to the editor thread.
int NewId() {
    static int last = 0;
    return ++last;
}

// Walks each frame's ring from frames, and each view ring from Top, stopping at null or on coming
// back to the start; null when no view has the id.
GView *FindView(int id) {
    GFrame *f = frames;
    if (!f) return nullptr;
    do {
        if (GView *v = f->Top) {
            do {
                if (v->Peer->Id == id) return v;
                v = v->Next;
            } while (v && v != f->Top);
        }
        f = f->Next;
    } while (f && f != frames);
    return nullptr;
}

GFrame *FindFrame(int id) {
    GFrame *f = frames;
    if (!f) return nullptr;
    do {
        if (f->Peer->Id == id) return f;
        f = f->Next;
    } while (f && f != frames);
    return nullptr;
}

// With an active view, the new one takes part of that view's rows as SplitHeights divides them and
// keeps its columns. The first view gets the frame's whole Width and Height. BeginLayout raises
// LayoutPending, which the window's allocation reads and LayoutFrameWindow clears when Layout
// runs.
void AddView(GFrame *frame, GView *view) {
    view->Parent = frame;
    frame->Peer->BeginLayout();
    MakeWindows(frame, view);
    if (GView *old = frame->Active) {
        int cols = 0, rows = 0;
        old->Peer->QuerySize(cols, rows);
        SplitRows split = SplitHeights(rows);
        LinkViewAfter(frame, old, view);
        old->Peer->SetGridSize(cols, split.Old);
        view->Peer->SetGridSize(cols, split.New);
    } else {
        view->Peer->SetGridSize(frame->Peer->Width, frame->Peer->Height);
        LinkViewAfter(frame, nullptr, view);
    }
    frame->Peer->Layout();
}

// The removed view's rows, as RowsFreedByRemoval counts them, are added to the view TakeViewOut
// passes as the one that grows. The window is laid out again only when TakeViewOut reports that it
// took the view out.
void RemoveView(GFrame *frame, GView *view) {
    if (!view) return;
    auto giveRows = [frame](GView *grows, GView *removed, bool) {
        frame->Peer->BeginLayout();
        int removedCols = 0, removedRows = 0, cols = 0, rows = 0;
        removed->Peer->QuerySize(removedCols, removedRows);
        grows->Peer->QuerySize(cols, rows);
        grows->Peer->SetGridSize(cols, rows + RowsFreedByRemoval(removedRows));
    };
    if (TakeViewOut(frame, view, giveRows, [](GView *v) { v->Peer->TakeFocus(); })) frame->Peer->Layout();
}

// frames moves to this frame only when SelectFrameView accepts the selection.
int SelectView(GFrame *frame, GView *view) {
    if (!SelectFrameView(frame, view, FocusGrabView, MouseGrabView)) return 0;
    frames = frame;
    return 1;
}

} // namespace PmFrames

// A width of 0 becomes 80, and one above kMaxViewColumns is capped. The window is made on the
// window thread, and AltFunctionKeysToView is read here first and handed to it.
FramePeer::FramePeer(GFrame *frame, int width, int height)
    : Frame(frame), Id(PmFrames::NewId()), Width(width > 0 ? width : kDefaultColumns),
      Height(height > 0 ? height : kDefaultRows) {
    Width = std::min(Width, kMaxViewColumns);
    Height = std::min(Height, kMaxViewRows);
    bool altKeys = AltFunctionKeysToView != 0;
    RunOnWindowThread([&] {
        Window = CreateFrameWindow(this);
        Window->AltFunctionKeysToView = altKeys;
    });
}

// Window is cleared before the window thread runs, so that later calls on this peer see no window.
// The position is taken in the same call that destroys the window, and it is written only when
// RunOnWindowThread reports that the call ran.
FramePeer::~FramePeer() {
    if (!Window) return;
    FrameWindow *fw = Window;
    Window = nullptr;
    FramePosition pos;
    bool asked = RunOnWindowThread([&] {
        pos = QueryFramePosition(fw);
        DestroyFrameWindow(fw);
    });
    if (asked) WriteFramePosition(PositionsFile(), kPositionKey, pos);
}

void FramePeer::BeginLayout() {
    std::lock_guard<std::mutex> lock(PmDataMutex);
    LayoutPending = true;
}

// Collects the view windows in ring order; that order is the order LayoutFrameWindow stacks them
// from top to bottom.
void FramePeer::Layout() {
    if (!Window) return;
    std::vector<ViewWindow *> order;
    ForEachView(Frame, [&](GView *v) {
        if (v->Peer->Window) order.push_back(v->Peer->Window);
    });
    FrameWindow *fw = Window;
    RunOnWindowThread([&] { LayoutFrameWindow(fw, std::move(order)); });
}

GFrame::GFrame(int width, int height) {
    LinkFrame(this);
    Peer = std::make_unique<FramePeer>(this, width, height);
}

GFrame::~GFrame() {
    DeleteFrameViews(this);
    // The window goes, its position kept, before another frame is brought forward.
    Peer.reset();
    UnlinkFrame(this);
    if (frames) frames->Activate();
}

void GFrame::Update() {
    UpdateMenu();
    ForEachView(this, [](GView *v) { v->Update(); });
}

void GFrame::Repaint() {
    ForEachView(this, [](GView *v) { v->Repaint(); });
}

void GFrame::UpdateMenu() {}

void GFrame::SetTitle(const char *title, const char *) {
    if (!Peer->Window) return;
    // A file name's bytes as the view shows them: valid UTF-8 without a control in it.
    std::string text = DisplayUtf8(title ? title : "", true);
    GtkWidget *window = Peer->Window->Window;
    RunOnWindowThread([&] { gtk_window_set_title(GTK_WINDOW(window), text.c_str()); });
}

void GFrame::SelectNextView(int backward) {
    SelectNextFrameView(this, backward, FocusGrabView, [](GView *v) { v->Peer->TakeFocus(); });
}

void GFrame::Show() {
    Update();
    if (!Peer->Window) return;
    FramePosition saved;
    // The saved position is restored only when this frame is alone in the ring (Next == this) and
    // a position could be read.
    bool restore = Next == this && ReadFramePosition(PositionsFile(), kPositionKey, saved);
    FrameWindow *fw = Peer->Window;
    Peer->Layout();
    ViewWindow *focus = Active ? Active->Peer->Window : nullptr;
    // The focused view's area grabs focus before the window is shown.
    RunOnWindowThread([&] { ShowFrameWindow(fw, restore ? &saved : nullptr, focus); });
}

// frames is set even when the frame has no window.
void GFrame::Activate() {
    frames = this;
    Update();
    if (!Peer->Window) return;
    FrameWindow *fw = Peer->Window;
    RunOnWindowThread([&] { gtk_window_present(GTK_WINDOW(fw->Window)); });
}
