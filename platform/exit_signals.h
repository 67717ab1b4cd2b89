#pragma once

// The signals that ask the editor to end: every one whose default ends the program and that can
// be caught and come back to the loop - SIGHUP (its terminal closed), SIGTERM, SIGINT, SIGQUIT,
// SIGUSR1, SIGALRM, the real-time signals and the like. Their handler only notes which one came
// and wakes the event loop; the front end's loop then writes what is unsaved and ends the program
// with 128 + the signal. A signal that was ignored or handled when the program started (nohup, a
// profiler's SIGPROF handler) keeps that disposition.
// Left to their defaults: the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT), after which it cannot come back to the loop and its memory is no ground for a copy,
// and SIGPIPE and SIGXFSZ, which the programs ignore so that a write takes its error path.

// Installs the handler; more calls do nothing.
void ExitSignalsInstall();
// The signal that came, 0 for none; it stays noted.
int ExitSignalPending();
// Notes sig as if it had come (a front end whose display or terminal is gone ends as a hang-up
// does, even when SIGHUP is ignored) and wakes the loop; safe in a signal handler.
void ExitSignalNote(int sig);
// true: sig is ignored from now on (the console ignores SIGINT while its modes are on); false: it
// is handled again as above, or gets back the disposition it had at start.
void ExitSignalIgnore(int sig, bool ignored);
