// IPF markup: tags from ":" to ".", symbols from "&" to ".", control lines starting with ".".
#include "highlight/h_ipf.h"

#include "highlight/h_run.h"

// Gives the colour slot for a tab, which is drawn in its state's colour without changing state.
static int StateSlot(int state) {
    switch (state) {
    case hsipf::Symbol: return hc::SpecialChar;
    case hsipf::Tag: return hc::Tag;
    case hsipf::Control: return hc::Control;
    case hsipf::String: return hc::String;
    default: return hc::Normal;
    }
}

// Draws the current character (or a whole word inside a tag) and returns the state for the next
// character. A tag and a symbol end on the '.' drawn with them. A quoted string inside a tag
// returns to the tag on its closing quote.
static int Step(HilitRun &r, int state) {
    unsigned char c = r.Ch();
    switch (state) {
    case hsipf::Symbol: r.Put(r.Slot(hc::SpecialChar), state); return c == '.' ? hsipf::Text : state;
    case hsipf::Control: r.Put(r.Slot(hc::Control), state); return state;
    case hsipf::String: r.Put(r.Slot(hc::String), state); return c == '\'' ? hsipf::Tag : state;
    case hsipf::Tag:
        // The word starts in the tag colour, WordColor may change attr, and the whole word is put
        // at once.
        if (IsWordStart(c)) {
            int n = r.WordEnd(r.I) - r.I;
            TAttr attr = r.Slot(hc::Tag);
            r.WordColor(n, attr, 1);
            r.PutN(n, attr, state);
            return state;
        }
        if (c == '\'') {
            r.Put(r.Slot(hc::String), hsipf::String);
            return hsipf::String;
        }
        r.Put(r.Slot(hc::Tag), state);
        return c == '.' ? hsipf::Text : state;
    default:
        // r.I == 0 checks for the line's first character, so only a leading '.' starts a control
        // line, which then runs to the line end.
        if (c == '.' && r.I == 0) {
            r.Put(r.Slot(hc::Control), hsipf::Control);
            return hsipf::Control;
        }
        if (c == ':') {
            r.Put(r.Slot(hc::Tag), hsipf::Tag);
            return hsipf::Tag;
        }
        if (c == '&') {
            r.Put(r.Slot(hc::SpecialChar), hsipf::Symbol);
            return hsipf::Symbol;
        }
        r.Put(r.Slot(hc::Normal), hsipf::Text);
        return hsipf::Text;
    }
}

int HighlightIpf(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    // Only an unfinished tag carries over from the previous line. Any other incoming state starts
    // as Text.
    int state = State == hsipf::Tag ? hsipf::Tag : hsipf::Text;
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; })) {
        if (r.Ch() == '\t')
            r.Put(r.Slot(StateSlot(state)), state);
        else
            state = Step(r, state);
    }
    // A symbol, a string or a control line ends with its line. A string left open becomes Text
    // rather than going back to its tag.
    if (state != hsipf::Tag) state = hsipf::Text;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
