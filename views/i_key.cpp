/*
 * HandleEvent stores the code of every key press in Key and consumes it, ending the modal with 1
 * once the code is more than a modifier alone. The view area is left to the next view, and the
 * status row is only blanked.
 */
#include "views/i_key.h"

#include <vector>

#include "views/g_event.h"

ExKey::ExKey(const char *prompt) : Prompt(prompt ? prompt : "") {}

ExView *ExKey::GetViewTarget() {
    return Next;
}

void ExKey::RefreshView() {
    if (Next) Next->RefreshView();
}

void ExKey::DrawView() {
    if (Next) Next->DrawView();
}

void ExKey::RefreshStatus() {
    DrawStatus();
}

void ExKey::HandleEvent(GEvent &event) {
    if (event.What != EventKeyDown) return;
    Key = event.Code;
    event.What = EventNone;
    if (!(Key & KeyModifierOnly)) EndModal(1);
}

void ExKey::DrawStatus() {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    std::vector<TCell> row(std::size_t(w), TCell{U' ', 0x17});
    WriteBox(0, h - 1, w, 1, row.data());
}
