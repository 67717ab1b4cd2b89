/*
 * Frames, and each frame's views, are kept as circular doubly linked rings, where a ring of one
 * links to itself. The global frames marks the current frame, and Top and Active mark a frame's
 * first view and its focused view. The modal loop uses a view's Result of -2 to mean "still
 * running" until EndModal stores a real result.
 */
#include "views/g_frontend.h"

#include <algorithm>

#include "views/gui.h"

// With A alone (A linked to itself), linking B gives B.Prev = A, B.Next = A, A.Prev = B, A.Next =
// B, and frames becomes B.
void LinkFrame(GFrame *frame) {
    if (frames) {
        frame->Prev = frames;
        frame->Next = frames->Next;
        frames->Next->Prev = frame;
        frames->Next = frame;
    } else {
        frame->Prev = frame->Next = frame;
    }
    frames = frame;
}

void UnlinkFrame(GFrame *frame) {
    if (frame->Next == frame) {
        frames = nullptr;
    } else {
        frame->Prev->Next = frame->Next;
        frame->Next->Prev = frame->Prev;
        // frames moves to the next frame even when the unlinked frame was not frames; the unlinked
        // frame's own links are left as they were.
        frames = frame->Next;
    }
}

void GView::EndModal(int result) {
    Result = result;
}

int GView::IsActive() {
    // A view counts as active only when it is its frame's active view and that frame is the
    // current one.
    return Parent && Parent->Active == this && Parent == frames ? 1 : 0;
}

int RunModalLoop(GView *view, GView *focusGrab, const std::function<int(int)> &grab) {
    // When view already holds the grab, it is neither taken again nor freed at the end.
    if (focusGrab && focusGrab != view) return -1;
    bool took = false;
    if (!focusGrab) {
        if (!grab(1)) return -1;
        took = true;
    }
    // Saving and restoring Result lets a nested loop on the same view hand -2 back to the outer
    // loop, which then keeps running; if the last frame goes, -2 is returned.
    int saved = view->Result;
    view->Result = -2;
    while (frames && view->Result == -2)
        gui->ProcessEvent();
    int result = view->Result;
    view->Result = saved;
    if (took) grab(0);
    return result;
}

void LinkViewAfter(GFrame *frame, GView *after, GView *view) {
    if (after) {
        view->Prev = after;
        view->Next = after->Next;
        // after->Next is read here before it is changed on the next line.
        after->Next->Prev = view;
        after->Next = view;
    } else {
        view->Next = view->Prev = view;
        frame->Top = view;
    }
    if (!frame->Active) {
        frame->Active = view;
        view->Activate(1);
    }
}

int TakeGrab(GView *&slot, GView *view, int grab) {
    if (!slot) {
        if (!grab) return 0;
        slot = view;
        return 1;
    }
    if (slot == view && !grab) {
        slot = nullptr;
        return 1;
    }
    return 0;
}

void DeleteFrameViews(GFrame *frame) {
    while (GView *v = frame->Top) {
        // A view with no Next counts as the last one, so a ring that is already broken still
        // empties.
        if (v->Next == v || !v->Next) {
            frame->Top = nullptr;
        } else {
            frame->Top = v->Next;
            v->Prev->Next = v->Next;
            v->Next->Prev = v->Prev;
        }
        v->Parent = nullptr;
        v->Next = v->Prev = nullptr;
        delete v;
    }
    frame->Top = frame->Active = nullptr;
}

bool TakeViewOut(GFrame *frame, GView *view, const std::function<void(GView *, GView *, bool)> &giveRows,
                 const std::function<void(GView *)> &focus) {
    bool wasActive = frame->Active == view;
    if (wasActive) view->Activate(0);
    view->Parent = nullptr;
    if (view->Next == view || !view->Next) {
        frame->Active = frame->Top = nullptr;
        view->Next = view->Prev = nullptr;
        // After false the frame is gone, and the caller must not touch it.
        delete frame;
        return false;
    }
    GView *prev = view->Prev, *next = view->Next;
    prev->Next = next;
    next->Prev = prev;
    view->Next = view->Prev = nullptr;
    bool wasTop = frame->Top == view;
    if (wasTop) frame->Top = next;
    giveRows(wasTop ? next : prev, view, wasTop);
    if (wasActive) {
        // When the removed view was Top, prev is the ring's last view, because the ring wraps.
        frame->Active = prev;
        if (focus) focus(prev);
        prev->Activate(1);
    }
    return true;
}

void SelectNextFrameView(GFrame *frame, int backward, GView *focusGrab,
                         const std::function<void(GView *)> &focus) {
    if (focusGrab) return;
    GView *from = frame->Active;
    if (!from) {
        frame->Active = frame->Top;
        return;
    }
    GView *to = backward ? from->Prev : from->Next;
    // In a ring of one, to equals from, and nothing changes.
    if (!to || to == from) return;
    from->Activate(0);
    frame->Active = to;
    if (focus) focus(to);
    to->Activate(1);
}

int SelectFrameView(GFrame *frame, GView *view, GView *focusGrab, GView *mouseGrab) {
    if (!frame->Top || focusGrab || mouseGrab) return 0;
    if (frame->Active) frame->Active->Activate(0);
    frame->Active = view;
    if (view) view->Activate(1);
    return 1;
}

// For count 5, v = 7 gives 4 and v = -3 gives 0; for count 0, min gives -1 and max lifts it to 0.
int ClampToCells(int v, int count) {
    return std::max(std::min(v, count - 1), 0);
}
