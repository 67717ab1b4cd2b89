// Merge conflicts: the sections between the marker lines in a colour each.
#include "highlight/h_merge.h"

#include "highlight/h_run.h"

// The state after a marker line, or -1 when the line is not one.
static int MarkerState(const HilitRun &r) {
    static constexpr struct {
        char Ch;
        int After;
    } kMarkers[] = {
        {'<', hsmerge::Ours}, {'|', hsmerge::Base}, {'=', hsmerge::Theirs}, {'>', hsmerge::Outside}};
    if (r.Len < 7) return -1;
    for (const auto &m : kMarkers) {
        int k = 0;
        while (k < 7 && r.CharAt(k) == m.Ch)
            k++;
        if (k == 7) return m.After;
    }
    return -1;
}

int HighlightMerge(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                   unsigned char *StateMap, int &EndCol) {
    static constexpr int kSectionSlot[] = {hc::Normal, hc::Changed, hc::Removed, hc::Added};
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State <= hsmerge::Theirs ? int(State) : int(hsmerge::Outside);
    const int marker = MarkerState(r);
    if (marker != -1) state = marker;
    // The line's colour and state come from its first characters and the state coming in, and hold
    // to the end: a mark needs nothing else.
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    const TAttr attr = r.Slot(marker != -1 ? hc::Control : kSectionSlot[state]);
    while (r.Step(state, [] { return 0u; }))
        r.Put(attr, state);
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
