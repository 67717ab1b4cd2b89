// The system clipboard of the console program.
//
// A stand-in until the clipboard is reached (wl-copy/wl-paste, xclip, OSC 52): reads give an empty
// text, writes are accepted and dropped.

#include "views/gui.h"

int ReadClipboardText(std::string &out) {
    out.clear();
    return 0;
}

int WriteClipboardText(const std::string &) {
    return 0;
}
