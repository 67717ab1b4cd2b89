/*
 * Draws the line in the normal colour, and each word in its keyword colour when any keywords
 * exist; it never calls Resume, so it always runs the whole line and leaves state 0.
 */
#include "highlight/h_plain.h"

#include "highlight/h_run.h"

int HighlightPlain(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                   unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    const TAttr plain = r.Slot(hc::Normal);
    if (!r.HasKeywords()) {
        while (r.More())
            r.Put(plain, 0);
    } else {
        while (r.More()) {
            if (!IsWordStart(r.Ch())) {
                r.Put(plain, 0);
                continue;
            }
            // The whole word goes in one colour, looked up ignoring case.
            int n = r.WordEnd(r.I) - r.I;
            TAttr attr = plain;
            r.WordColor(n, attr, 1);
            r.PutN(n, attr, 0);
        }
    }
    State = 0;
    EndCol = r.Col;
    return 0;
}
