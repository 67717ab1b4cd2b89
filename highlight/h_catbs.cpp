// Backspace overstrike: "c BS c" draws c once in bold, "_ BS c" draws c underlined; the struck-over
// characters and the backspaces take no column.
#include "highlight/h_catbs.h"

#include "highlight/h_run.h"

namespace {

// One drawn character with the pairs in front of it that it overstrikes.
void DrawStep(HilitRun &r, int state) {
    int slot = hc::Normal;
    // Each pair hides a character and its backspace; a lone "_" and backspace at the line's
    // end have nothing to underline and are drawn as they are.
    while (r.Has(3) && r.CharAt(r.I + 1) == '\b') {
        unsigned char c = r.Ch();
        unsigned char over = r.CharAt(r.I + 2);
        if (over == c)
            slot = hc::Bold;
        else if (c == '_')
            slot = slot == hc::Bold ? slot : hc::SpecialChar;
        else
            break;
        r.Hide(state);
        r.Hide(state);
    }
    r.Put(r.Slot(slot), state);
}

} // namespace

int HighlightCatBs(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                   unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State & 0xFF;
    unsigned ctx = 0;
    // A step may read the backspace and the character after the one it draws.
    r.Resume(state, ctx, 3);
    while (r.Step(state, [] { return 0u; }))
        DrawStep(r, state);
    EndCol = r.Col;
    return 0;
}

int CatBsColumnAfter(EBuffer *B, const ETextLine *Line, int From, int To, int Col) {
    HilitRun r(B, nullptr, 0, 0, Line, nullptr);
    r.I = From;
    r.Col = Col;
    while (r.I < To && r.More())
        DrawStep(r, 0);
    return r.Col;
}
