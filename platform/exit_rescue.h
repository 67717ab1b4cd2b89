#pragma once

// The end on an exit signal (platform/exit_signals) that both programs share. Every modified
// buffer is written first, beside its file or else into the rescue folder of the state folder, so
// that nothing after it can stop the copies; then the front end's own step (the console puts the
// terminal back), the child programs are ended as at a normal exit, and each copy is named on
// standard error on a line of its own. Called where the core stands between two commands, on the
// thread that runs it.

// The status to exit with: 128 + sig. afterCopies may be none.
int EndForExitSignal(const char *program, int sig, void (*afterCopies)());
