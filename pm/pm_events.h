#pragma once

// The editor thread's event source: one event stored by PmPutEvent, else the next message from
// the window thread translated into a GEvent for its view, else a child program's notification.

#include "views/gui.h"

// waitTime -1 waits, anything else polls; 0, or -1 once the program is ending. view receives the
// event's view (none when the message matched no view).
int PmGetEvent(GEvent *event, int waitTime, int remove, GView **view);
int PmPutEvent(const GEvent &event);

// SIGHUP or SIGTERM came (or the display went away): the rescue copies are written, the children
// ended, the copies named on standard error, and the process ends with 128 + sig at once, without
// taking GTK down. Editor thread, between two commands; or the window thread while the fatal-error
// box runs, the editor thread waiting on it.
[[noreturn]] void PmEndOnSignal(int sig);
