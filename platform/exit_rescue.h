#pragma once

// The end on an exit signal (platform/exit_signals) that both programs share. Every modified
// buffer is written first, beside its file or else into a rescue folder - $XDG_STATE_HOME/wib/rescue
// (an absolute value only), then the one under the home's .local/state (HOME, else the password
// entry's) - so that nothing after it can stop the copies; then the front end's own step (the
// console puts the terminal back), the child programs are ended as at a normal exit, and each copy
// is named on standard error on a line of its own, as is each rescue folder found unfit and why,
// with the bytes of names that a terminal would act on escaped. Called where the core stands
// between two commands, on the thread that runs it.

// The status to exit with: 128 + sig. afterCopies may be none.
int EndForExitSignal(const char *program, int sig, void (*afterCopies)());
