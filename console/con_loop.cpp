// The console's event loop: one event at a time to the application, after what only the console
// knows about - the menu bar row, selecting the view under a press, the scroll bars in cells, and
// the commands that ask for menus or a new layout.

#include "console/con_input.h"
#include "console/con_menu.h"
#include "console/con_peer.h"
#include "console/con_screen.h"
#include "platform/clock.h"

namespace {

// With events waiting all the time, the views are drawn at least this often.
constexpr long long kUpdateEveryMs = 20;
long long LastUpdateMs = 0;

void UpdateFrames() {
    if (frames) frames->Update();
    LastUpdateMs = MonotonicMs();
}

void Relayout() {
    int w = 0, h = 0;
    ScreenQueryGridSize(&w, &h);
    if (frames) FrameLayout::ResizeFrame(frames, w, h);
}

// A menu loop gave no command: a resize it left is honoured; the event is dropped either way.
bool MenuChose(int result, const GEvent &event) {
    if (result == 1) return true;
    if (event.What == EventCommand && event.Command == CmdScreenResized) Relayout();
    return false;
}

// Runs one scroll-bar command, then the next mouse event (notifications meanwhile go to the view).
// False once the button is released.
bool ScrollStep(GView *view, int command, long param, GEvent &event) {
    GEvent step;
    step.What = EventCommand;
    step.View = view;
    step.Command = command;
    step.Param1 = param;
    gui->DispatchEvent(frames, view, step);
    if (frames) frames->Update();
    for (;;) {
        if (ConsoleGetEvent(kMaskScrollBar, &event, -1, 1) != 0) return false; // no input at all
        if (event.What == EventNotify) {
            gui->DispatchEvent(frames, view, event);
            continue;
        }
        if (event.What == EventMouseUp) {
            event.What = EventNone;
            return false;
        }
        if (event.What & 0xF0) return true;
    }
}

// The thumb drags by the track: the row that the drawing put the thumb's first cell on, measured
// from the first track row, is the inverse of the drawing.
long ThumbTarget(int pointer, int origin, int grab, int total, int track) {
    if (track <= 0) return 0;
    long value = long(static_cast<long long>(pointer - origin - 1 - grab) * total / track);
    return value < 0 ? 0 : value;
}

void TrackVScrollBar(GView *view, GEvent &event) {
    const ViewPeer &p = *view->Peer;
    int r = event.Y, grab = 0, command;
    if (r == p.Y)
        command = EventCmdVScrollUp;
    else if (r == p.Y + p.Height - 1)
        command = EventCmdVScrollDown;
    else if (r < p.Y + p.VThumbBegin + 1)
        command = EventCmdVScrollPgUp;
    else if (r > p.Y + p.VThumbEnd + 1)
        command = EventCmdVScrollPgDn;
    else {
        command = EventCmdVScrollMove;
        grab = r - (p.VThumbBegin + 1) - p.Y;
    }
    GEvent next = event;
    while (ScrollStep(
        view, command,
        command == EventCmdVScrollMove ? ThumbTarget(next.Y, p.Y, grab, p.VTotal, p.Height - 2) : 0, next)) {
    }
    event.What = EventNone;
}

void TrackHScrollBar(GView *view, GEvent &event) {
    const ViewPeer &p = *view->Peer;
    int c = event.X, grab = 0, command;
    if (c == p.X)
        command = EventCmdHScrollLeft;
    else if (c == p.X + p.Width - 1)
        command = EventCmdHScrollRight;
    else if (c < p.X + p.HThumbBegin + 1)
        command = EventCmdHScrollPgLt;
    else if (c > p.X + p.HThumbEnd + 1)
        command = EventCmdHScrollPgRt;
    else {
        command = EventCmdHScrollMove;
        grab = c - (p.HThumbBegin + 1) - p.X;
    }
    GEvent next = event;
    while (ScrollStep(
        view, command,
        command == EventCmdHScrollMove ? ThumbTarget(next.X, p.X, grab, p.HTotal, p.Width - 2) : 0, next)) {
    }
    event.What = EventNone;
}

} // namespace

int GUI::DispatchEvent(GFrame *, GView *view, GEvent &event) {
    if (event.What == EventNone || !view) return 0;
    view->HandleEvent(event);
    return 0;
}

int GUI::Run() {
    if (Start(fArgc, fArgv) != 0) return 1;
    doLoop = 1;
    while (doLoop)
        ProcessEvent();
    Stop();
    return 0;
}

int GUI::ProcessEvent() {
    GEvent event;
    if (ConsoleTakeQueuedCommand(event) || ConsoleGetEvent(kMaskMainLoop, &event, 0, 1) == 0) {
        // Under a stream of events (a child that never stops writing) the views are still drawn
        // now and then, so that what a key did is seen.
        if (frames && MonotonicMs() - LastUpdateMs >= kUpdateEveryMs) UpdateFrames();
    } else {
        UpdateFrames();
        do {
            if (ConsoleGetEvent(kMaskMainLoop, &event, -1, 1) != 0) return 0; // no input at all
        } while (event.What == EventNone || (event.What == EventMouseMove && event.Buttons == 0));
    }
    if (event.What == EventNone || !frames) return 0;
    GView *target = frames->Active;
    if (event.What & 0xF0) {
        bool grabbed = MouseGrabView || FocusGrabView;
        if (event.What == EventMouseDown && event.Y == 0 && ShowMenuBar && !grabbed) {
            frames->Update();
            if (!MenuChose(RunMenuBar(event, 0), event)) return 0;
        } else {
            if (MouseGrabView) target = MouseGrabView;
            if (event.What == EventMouseDown && !grabbed) {
                if (GView *under = FrameLayout::ViewAtRow(frames, event.Y)) {
                    FrameLayout::SelectView(frames, under);
                    target = under;
                }
            }
            if (!target) return 0;
            const ViewPeer &p = *target->Peer;
            if (event.What == EventMouseDown && !grabbed) {
                bool corner =
                    ShowVScroll && ShowHScroll && event.X == p.X + p.Width && event.Y == p.Y + p.Height;
                if (!corner && ShowVScroll && event.X == p.X + p.Width) {
                    TrackVScrollBar(target, event);
                    return 0;
                }
                if (!corner && ShowHScroll && event.Y == p.Y + p.Height) {
                    TrackHScrollBar(target, event);
                    return 0;
                }
            }
            event.X -= p.X;
            event.Y -= p.Y;
            event.View = target;
        }
    } else if (event.What == EventCommand) {
        switch (event.Command) {
        case CmdMenuByKey:
            frames->Update();
            if (!MenuChose(RunMenuBar(event, char(event.Param1)), event)) return 0;
            break;
        case CmdScreenResized: Relayout(); break;
        case CmdPopupMenu: {
            if (event.Param1 == -1) return 0;
            int x = 0, y = 0;
            if (MouseQueryPos(&x, &y) != 0) {
                ScreenQueryGridSize(&x, &y);
                x /= 2;
                y /= 2;
            }
            frames->Update();
            if (!MenuChose(RunPopupMenu(x, y, int(event.Param1), event, nullptr), event)) return 0;
            break;
        }
        default:
            if (event.View) target = event.View; // the wheel's view under the pointer
            break;
        }
        if (!frames) return 0;
        if (!event.View) event.View = target;
    }
    return DispatchEvent(frames, target, event);
}
