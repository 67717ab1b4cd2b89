// Ada: "--" comments, keywords ignoring letter case, attributes such as Range joined to their word
// by "'".
#include "highlight/h_ada.h"

#include "highlight/h_run.h"

// An apostrophe continues a word, so "X'Range" is one run for the keyword lookup and the colour.
static bool IsAdaWordChar(unsigned char c) {
    return IsWordChar(c) || c == '\'';
}

// Digits may be followed by exponent letters, dots and underscores, so "1_000.5E3" is one number.
static bool IsAdaNumberChar(unsigned char c) {
    return IsAsciiDigit(c) || c == 'e' || c == 'E' || c == '.' || c == '_';
}

static int CodeStep(HilitRun &r) {
    unsigned char c = r.Ch();
    if (IsWordStart(c)) {
        int end = r.I;
        while (end < r.Len && IsAdaWordChar(r.CharAt(end)))
            end++;
        int n = end - r.I;
        TAttr attr;
        if (r.WordColor(n, attr, 1)) {
            r.PutN(n, attr, hsada::Keyword);
        } else {
            // A word that is not a keyword is a function name when the next non-blank character is
            // "(".
            int k = r.SkipBlanks(end);
            bool call = k < r.Len && r.CharAt(k) == '(';
            r.PutN(n, r.Slot(call ? hc::Function : hc::Normal), hsada::Code);
        }
    } else if (r.At2('-', '-')) {
        r.PutN(2, r.Slot(hc::Comment), hsada::LineComment);
        return hsada::LineComment;
    } else if (IsAsciiDigit(c)) {
        r.PutWhile(IsAdaNumberChar, r.Slot(hc::Number), hsada::Code);
    } else if (c == '\'' || c == '"') {
        // The opening quote is coloured here; the main loop colours up to the matching closing
        // quote.
        int state = c == '\'' ? hsada::Char : hsada::String;
        r.Put(r.Slot(hc::String), state);
        return state;
    } else {
        r.Put(r.Slot(IsPunctuation(c) ? hc::Punctuation : hc::Normal), hsada::Code);
    }
    return hsada::Code;
}

int HighlightAda(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State;
    // Any state this highlighter does not carry between lines falls back to code.
    if (state != hsada::LineComment && state != hsada::Char && state != hsada::String) state = hsada::Code;
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; })) {
        unsigned char c = r.Ch();
        switch (state) {
        case hsada::LineComment: r.Put(r.Slot(hc::Comment), state); break;
        case hsada::Char:
        case hsada::String:
            r.Put(r.Slot(hc::String), state);
            // No escape is read: a literal ends at the next matching quote, so a doubled quote
            // closes one string and opens another.
            if (c == (state == hsada::Char ? '\'' : '"')) state = hsada::Code;
            break;
        default:
            if (c == '\t')
                r.Put(r.Slot(hc::Normal), state);
            else
                state = CodeStep(r);
            break;
        }
    }
    // An unclosed literal goes on colouring the lines below it until an empty one.
    if (state == hsada::LineComment || ((state == hsada::Char || state == hsada::String) && r.Len == 0))
        state = hsada::Code;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
