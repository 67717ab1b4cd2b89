#include "views/g_frontend.h"

#include "views/gui.h"

void LinkViewAfter(GFrame *frame, GView *after, GView *view) {
    if (after) {
        view->Prev = after;
        view->Next = after->Next;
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
