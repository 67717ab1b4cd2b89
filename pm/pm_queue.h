#pragma once

// How the two threads of wibpm talk. The window thread (GTK's main loop) only posts messages to
// the editor thread's queue and never waits for it; the editor thread asks the window thread for
// windows synchronously and waits for the answer. The queue wakes the editor through the loop's
// wake-up pipe, which the pipe readers of child programs use too, so one wait serves both.

#include <functional>
#include <string>

#include "config/c_keycode.h"
#include "pm/pm_input.h"

// What the window thread reports to the editor thread. Target is the id of the view (of the
// frame for Command and Close): a view deleted meanwhile simply matches nothing.
struct PmMessage {
    PmKind What = PmKind::Key;
    int Target = 0;
    TKeyCode Code = 0;    // Key, Text
    bool Release = false; // Key
    double X = 0, Y = 0;  // Mouse, Move: pointer pixels in the view window
    int Buttons = 0;      // Mouse: the button; Move: the buttons held
    int Count = 1;        // Mouse press: 1 to 3
    bool Up = false;      // Mouse: a release
    TKeyCode KeyMask = 0; // Mouse, Move
    int Command = 0;      // Scroll, Command, Wheel: the command
    long Value = 0;       // Scroll: the slider's row or column
    bool Gained = false;  // Focus
    std::string Path;     // Drop
};

// Either thread's identity, settled by the constructor of the application object.
void NoteWindowThread();
bool OnWindowThread();

// Window thread (or any thread): never waits for the editor.
void PostToEditor(PmMessage message);
// A pick of a menu or the tool bar: the frame's whole command value.
void PostFrameCommand(int frameId, int command);
// Editor thread: the oldest message, waiting up to waitMs (-1 without limit, 0 polls); false when
// none came. Woken early also by child programs' pipes, which the caller then polls.
bool TakeEditorMessage(PmMessage &message, int waitMs);
// Drops what is still queued (at shut-down).
void ClearEditorQueue();

// Editor thread: runs fn on the window thread and waits until it has run; false when it never
// will (the display is gone), and then whatever fn would have set keeps its value from before.
// Never called with the data mutex held. On the window thread itself fn runs at once.
bool RunOnWindowThread(const std::function<void()> &fn);
// Window thread, when its display is gone and it will never run another call: the call the
// editor thread waits on, and every later one, return false at once. A call left half run on the
// window thread's stack stays there untouched, since that thread never goes back to it.
void AbandonWindowCalls();
