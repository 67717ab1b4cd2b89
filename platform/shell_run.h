#pragma once

// Runs a command line in the terminal and waits for it: "/bin/sh -c command", or the user's
// $SHELL (else /bin/sh) alone for an empty command. The child has the terminal as its standard
// input, output and error, a process group of its own that is made the terminal's foreground
// group, default signal handling and an empty signal mask. The terminal's foreground group is
// taken back afterwards.
//
// The result is the child's exit status: its exit code, 128 + the signal number when a signal
// ended it, 127 when it could not be started (a message then says why on stderr).
int RunShellCommand(const char *command, int ttyFd);

// Runs "/bin/sh -c command" with no terminal and waits for it, for a program whose output no one
// reads (a print command): standard input /dev/null, standard output and error the editor's
// standard error (/dev/null when that is closed), none of the editor's other descriptors, a
// process group of its own, default signal handling and an empty signal mask. The editor's own
// signal handling stays as it is meanwhile. The same result as RunShellCommand.
int RunHiddenShellCommand(const char *command);
