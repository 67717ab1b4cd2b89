#pragma once

// What every front end's GFrame and GView do alike: a view joining its frame's ring, and the grab
// slots (the view holding the mouse, the one running a modal loop).

class GFrame;
class GView;

// Links view after `after` (none: a ring of one that becomes Top); a frame without an active view
// makes it active, with Activate(1).
void LinkViewAfter(GFrame *frame, GView *after, GView *view);
// A free slot is taken by 1; only its holder frees it, by 0. 1 on success.
int TakeGrab(GView *&slot, GView *view, int grab);
