#pragma once

// What every front end's GFrame and GView do alike: a frame joining and leaving the ring of
// frames, a view joining and leaving its frame's ring, selecting a frame's view, a frame deleting
// its views, the walk down a frame's views, the caret held inside its view, and the grab slots
// (the view holding the mouse, the one running a modal loop). GView::EndModal and GView::IsActive
// are defined here for every front end.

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
// The frame's views lose their frame link (so that none removes itself) and are deleted; Top and
// Active become none.
void DeleteFrameViews(GFrame *frame);
// Takes view out of its frame; an active view first gets Activate(0). The frame's last view takes
// the frame with it: false, the frame is deleted. Otherwise the view is unlinked and its rows go to
// a neighbour: giveRows(grows, removed, wasTop), grows the view below when the removed one was Top
// (it is Top now), else the one above. A removed active view makes the one above active: focus(it)
// when given, then its Activate(1). True.
bool TakeViewOut(GFrame *frame, GView *view, const std::function<void(GView *, GView *, bool)> &giveRows,
                 const std::function<void(GView *)> &focus = {});
// Selecting: while a view holds the focus grab a modal prompt owns the input, so the active view
// stays; a selection by the mouse also waits for the view that holds the mouse.
// The next (backward: previous) view of the frame becomes active, after the old one's
// Activate(0): focus(it) when given, then its Activate(1). Without an active view Top becomes
// active, with no call.
void SelectNextFrameView(GFrame *frame, int backward, GView *focusGrab,
                         const std::function<void(GView *)> &focus = {});
// view becomes the frame's active view, after the old one's Activate(0); 1, or 0 when refused (no
// views, a grab held).
int SelectFrameView(GFrame *frame, GView *view, GView *focusGrab, GView *mouseGrab);
// A caret coordinate held to the view's count cells: 0 to count - 1, 0 when there are none.
int ClampToCells(int v, int count);
