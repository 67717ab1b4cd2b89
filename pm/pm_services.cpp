// The clipboard of wibpm until it reaches the system's: text stays inside the program. (The
// dialogs are not offered yet either: FrontEndCaps is 0 and console/g_nodlg serves.)

#include <string>

#include "views/gui.h"

namespace {

std::string &KeptClipboard() {
    static std::string text;
    return text;
}

} // namespace

int ReadClipboardText(std::string &out) {
    out = KeptClipboard();
    return 0;
}

int WriteClipboardText(const std::string &text) {
    KeptClipboard() = text;
    return 0;
}
