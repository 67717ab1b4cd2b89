#pragma once

// The signals that ask the editor to end: SIGHUP (its terminal closed, an ssh link dropped) and
// SIGTERM. Their handler only notes which one came and wakes the event loop; the front end's loop
// then writes what is unsaved beside its files and ends the program. A signal that was ignored
// when the program started (nohup) stays ignored.

// Installs the handler; more calls do nothing.
void ExitSignalsInstall();
// The signal that came, 0 for none; it stays noted.
int ExitSignalPending();
