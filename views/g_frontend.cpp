#include "views/g_frontend.h"

#include "views/gui.h"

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
        frames = frame->Next;
    }
}

void GView::EndModal(int result) {
    Result = result;
}

int GView::IsActive() {
    return Parent && Parent->Active == this && Parent == frames ? 1 : 0;
}

int RunModalLoop(GView *view, GView *focusGrab, const std::function<int(int)> &grab) {
    if (focusGrab && focusGrab != view) return -1;
    bool took = false;
    if (!focusGrab) {
        if (!grab(1)) return -1;
        took = true;
    }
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
