// REXX: C-like code without a preprocessor; keywords ignore letter case, and the word after CALL is
// the name of a routine. And the REXX indenter.
#include "highlight/h_rexx.h"

#include "highlight/h_indent.h"
#include "highlight/h_run.h"

static bool StartsWithCall(const char *word, int n) {
    static const char kCall[] = "CALL";
    if (n < 4) return false;
    for (int i = 0; i < 4; i++)
        if ((word[i] & ~0x20) != kCall[i]) return false;
    return true;
}

static int CodeStep(HilitRun &r, bool &callNext) {
    unsigned char c = r.Ch();
    if (IsWordStart(c)) {
        int end = r.WordEnd(r.I);
        int n = end - r.I;
        TAttr attr;
        if (callNext) {
            callNext = false;
            r.PutN(n, r.Slot(hc::Function), hsrexx::Code);
        } else if (r.WordColor(n, attr, 1)) {
            callNext = StartsWithCall(r.Text + r.I, n);
            r.PutN(n, attr, hsrexx::Keyword);
        } else {
            bool call = end < r.Len && r.CharAt(end) == '(';
            r.PutN(n, r.Slot(call ? hc::Function : hc::Normal), hsrexx::Code);
        }
    } else if (r.At2('/', '*')) {
        r.PutN(2, r.Slot(hc::Comment), hsrexx::Comment);
        return hsrexx::Comment;
    } else if (IsAsciiDigit(c)) {
        r.PutWhile(IsAsciiDigit, r.Slot(hc::Number), hsrexx::Code);
    } else if (c == '\'' || c == '"') {
        int state = c == '\'' ? hsrexx::SingleQuoted : hsrexx::DoubleQuoted;
        r.Put(r.Slot(hc::String), state);
        return state;
    } else {
        r.Put(r.Slot(IsPunctuation(c) ? hc::Punctuation : hc::Normal), hsrexx::Code);
    }
    return hsrexx::Code;
}

int HighlightRexx(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State;
    if (state != hsrexx::Comment && state != hsrexx::SingleQuoted && state != hsrexx::DoubleQuoted)
        state = hsrexx::Code;
    bool callNext = false; // a CALL keyword came and no word after it yet
    while (r.More()) {
        unsigned char c = r.Ch();
        switch (state) {
        case hsrexx::Comment:
            if (r.At2('*', '/')) {
                r.PutN(2, r.Slot(hc::Comment), state);
                state = hsrexx::Code;
            } else {
                r.Put(r.Slot(hc::Comment), state);
            }
            break;
        case hsrexx::SingleQuoted:
        case hsrexx::DoubleQuoted:
            r.Put(r.Slot(hc::String), state);
            if (c == (state == hsrexx::SingleQuoted ? '\'' : '"')) state = hsrexx::Code;
            break;
        default:
            if (c == '\t')
                r.Put(r.Slot(hc::Normal), state);
            else
                state = CodeStep(r, callNext);
            break;
        }
    }
    if (state != hsrexx::Comment) state = hsrexx::Code;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}

int IndentRexx(EBuffer &b, int row, int type) {
    // Until the REXX rules are in, a REXX row is indented like the row above.
    return IndentPlain(b, row, type);
}
