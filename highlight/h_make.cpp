// Makefiles: comment, directive and command lines told by their first character.
#include "highlight/h_make.h"

#include "highlight/h_run.h"

int HighlightMake(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol) {
    static constexpr int kSlot[] = {hc::Normal, hc::Comment, hc::Directive, hc::Command};
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State <= hsmake::Command ? int(State) : int(hsmake::Text);
    if (r.More()) {
        switch (r.Ch()) {
        case '\t': state = hsmake::Command; break;
        case '.': state = hsmake::Directive; break;
        case '#': state = hsmake::Comment; break;
        default: break;
        }
    }
    // The class comes from the first character and holds to the end: a mark needs nothing else.
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    const TAttr attr = r.Slot(kSlot[state]);
    while (r.Step(state, [] { return 0u; }))
        r.Put(attr, state);
    if (!r.Continued()) state = hsmake::Text;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
