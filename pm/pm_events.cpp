#include "pm/pm_events.h"

#include <deque>
#include <poll.h>
#include <string>

#include "platform/exit_signals.h"
#include "platform/loop_wake.h"
#include "platform/pipe_slots.h"
#include "pm/pm_frame.h"
#include "pm/pm_framewin.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_viewwin.h"

namespace {

GEvent PendingEvent;
std::string DropPath;       // what the last drop's command 30 points at
std::deque<PmMessage> Kept; // files dropped while a modal prompt ran, opened once it has ended

bool TakeKept(PmMessage &m) {
    if (FocusGrabView || Kept.empty()) return false;
    m = std::move(Kept.front());
    Kept.pop_front();
    return true;
}

// Rows marked "selects": input for a view that is not active makes it the active one.
void Select(GView *view) {
    if (!view->IsActive() && view->Parent) PmFrames::SelectView(view->Parent, view);
}

// Input for a view outside a modal prompt: the window holding the prompt comes to the front with
// the keyboard, so that the user sees why the input did nothing.
void ShowGrabView(GView *grab) {
    ViewWindow *w = grab->Peer->Window;
    if (!w) return;
    RunOnWindowThread([w] {
        if (w->Frame) gtk_window_present(GTK_WINDOW(w->Frame->Window));
        FocusViewWindow(w);
    });
}

void CommandEvent(GEvent *event, GView *view, int command, long param1 = 0, void *param2 = nullptr) {
    event->What = EventCommand;
    event->View = view;
    event->Command = command;
    event->Param1 = param1;
    event->Param2 = param2;
}

// The view a message is for; for a frame's command or close request, the frame's active view.
GView *TargetOf(const PmMessage &m) {
    if (m.What == PmKind::Command || m.What == PmKind::Close) {
        GFrame *frame = PmFrames::FindFrame(m.Target);
        return frame ? frame->Active : nullptr;
    }
    return PmFrames::FindView(m.Target);
}

void Translate(const PmMessage &m, GView *view, GEvent *event) {
    ViewPeer &p = *view->Peer;
    if (m.What != PmKind::Focus) frames = view->Parent;
    switch (m.What) {
    case PmKind::Key:
    case PmKind::Text:
        event->What = m.Release ? EventKeyUp : EventKeyDown;
        event->View = view;
        event->Code = m.Code;
        return;
    case PmKind::Mouse:
    case PmKind::Move: {
        CellPoint cell = MouseCell(m.X, m.Y, Metrics.CellWidth, Metrics.CellHeight);
        event->View = view;
        event->X = cell.X;
        event->Y = cell.Y;
        event->Buttons = m.Buttons;
        event->Count = m.Count;
        event->KeyMask = m.KeyMask;
        if (m.What == PmKind::Move) {
            int w = 0, h = 0;
            p.QuerySize(w, h);
            if (!MoveDelivered(cell, m.Buttons, w, h, p.LastMouseX, p.LastMouseY)) return;
            event->What = EventMouseMove;
            return;
        }
        if (!m.Up) Select(view);
        p.LastMouseX = cell.X;
        p.LastMouseY = cell.Y;
        event->What = m.Up ? EventMouseUp : EventMouseDown;
        return;
    }
    case PmKind::Wheel: CommandEvent(event, view, m.Command); return;
    case PmKind::Scroll:
        Select(view);
        CommandEvent(event, view, m.Command,
                     m.Command == EventCmdVScrollMove || m.Command == EventCmdHScrollMove ? m.Value : 0);
        return;
    case PmKind::Command: CommandEvent(event, view, m.Command); return;
    case PmKind::Close: CommandEvent(event, view, EventCmdClose); return;
    case PmKind::Size: {
        int w = 0, h = 0;
        p.QuerySize(w, h);
        view->Resize(w, h);
        return;
    }
    case PmKind::Focus:
        if (m.Gained) Select(view);
        return;
    case PmKind::Drop:
        Select(view);
        DropPath = m.Path;
        CommandEvent(event, view, EventCmdDroppedFile, 0, DropPath.data());
        return;
    }
}

} // namespace

int PmPutEvent(const GEvent &event) {
    PendingEvent = event;
    return 0;
}

int PmGetEvent(GEvent *event, int waitTime, int remove, GView **view) {
    if (view) *view = nullptr;
    if (PendingEvent.What != EventNone) {
        *event = PendingEvent;
        if (remove) PendingEvent = GEvent{};
        if (view) *view = event->View;
        return 0;
    }
    *event = GEvent{};
    if (int sig = ExitSignalPending()) PmEndOnSignal(sig);
    PmMessage m;
    // Child programs announce their output through the same wake-up, not through a window. The
    // wait comes only after both were looked at, and it does not take the wake-up away, so one
    // that a pipe gave meanwhile ends it.
    bool got = TakeKept(m) || TakeEditorMessage(m, 0);
    if (!got && !PollPipes(event) && waitTime == -1) {
        pollfd wake{LoopWakeFd(), POLLIN, 0};
        if (wake.fd >= 0) poll(&wake, 1, -1);
        if (int sig = ExitSignalPending()) PmEndOnSignal(sig);
        got = TakeEditorMessage(m, 0);
        if (!got) PollPipes(event);
    }
    if (!got) {
        if (event->What != EventNone) {
            event->View = frames ? frames->Active : nullptr;
            if (view) *view = event->View;
        }
        return 0;
    }
    GView *target = TargetOf(m);
    if (!target) return 0;
    switch (FocusGrabView ? DuringGrabFor(m.What, target == FocusGrabView) : DuringGrab::Deliver) {
    case DuringGrab::Deliver: break;
    case DuringGrab::Swallow: ShowGrabView(FocusGrabView); return 0;
    case DuringGrab::KeepUntilEnd: Kept.push_back(std::move(m)); return 0;
    }
    if (view) *view = target;
    Translate(m, target, event);
    return 0;
}
