// The configuration language: "#" comments, "%" directives, strings, expressions between "/" and key
// names between "[" and "]", the last four with backslash escapes.
#include "highlight/h_wib.h"

#include "highlight/h_run.h"

// The state and colour slot that an opening character starts in code; -1 for none.
static int Opener(unsigned char c, int &slot) {
    switch (c) {
    case '#': slot = hc::Comment; return hswib::Comment;
    case '%': slot = hc::Preprocessor; return hswib::Directive;
    case '\'': slot = hc::String; return hswib::Char;
    case '"': slot = hc::String; return hswib::String;
    case '/': slot = hc::Regexp; return hswib::Regexp;
    case '[': slot = hc::Command; return hswib::KeySpec;
    default: return -1;
    }
}

// Draws one item of code and returns the state for the next character. A word is taken whole up to
// WordEnd; a number goes to PutCNumber; an opener is drawn alone and switches state; anything else
// is one punctuation or normal character.
static int CodeStep(HilitRun &r) {
    unsigned char c = r.Ch();
    int slot;
    if (IsWordStart(c)) {
        int n = r.WordEnd(r.I) - r.I;
        TAttr attr = r.Slot(hc::Normal);
        // Keyword shows only in the state map: the returned state stays Code, so the next
        // character is read as code again.
        int state = r.WordColor(n, attr, 0) ? hswib::Keyword : hswib::Code;
        r.PutN(n, attr, state);
    } else if (IsAsciiDigit(c)) {
        PutCNumber(r, hswib::Code);
    } else if (int state = Opener(c, slot); state != -1) {
        // The opening character already takes the new state's colour, so a "#" is drawn as
        // comment.
        r.Put(r.Slot(slot), state);
        return state;
    } else {
        r.Put(r.Slot(IsPunctuation(c) ? hc::Punctuation : hc::Normal), hswib::Code);
    }
    return hswib::Code;
}

int HighlightWib(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State;
    // Only the states that can outlive a line are kept; anything else, Keyword or an unknown
    // number included, starts as Code.
    switch (state) {
    case hswib::Comment:
    case hswib::Char:
    case hswib::String:
    case hswib::Directive:
    case hswib::Regexp:
    case hswib::KeySpec: break;
    default: state = hswib::Code; break;
    }
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; })) {
        switch (state) {
        case hswib::Comment: r.Put(r.Slot(hc::Comment), state); break;
        case hswib::Directive: r.Put(r.Slot(hc::Preprocessor), state); break;
        // Each quoted state names its closing character, "]" for a key name and "/" for an
        // expression, and the state that follows it.
        case hswib::Char: state = r.PutQuoted('\'', r.Slot(hc::String), state, hswib::Code); break;
        case hswib::String: state = r.PutQuoted('"', r.Slot(hc::String), state, hswib::Code); break;
        case hswib::Regexp: state = r.PutQuoted('/', r.Slot(hc::Regexp), state, hswib::Code); break;
        case hswib::KeySpec: state = r.PutQuoted(']', r.Slot(hc::Command), state, hswib::Code); break;
        default:
            // A tab in code is drawn normal without going through CodeStep.
            if (r.Ch() == '\t')
                r.Put(r.Slot(hc::Normal), state);
            else
                state = CodeStep(r);
            break;
        }
    }
    // A comment never carries to the next line. A directive, string, character, expression or key
    // name carries on only when r.Continued() holds.
    if (state == hswib::Comment || (state != hswib::Code && !r.Continued())) state = hswib::Code;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
