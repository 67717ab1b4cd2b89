// Pascal: two kinds of comment, keywords ignoring letter case, "$" hexadecimal numbers.
#include "highlight/h_pascal.h"

#include "highlight/h_run.h"

// The dot and the exponent letters let 1.5e3 draw as one number run.
static bool IsPascalNumberChar(unsigned char c) {
    return IsAsciiDigit(c) || c == 'e' || c == 'E' || c == '.';
}

// Draws one token of code and returns the state for the next character. A keyword is recorded as
// Keyword in the state map, but the returned state stays Code.
static int CodeStep(HilitRun &r) {
    unsigned char c = r.Ch();
    if (IsWordStart(c)) {
        int n = r.WordEnd(r.I) - r.I;
        TAttr attr = r.Slot(hc::Normal);
        int state = r.WordColor(n, attr, 1) ? hspascal::Keyword : hspascal::Code;
        r.PutN(n, attr, state);
    } else if (r.At2('(', '*')) {
        r.PutN(2, r.Slot(hc::Comment), hspascal::ParenComment);
        return hspascal::ParenComment;
    } else if (c == '{') {
        r.Put(r.Slot(hc::Comment), hspascal::BraceComment);
        return hspascal::BraceComment;
    } else if (c == '$') {
        TAttr hex = r.Slot(hc::HexNumber);
        r.Put(hex, hspascal::Code);
        r.PutWhile(IsHexDigit, hex, hspascal::Code);
    } else if (IsAsciiDigit(c)) {
        r.PutWhile(IsPascalNumberChar, r.Slot(hc::Number), hspascal::Code);
    } else if (c == '\'' || c == '"') {
        // Pascal's doubled quote needs no case of its own. In 'it''s' the second quote closes the
        // string and the third opens a new one, so all of it draws as String.
        int state = c == '\'' ? hspascal::SingleQuoted : hspascal::DoubleQuoted;
        r.Put(r.Slot(hc::String), state);
        return state;
    } else {
        r.Put(r.Slot(IsPunctuation(c) ? hc::Punctuation : hc::Normal), hspascal::Code);
    }
    return hspascal::Code;
}

int HighlightPascal(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                    unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State;
    // Only comments and strings carry in. Keyword and any other state restart as Code.
    if (state != hspascal::ParenComment && state != hspascal::BraceComment &&
        state != hspascal::SingleQuoted && state != hspascal::DoubleQuoted)
        state = hspascal::Code;
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; })) {
        unsigned char c = r.Ch();
        switch (state) {
        case hspascal::ParenComment:
            if (r.At2('*', ')')) {
                r.PutN(2, r.Slot(hc::Comment), state);
                state = hspascal::Code;
            } else {
                r.Put(r.Slot(hc::Comment), state);
            }
            break;
        case hspascal::BraceComment:
            r.Put(r.Slot(hc::Comment), state);
            // The closing brace is drawn as comment before the state returns to Code.
            if (c == '}') state = hspascal::Code;
            break;
        case hspascal::SingleQuoted:
        case hspascal::DoubleQuoted:
            r.Put(r.Slot(hc::String), state);
            if (c == (state == hspascal::SingleQuoted ? '\'' : '"')) state = hspascal::Code;
            break;
        default:
            if (c == '\t')
                r.Put(r.Slot(hc::Normal), state);
            else
                state = CodeStep(r);
            break;
        }
    }
    // A string left open ends with its line, while both kinds of comment carry on to the next
    // line.
    if (state == hspascal::SingleQuoted || state == hspascal::DoubleQuoted) state = hspascal::Code;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
