#pragma once

// The signals that ask the editor to end: SIGHUP (its terminal closed, an ssh link dropped) and
// SIGTERM. Their handler only notes which one came and wakes the event loop; the front end's loop
// then writes what is unsaved beside its files and ends the program. A signal that was ignored
// when the program started (nohup) stays ignored.

// Installs the handler; more calls do nothing.
void ExitSignalsInstall();
// The signal that came, 0 for none; it stays noted.
int ExitSignalPending();
// Notes sig as if it had come (a front end whose display or terminal is gone ends as a hang-up
// does, even when SIGHUP is ignored) and wakes the loop; safe in a signal handler.
void ExitSignalNote(int sig);
