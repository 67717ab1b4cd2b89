// TeX: control sequences, "%" comments and the special characters.
#include "highlight/h_tex.h"

#include "highlight/h_run.h"

static bool IsLetterOrDigit(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

static int StateSlot(int state) {
    switch (state) {
    case hstex::Control: return hc::Tag;
    case hstex::Comment: return hc::Comment;
    default: return hc::Normal;
    }
}

// Draws the character at the cursor, or a whole control word, and returns the state for the next
// character. After "\", a letter starts a run of letters and digits drawn as one tag that a
// highlighted word of the buffer may recolour; any other character is a one-character control
// symbol. Either way text follows, so in "\a1+" the run "a1" is the tag and "+" is plain text.
static int Step(HilitRun &r, int state) {
    unsigned char c = r.Ch();
    switch (state) {
    case hstex::Comment: r.Put(r.Slot(hc::Comment), state); return state;
    case hstex::Control:
        if (IsAsciiLetter(c)) {
            int end = r.I;
            while (end < r.Len && IsLetterOrDigit(r.CharAt(end)))
                end++;
            TAttr attr = r.Slot(hc::Tag);
            r.WordColor(end - r.I, attr, 0);
            r.PutN(end - r.I, attr, state);
        } else {
            r.Put(r.Slot(hc::Tag), state);
        }
        return hstex::Text;
    default:
        switch (c) {
        case '%': r.Put(r.Slot(hc::Comment), hstex::Comment); return hstex::Comment;
        case '\\': r.Put(r.Slot(hc::Tag), hstex::Control); return hstex::Control;
        case '{':
        case '}':
        case '$':
        case '&':
        // The state map marks these as Special, but the line goes on in Text.
        case '|': r.Put(r.Slot(hc::Special), hstex::Special); return hstex::Text;
        default: r.Put(r.Slot(hc::Normal), hstex::Text); return hstex::Text;
        }
    }
}

int HighlightTex(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    // Only Control may come in from the previous line; any other incoming state, Comment included,
    // starts as Text.
    int state = State == hstex::Control ? hstex::Control : hstex::Text;
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; })) {
        // A tab takes the colour of the current state and leaves it unchanged, so after "\" a tab
        // does not end the control sequence.
        if (r.Ch() == '\t')
            r.Put(r.Slot(StateSlot(state)), state);
        else
            state = Step(r, state);
    }
    // Only a backslash that the line ends with opens a control sequence on the next line.
    if (state != hstex::Control || !r.Continued()) state = hstex::Text;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
