// The system clipboard of the console program: the display's clipboard tool when there is a
// display (platform/clipboard_tool), else the terminal's own clipboard through OSC 52.
//
// OSC 52 can only be written, so what went that way is also kept here and read back, as is text
// that the display's tool would not take (missing, failing, hanging): a paste then gives what the
// editor last copied instead of emptying the scrap buffer.
//
// A mouse selection goes to the display's primary selection only: never through OSC 52, which
// would replace the clipboard.

#include <string>

#include "platform/clipboard_tool.h"
#include "platform/term_tty.h"
#include "views/e_view.h"
#include "views/gui.h"

namespace {

// A tool that takes longer than this is killed and the clipboard counts as unreachable.
constexpr int kToolTimeoutMs = 2000;
// Terminals cut or refuse longer OSC 52 sequences, and one this long already takes the terminal
// (and a multiplexer between) a while to digest.
constexpr std::size_t kMostForTerminal = std::size_t(1) << 20;

struct KeptText {
    std::string Text;
    bool Valid = false; // the last copy did not reach a clipboard that can be read back
};

KeptText &Kept() {
    static KeptText kept;
    return kept;
}

void CopyThroughTerminal(const std::string &text) {
    Kept().Text = text;
    Kept().Valid = true;
    // The linux console does not know OSC 52 and would show its bytes as text.
    if (!TtyInModes() || TtyFlavour() != TermFlavour::Xterm) return;
    if (text.size() > kMostForTerminal) {
        if (ActiveView)
            ActiveView->Msg(3, "Block too large for the terminal's clipboard; kept for pasting here.");
        return;
    }
    TtyWrite(Osc52Copy(text));
}

} // namespace

int ReadClipboardText(std::string &out) {
    out.clear();
    ClipboardWay way = ClipboardWayFromEnvironment();
    if (way != ClipboardWay::Terminal) {
        ClipboardToolResult r = RunClipboardTool(ClipboardPasteArgs(way), {}, true, kToolTimeoutMs);
        if (r.What == ClipboardToolResult::Outcome::Done) {
            out = std::move(r.Output);
            return 0;
        }
    }
    if (Kept().Valid) out = Kept().Text;
    return 0;
}

int WriteClipboardText(const std::string &text) {
    ClipboardWay way = ClipboardWayFromEnvironment();
    if (way != ClipboardWay::Terminal) {
        ClipboardToolResult r =
            RunClipboardTool(ClipboardCopyArgs(way, text.empty()), text, false, kToolTimeoutMs);
        if (r.What == ClipboardToolResult::Outcome::Done) {
            Kept().Valid = false;
            Kept().Text.clear();
            return 0;
        }
    }
    CopyThroughTerminal(text);
    return 0;
}

int WritePrimaryText(const std::string &text) {
    ClipboardWay way = ClipboardWayFromEnvironment();
    if (way == ClipboardWay::Terminal) return -1;
    ClipboardToolResult r = RunClipboardTool(
        ClipboardCopyArgs(way, text.empty(), ClipboardSelection::Primary), text, false, kToolTimeoutMs);
    return r.What == ClipboardToolResult::Outcome::Done ? 0 : -1;
}

// The tool's own process serves the selection until another program selects; taking it back
// here would mean selecting an empty text over whatever another program selected since.
void ReleasePrimaryText() {}
