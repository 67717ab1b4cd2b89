#pragma once

// A command line in a terminal window of its own, as the windowed program runs programs: the
// terminal program is x-terminal-emulator where the system names one, else $TERMINAL, else xterm,
// running "/bin/sh -c LINE" (an empty line: the user's $SHELL, else /bin/sh). It starts in a
// session of its own with none of the editor's descriptors, is reaped when it ends, and is never
// waited for.

#include <functional>
#include <string>
#include <vector>

// The argument list, or none when no terminal program is found. found tells whether a program
// name can be run (looked up in PATH).
std::vector<std::string> TerminalCommand(const std::string &line, const char *terminalEnv,
                                         const std::function<bool(const std::string &)> &found);
// Whether PATH (or the name itself, when it holds a "/") leads to an executable file.
bool ProgramFound(const std::string &name);
// 0 with the terminal started, else -1 and error says why.
int StartInTerminal(const std::string &line, std::string &error);
