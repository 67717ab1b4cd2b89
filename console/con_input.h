#pragma once

// The console's event source: the terminal's bytes decoded into key, mouse and paste events, the
// screen size changes, the notifications of child programs, with one event read ahead. It waits in
// poll() on the terminal and the loop's wake-up pipe, never longer than the next timer (the Esc or
// paste timeout, a mouse auto-repeat, the caller's wait).

#include "views/g_event.h"

// Event masks: sets of GEvent kinds.
constexpr int kMaskMainLoop = 0x1F3;
constexpr int kMaskScrollBar = 0x4F0;
constexpr int kMaskMenu = 0x571;
constexpr int kMaskKeys = 0x01;

// Commands of the console itself.
enum : int {
    CmdScreenResized = 2, // lay the frame out for the screen's size
    CmdMenuByKey = 5,     // Param1: the hot key, 0 for the first item
    CmdPopupMenu = 6,     // Param1: the menu index
};

// Once: the terminal opened, the modes set. false when there is no terminal to run in.
bool ConsoleInit();
void ConsoleDone();
void ConsoleSetModes();
void ConsoleRestoreModes();
// The terminal to open instead of /dev/tty (a pseudo-terminal in the tests); before ConsoleInit.
void ConsoleUseTerminal(int fd);

// 0 with an event, -1 without. waitTime 0 polls once, -1 waits without limit, n > 0 about n ms.
// With remove 0 the event stays and is given again by the next call. Excluded keys and mouse
// events are dropped; notifications are always given.
int ConsoleGetEvent(int mask, GEvent *event, int waitTime, int remove);
// The event is given first by the next ConsoleGetEvent (replacing one put before).
int ConsolePutEvent(const GEvent &event);
// One attempt each: 1 with an event, else 0.
int ReadKeyEvent(GEvent *event);
int ReadMouseEvent(GEvent *event, int mask);
// A bracketed paste as an EventCmdPaste command; its text stays until the next paste is read.
int ReadPasteEvent(GEvent *event);

// SIGHUP or SIGTERM came: every modified buffer is written beside its file, the terminal is put
// back, the copies are named on the normal screen and the program ends with 128 + the signal.
[[noreturn]] void ConsoleEndOnSignal(int sig);

// One command event (CmdMenuByKey, CmdPopupMenu) that the loop takes before anything else.
void ConsoleQueueCommand(const GEvent &event);
bool ConsoleTakeQueuedCommand(GEvent &event);
