#pragma once

// The system clipboard as a terminal program on Linux reaches it: wl-copy and wl-paste under
// Wayland, xclip under X, and otherwise the terminal itself through an OSC 52 write. The tools
// run with fixed argument lists (found in PATH, no shell), their standard error on /dev/null, in
// a process group of their own, and every exchange with them is bounded by a timeout: a tool that
// is missing, fails or hangs costs at most that long and is then killed.

#include <string>
#include <string_view>
#include <vector>

enum class ClipboardWay { Wayland, X11, Terminal };

// Wayland when waylandDisplay is set and not empty, else X11 when display is, else the terminal.
ClipboardWay ClipboardWayOf(const char *waylandDisplay, const char *display);
ClipboardWay ClipboardWayFromEnvironment(); // from WAYLAND_DISPLAY and DISPLAY

// The clipboard of the copy and cut commands, or the primary selection of a mouse selection.
enum class ClipboardSelection { Clipboard, Primary };

// The argument lists; empty for the terminal. An empty text clears the clipboard.
std::vector<std::string> ClipboardCopyArgs(ClipboardWay way, bool emptyText,
                                           ClipboardSelection which = ClipboardSelection::Clipboard);
std::vector<std::string> ClipboardPasteArgs(ClipboardWay way);

struct ClipboardToolResult {
    enum class Outcome {
        Done,       // exit status 0
        Failed,     // another exit status or a signal
        NotStarted, // no such program, or no pipe to it
        TimedOut,   // killed after the timeout
    };
    Outcome What = Outcome::NotStarted;
    int Status = 0;     // the exit status for Done and Failed (128 + signal for a signal)
    std::string Output; // its standard output, when asked for
};

// Runs args[0] with args, gives it input on its standard input (then its end), and collects its
// standard output when wantOutput is set (else /dev/null); all within timeoutMs. Never blocks
// beyond that: the pipes are not waited on blindly, and a tool still running then is killed
// with its process group. A tool that leaves a child of its own behind to serve the clipboard
// (wl-copy and xclip do) is done when it exits itself.
ClipboardToolResult RunClipboardTool(const std::vector<std::string> &args, std::string_view input,
                                     bool wantOutput, int timeoutMs);

// The bytes that ask the terminal to put text on the system clipboard: OSC 52 with the text in
// base64, so that no byte of it reaches the terminal raw.
std::string Osc52Copy(std::string_view text);
std::string Base64(std::string_view bytes);
