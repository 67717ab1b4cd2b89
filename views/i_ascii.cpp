/*
 * Implements the character table: the strip of codes 0 to 255 on the status row, moved with the
 * cursor keys, while the component beneath keeps drawing the view area. The position is read from
 * ASCIIPos and ASCIILPos on construction and written back on destruction.
 */
#include "views/i_ascii.h"

#include <algorithm>
#include <vector>

#include "config/c_color.h"
#include "config/c_keycode.h"
#include "views/g_event.h"

int ASCIIPos = 0;
int ASCIILPos = 0;

ExASCII::ExASCII() : Pos(ASCIIPos), LPos(ASCIILPos) {}

ExASCII::~ExASCII() {
    ASCIIPos = Pos;
    ASCIILPos = LPos;
}

// The view area belongs to the component beneath; drawing calls are passed on to it.
ExView *ExASCII::GetViewTarget() {
    return Next;
}

void ExASCII::RefreshView() {
    if (Next) Next->RefreshView();
}

void ExASCII::DrawView() {
    if (Next) Next->DrawView();
}

void ExASCII::RefreshStatus() {
    DrawStatus();
}

void ExASCII::HandleEvent(GEvent &event) {
    if (event.What != EventKeyDown) return;
    int w = 0;
    QueryGridSize(&w, nullptr);
    switch (event.Code & KeyCompareMask) {
    case KeyLeft: Pos--; break;
    case KeyRight: Pos++; break;
    case KeyModCtrl | KeyLeft: Pos -= 16; break;
    case KeyModCtrl | KeyRight: Pos += 16; break;
    case KeyUp:
        // The whole strip moves, so the caret keeps its column.
        Pos -= w;
        LPos -= w;
        break;
    case KeyDown:
        Pos += w;
        LPos += w;
        break;
    case KeyHome: Pos = 0; break;
    case KeyEnd: Pos = 255; break;
    case KeyEnter:
        event.What = EventNone;
        EndModal(Pos);
        return;
    case KeyEsc:
        event.What = EventNone;
        EndModal(-1);
        return;
    // Other keys stay unconsumed for the pane.
    default: return;
    }
    // Only Pos is clamped here; LPos is brought into range when the strip is drawn.
    Pos = std::clamp(Pos, 0, 255);
    event.What = EventNone;
}

void ExASCII::DrawStatus() {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    Pos = std::clamp(Pos, 0, 255);
    // LPos keeps Pos visible and the strip from starting past 256 - w: with w 80, Pos 100 and LPos
    // 0, LPos becomes 21 and the caret sits in column 79.
    if (Pos >= LPos + w) LPos = Pos - w + 1;
    if (LPos > 255 - w) LPos = 256 - w;
    if (Pos < LPos) LPos = Pos;
    if (LPos < 0) LPos = 0;

    TAttr attr = ColorOf(UiColor::AsciiChars);
    // A pane wider than the table shows blanks after code 255.
    std::vector<TCell> row(std::size_t(w), TCell{U' ', attr});
    for (int i = 0; i < w && LPos + i <= 255; i++)
        row[std::size_t(i)].Ch = Cp437Glyph(static_cast<unsigned char>(LPos + i));
    SetCaret(Pos - LPos, h - 1);
    ShowCaret();
    WriteBox(0, h - 1, w, 1, row.data());
}
