/*
 * Implements the status-row question: title, a colon, the formatted message, and the option labels
 * packed against the right edge, each after a vertical-bar column. Keys move Cur; Enter or a
 * label's hot key ends the modal run with an option index, Esc with -1. A mouse press grabs the
 * mouse through the pane, a drag tracks the option under the pointer and the release picks it.
 * HitTest and DrawStatus both lay the options out from w - OptionsWidth, so they agree on each
 * option's columns.
 */
#include "views/i_choice.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "config/c_color.h"
#include "editor/e_format.h"
#include "views/gx_view.h"

namespace {

// Columns a label takes on screen: the "&" marks are not shown, "&&" shows one "&".
int ShownLength(const std::string &label) {
    // Example: "&Yes" takes 3 columns and "A&&B" takes 3, the second "&" of a pair being shown.
    int n = 0;
    bool mark = false;
    for (char c : label) {
        if (c == '&' && !mark) {
            mark = true;
            continue;
        }
        mark = false;
        n++;
    }
    return n;
}

} // namespace

ChoiceText ReadChoiceArgs(int nopt, va_list args) {
    ChoiceText text;
    for (int i = 0; i < nopt; i++) {
        // The labels come first in the list, a null one read as empty; whatever follows the format
        // is formatted by FormatV.
        const char *label = va_arg(args, const char *);
        text.Labels.emplace_back(label ? label : "");
    }
    const char *fmt = va_arg(args, const char *);
    text.Message = FormatV(fmt, args);
    return text;
}

ExChoice::ExChoice(const char *title, int nopt, va_list args) : Title(title ? title : "") {
    // A negative count reads no labels, so NOpt is 0.
    ChoiceText text = ReadChoiceArgs(std::max(nopt, 0), args);
    SOpt = std::move(text.Labels);
    NOpt = int(SOpt.size());
    Msg = text.Message.substr(0, kMsgMax);
    TitleLen = int(Title.size());
    for (const std::string &label : SOpt)
        OptionsWidth += ShownLength(label) + 1;
}

ExView *ExChoice::GetViewTarget() {
    return Next;
}

void ExChoice::RefreshView() {
    if (Next) Next->RefreshView();
}

void ExChoice::DrawView() {
    if (Next) Next->DrawView();
}

void ExChoice::RefreshStatus() {
    DrawStatus();
}

int ExChoice::HitTest(int x, int y) {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    int s = w - OptionsWidth;
    // Each option has its separator column at s and its label at s + 1 to s + len: with w 80 and
    // the two labels above, s is 73, columns 74 to 76 give 0, 77 is a separator and 78 to 79 give
    // 1.
    if (y != h - 1 || x < s) return -1;
    for (int i = 0; i < NOpt; i++) {
        int len = ShownLength(SOpt[i]);
        if (x > s && x <= s + len) return i;
        s += len + 1;
    }
    return -1;
}

void ExChoice::HandleEvent(GEvent &event) {
    switch (event.What) {
    case EventKeyDown: {
        TKeyCode code = event.Code & KeyCompareMask;
        switch (code) {
        case KeyLeft:
        case KeyModShift | KeyTab:
            // Cur is -1 after a press off the options; it counts as 0 here, so Left then reaches
            // the last option and, with two or more, Right the second.
            if (Cur == -1) Cur = 0;
            if (--Cur < 0) Cur = NOpt - 1;
            break;
        case KeyRight:
        case KeyTab:
            if (Cur == -1) Cur = 0;
            if (++Cur >= NOpt) Cur = 0;
            break;
        case KeyHome: Cur = 0; break;
        case KeyEnd: Cur = NOpt - 1; break;
        case KeyEnter:
            if (Cur >= 0 && NOpt >= 1) EndModal(Cur);
            break;
        case KeyEsc: EndModal(-1); break;
        default: {
            // Keys with Alt or Ctrl and codes beyond one byte are left for the pane; any other key
            // is consumed even when it matches nothing.
            if ((code & (KeyModAlt | KeyModCtrl)) || (code & 0xFFFFF) > 255) return;
            char c = char(code & 0xFF);
            // The typed letter is upper-cased before the search, so it matches a label with the
            // capital after its "&".
            if (c >= 'a' && c <= 'z') c = char(c - 0x20);
            const std::string hot{'&', c};
            for (int i = 0; i < NOpt; i++) {
                if (SOpt[i].find(hot) != std::string::npos) {
                    EndModal(i);
                    break;
                }
            }
            break;
        }
        }
        event.What = EventNone;
        return;
    }
    case EventMouseDown:
        // When the pane refuses the grab, the press is left unconsumed.
        if (!Win || !Win->GrabMouse(1)) return;
        MouseCaptured = 1;
        Cur = HitTest(event.X, event.Y);
        event.What = EventNone;
        return;
    case EventMouseMove:
        if (MouseCaptured) Cur = HitTest(event.X, event.Y);
        event.What = EventNone;
        return;
    case EventMouseUp:
        if (!MouseCaptured) return;
        if (Win) Win->GrabMouse(0);
        MouseCaptured = 0;
        Cur = HitTest(event.X, event.Y);
        event.What = EventNone;
        if (Cur >= 0 && Cur < NOpt)
            EndModal(Cur);
        else
            Cur = 0;
        return;
    default: return;
    }
}

void ExChoice::DrawStatus() {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    // A Cur of -1 is kept, so no option shows active and the caret is not moved.
    if (Cur != -1) Cur = NOpt > 0 ? std::clamp(Cur, 0, NOpt - 1) : -1;
    const TAttr back = ColorOf(UiColor::ChoiceBackground);
    std::vector<TCell> row(std::size_t(w), TCell{U' ', back});
    TCell *cells = row.data();
    PutTextCells(cells, 0, w, Title.data(), ColorOf(UiColor::ChoiceTitle), TitleLen);
    PutCharCells(cells, TitleLen, w, U':', back, 1);
    PutTextCells(cells, TitleLen + 2, w, Msg.data(), ColorOf(UiColor::ChoiceParam), int(Msg.size()));
    int s = w - OptionsWidth;
    int caret = -1;
    for (int i = 0; i < NOpt; i++) {
        bool active = i == Cur;
        int len = ShownLength(SOpt[i]);
        PutCharCells(cells, s, w, GetDrawChar(5), back, 1);
        PutHotStringCells(cells, s + 1, w, SOpt[i].c_str(),
                          ColorOf(active ? UiColor::ChoiceActiveItem : UiColor::ChoiceNormalItem),
                          ColorOf(active ? UiColor::ChoiceActiveChar : UiColor::ChoiceNormalChar), len);
        if (active) caret = s + 1;
        s += len + 1;
    }
    WriteBox(0, h - 1, w, 1, cells);
    if (caret >= 0) SetCaret(caret, h - 1);
}
