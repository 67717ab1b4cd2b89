#include "console/con_input.h"

#include <csignal>
#include <memory>
#include <string>

#include "console/con_mouse.h"
#include "console/con_peer.h"
#include "console/con_screen.h"
#include "platform/clock.h"
#include "platform/exit_signals.h"
#include "platform/pipe_slots.h"
#include "platform/term_keys.h"
#include "platform/term_tty.h"

namespace {

// A wheel notch scrolls this many rows, each as one press of a scroll-bar arrow.
constexpr int kWheelRows = 3;

struct InputState {
    bool Initialized = false;
    int TerminalFd = -1;
    int MousePresent = 0;
    std::unique_ptr<KeyDecoder> Decoder;
    MouseState Mouse;
    GEvent PendingEvent;
    GEvent MouseMoveBuffer;
    GEvent QueuedCommand;
    TermInput Ahead;       // the next decoded input, once looked at
    std::string PasteText; // of the last paste event given
    bool HaveAhead = false;
    bool ResizePending = false;
    GEvent WheelEvent;
    int WheelLeft = 0;
    long long LastFlushMs = 0;
};

InputState In;

long long Now() {
    return MonotonicMs();
}

// With events coming all the time, the screen is written at least this often.
constexpr long long kFlushEveryMs = 20;
// The decoder is given more only while it holds less than this: a flood waits in the terminal.
constexpr std::size_t kDecoderBacklog = 65536;

void PumpTerminal() {
    char buf[4096];
    // Bounded, so that a flood of input still lets the screen be drawn now and then.
    for (int i = 0; i < 16 && In.Decoder->Undecoded() < kDecoderBacklog; i++) {
        int n = TtyRead(buf, int(sizeof buf));
        if (n <= 0) break;
        In.Decoder->Feed(std::string_view(buf, std::size_t(n)), Now());
    }
}

bool PeekInput() {
    if (!In.HaveAhead && In.Decoder) In.HaveAhead = In.Decoder->Next(In.Ahead, Now());
    return In.HaveAhead;
}

void FollowScreenSize() {
    bool resized = TtyTakeResized();
    bool redraw = TtyTakeRedraw();
    if (!resized && !redraw) return;
    int w = 0, h = 0, oldW = 0, oldH = 0;
    TtyQuerySize(w, h);
    ScreenQueryGridSize(&oldW, &oldH);
    if (w != oldW || h != oldH) {
        ScreenResize(w, h);
        In.ResizePending = true;
    }
    ScreenInvalidate();
}

int Earliest(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

} // namespace

void ConsoleUseTerminal(int fd) {
    In.TerminalFd = fd;
}

bool ConsoleInit() {
    if (In.Initialized) return true;
    // Before the terminal's handlers, so that both see the dispositions the program started with.
    ExitSignalsInstall();
    if (!TtyOpen(In.TerminalFd)) return false;
    In.Initialized = true;
    In.PendingEvent = GEvent{};
    In.Decoder = std::make_unique<KeyDecoder>(TtyFlavour(), TtyEraseChar());
    int w = 0, h = 0;
    TtyQuerySize(w, h);
    ScreenResize(w, h);
    ScreenUseCursorStyles(TtyFlavour() == TermFlavour::Xterm);
    ScreenHideCaret(); // until the view with the focus shows it
    In.MousePresent = 1;
    ConsoleSetModes();
    return true;
}

void ConsoleDone() {
    if (!In.Initialized) return;
    ConsoleRestoreModes();
    TtyClose();
    int fd = In.TerminalFd;
    In = InputState{};
    In.TerminalFd = fd;
}

void ConsoleSetModes() {
    ExitSignalIgnore(SIGINT, true);
    TtyEnterModes();
    ScreenInvalidate();
    MouseShowPointer();
}

void ConsoleRestoreModes() {
    MouseHidePointer();
    TtyLeaveModes();
    ExitSignalIgnore(SIGINT, false);
}

int ConsolePutEvent(const GEvent &event) {
    In.PendingEvent = event;
    return 0;
}

void ConsoleQueueCommand(const GEvent &event) {
    In.QueuedCommand = event;
}

bool ConsoleTakeQueuedCommand(GEvent &event) {
    if (In.QueuedCommand.What == EventNone) return false;
    event = In.QueuedCommand;
    In.QueuedCommand = GEvent{};
    return true;
}

int ReadKeyEvent(GEvent *event) {
    event->What = EventNone;
    if (!PeekInput() || In.Ahead.What != TermInput::Kind::Key) return 0;
    In.HaveAhead = false;
    *event = GEvent{};
    event->What = EventKeyDown;
    event->Code = In.Ahead.Code;
    return 1;
}

int ReadPasteEvent(GEvent *event) {
    event->What = EventNone;
    if (!PeekInput() || In.Ahead.What != TermInput::Kind::Paste) return 0;
    In.HaveAhead = false;
    In.PasteText = std::move(In.Ahead.Text);
    *event = GEvent{};
    event->What = EventCommand;
    event->Command = EventCmdPaste;
    event->Param1 = long(In.PasteText.size());
    event->Param2 = In.PasteText.data();
    return 1;
}

int ReadMouseEvent(GEvent *event, int mask) {
    event->What = EventNone;
    if (In.WheelLeft > 0) {
        In.WheelLeft--;
        if (mask & EventCommand) {
            *event = In.WheelEvent;
            return 1;
        }
        In.WheelLeft = 0;
    }
    if (!PeekInput() || In.Ahead.What != TermInput::Kind::Mouse)
        return In.MousePresent ? In.Mouse.Read(event, mask, nullptr, Now()) : 0;
    TermMouse m = In.Ahead.Mouse;
    In.HaveAhead = false;
    if (!In.MousePresent) return 0;
    MouseNotePos(m.X, m.Y);
    if (m.Wheel) {
        // The wheel scrolls the view under the pointer as its scroll-bar arrows do.
        GView *view = FrameLayout::ViewAtRow(frames, m.Y);
        if (!(mask & EventCommand) || !view || (FocusGrabView && view != FocusGrabView)) return 0;
        In.WheelEvent = GEvent{};
        In.WheelEvent.What = EventCommand;
        In.WheelEvent.View = view;
        In.WheelEvent.Command = m.Wheel < 0 ? EventCmdVScrollUp : EventCmdVScrollDown;
        In.WheelLeft = kWheelRows - 1;
        *event = In.WheelEvent;
        return 1;
    }
    return In.Mouse.Read(event, mask, &m, Now());
}

int ConsoleGetEvent(int mask, GEvent *event, int waitTime, int remove) {
    for (GEvent *slot : {&In.PendingEvent, &In.MouseMoveBuffer}) {
        if (slot->What == EventNone) continue;
        *event = *slot;
        if (remove) slot->What = EventNone;
        return 0;
    }
    *event = GEvent{};
    if (!In.Initialized) return -1;
    long long deadline = waitTime > 0 ? Now() + waitTime : 0;
    for (;;) {
        if (int sig = ExitSignalPending()) ConsoleEndOnSignal(sig);
        PumpTerminal();
        FollowScreenSize();
        if (In.ResizePending && (mask & EventCommand)) {
            In.ResizePending = false;
            event->What = EventCommand;
            event->Command = CmdScreenResized;
            break;
        }
        if (ReadKeyEvent(event)) {
            if (mask & (EventKeyDown | EventKeyUp)) break;
            continue; // a key the caller does not take is lost
        }
        if (ReadPasteEvent(event)) {
            if (mask & EventCommand) break;
            continue; // nobody here takes text: it is lost as a key would be
        }
        if (ReadMouseEvent(event, mask)) {
            if (event->What & mask) break;
            continue;
        }
        if (PollPipes(event)) break;
        if (PeekInput()) continue;
        if (waitTime == 0) return -1;
        int timeout = -1;
        if (waitTime > 0) {
            long long left = deadline - Now();
            if (left <= 0) return -1;
            timeout = int(left);
        }
        timeout = Earliest(timeout, In.Decoder->PendingTimeout(Now()));
        timeout = Earliest(timeout, In.Mouse.NextRepeatIn(mask, Now()));
        ScreenFlush();
        In.LastFlushMs = Now();
        if (TtyWait(timeout) < 0) raise(SIGHUP); // the terminal is gone: end as a hang-up does
    }
    // Under a stream of events the screen is still brought up to date now and then.
    if (Now() - In.LastFlushMs >= kFlushEveryMs) {
        ScreenFlush();
        In.LastFlushMs = Now();
    }
    if (event->What == EventMouseMove) {
        // Merged: the newest position wins; the first event that is not a move waits its turn.
        while (ReadMouseEvent(&In.MouseMoveBuffer, mask) && In.MouseMoveBuffer.What == EventMouseMove)
            *event = In.MouseMoveBuffer;
    }
    In.PendingEvent = *event;
    if (remove) In.PendingEvent.What = EventNone;
    return 0;
}
