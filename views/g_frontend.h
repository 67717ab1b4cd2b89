#pragma once

// What every front end's GFrame and GView do alike: a frame joining and leaving the ring of
// frames, a view joining its frame's ring, the walk down a frame's views, and the grab slots (the
// view holding the mouse, the one running a modal loop). GView::EndModal and GView::IsActive are
// defined here for every front end.

#include <functional>

#include "views/gui.h"

// A new frame joins the ring of frames after `frames` (or makes a ring of one) and becomes frames.
void LinkFrame(GFrame *frame);
// The frame leaves the ring; its next frame becomes frames, none when it was the only one.
void UnlinkFrame(GFrame *frame);
// fn(view) for each view of the frame from Top down; a view may change the ring behind it.
template <class Fn> void ForEachView(GFrame *frame, Fn fn) {
    GView *v = frame->Top;
    if (!v) return;
    do {
        fn(v);
        v = v->Next;
    } while (v && v != frame->Top);
}
// The modal loop of a view: -1 at once when another view holds the focus grab (focusGrab);
// grab(1) takes it and grab(0) frees it.
int RunModalLoop(GView *view, GView *focusGrab, const std::function<int(int)> &grab);
// Links view after `after` (none: a ring of one that becomes Top); a frame without an active view
// makes it active, with Activate(1).
void LinkViewAfter(GFrame *frame, GView *after, GView *view);
// A free slot is taken by 1; only its holder frees it, by 0. 1 on success.
int TakeGrab(GView *&slot, GView *view, int grab);
