// Differences: changed, added and removed lines by their first character.
#include "highlight/h_diff.h"

#include "highlight/h_run.h"

static int LineSlot(const HilitRun &r) {
    if (!r.More()) return hc::Normal;
    switch (r.Ch()) {
    case '!': return hc::Changed;
    case '+':
    case '>': return hc::Added;
    case '-':
    case '<': return hc::Removed;
    default: return hc::Normal;
    }
}

int HighlightDiff(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    const TAttr attr = r.Slot(LineSlot(r));
    // The colour comes from the first character alone: a mark needs nothing else.
    int state = 0;
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; }))
        r.Put(attr, 0);
    State = 0;
    EndCol = r.Col;
    return 0;
}
