// The C highlighter: code, comments, character and string literals and preprocessor lines.
#include "highlight/h_c.h"

#include <cstring>

#include "highlight/h_run.h"

// The colour a tab keeps in each state.
static int StateSlot(int state) {
    switch (state) {
    case hsc::Comment:
    case hsc::LineComment:
    case hsc::PreprocComment: return hc::Comment;
    case hsc::Char:
    case hsc::String:
    case hsc::PreprocChar:
    case hsc::PreprocString:
    case hsc::IncludeName: return hc::String;
    case hsc::Preproc: return hc::Preprocessor;
    default: return hc::Normal;
    }
}

// A state this highlighter never leaves at a line end counts as code.
static int KnownState(int state) {
    switch (state) {
    case hsc::Comment:
    case hsc::LineComment:
    case hsc::Char:
    case hsc::String:
    case hsc::Preproc:
    case hsc::PreprocComment:
    case hsc::PreprocChar:
    case hsc::PreprocString:
    case hsc::IncludeName: return state;
    default: return hsc::Code;
    }
}

// A word in code: a keyword, else a function name before "(", a label before a lone ":" when it
// opens the line, else plain.
static void PutCodeWord(HilitRun &r, int firstNonBlank) {
    int end = r.WordEnd(r.I);
    int n = end - r.I;
    TAttr attr;
    if (r.WordColor(n, attr, 0)) {
        r.PutN(n, attr, hsc::Keyword);
        return;
    }
    int k = r.SkipBlanks(end);
    int slot = hc::Normal;
    if (k < r.Len && r.CharAt(k) == '(')
        slot = hc::Function;
    else if (k < r.Len && r.CharAt(k) == ':' && !(k + 1 < r.Len && r.CharAt(k + 1) == ':') &&
             r.I == firstNonBlank)
        slot = hc::Label;
    r.PutN(n, r.Slot(slot), hsc::Code);
}

static int CodeStep(HilitRun &r, int firstNonBlank) {
    unsigned char c = r.Ch();
    if (IsWordStart(c)) {
        PutCodeWord(r, firstNonBlank);
    } else if (r.At2('/', '*')) {
        r.PutN(2, r.Slot(hc::Comment), hsc::Comment);
        return hsc::Comment;
    } else if (r.At2('/', '/')) {
        r.PutN(2, r.Slot(hc::Comment), hsc::LineComment);
        return hsc::LineComment;
    } else if (r.At2('0', 'x')) {
        PutCHexNumber(r, hsc::Code);
    } else if (IsAsciiDigit(c)) {
        PutCNumber(r, hsc::Code);
    } else if (c == '\'' || c == '"') {
        int state = c == '\'' ? hsc::Char : hsc::String;
        r.Put(r.Slot(hc::String), state);
        return state;
    } else if (c == '#' && r.I == firstNonBlank) {
        r.Put(r.Slot(hc::Preprocessor), hsc::Preproc);
        return hsc::Preproc;
    } else {
        r.Put(r.Slot(IsPunctuation(c) ? hc::Punctuation : hc::Normal), hsc::Code);
    }
    return hsc::Code;
}

static int PreprocStep(HilitRun &r, bool &afterInclude) {
    unsigned char c = r.Ch();
    TAttr pp = r.Slot(hc::Preprocessor);
    if (IsWordStart(c)) {
        int n = r.WordEnd(r.I) - r.I;
        if (n == 7 && std::memcmp(r.Text + r.I, "include", 7) == 0) afterInclude = true;
        r.PutN(n, pp, hsc::Preproc);
    } else if (r.At2('/', '*')) {
        r.PutN(2, r.Slot(hc::Comment), hsc::PreprocComment);
        return hsc::PreprocComment;
    } else if (r.At2('/', '/')) {
        r.PutN(2, r.Slot(hc::Comment), hsc::LineComment);
        return hsc::LineComment;
    } else if (r.At2('0', 'x')) {
        PutCHexNumber(r, hsc::Preproc);
    } else if (IsAsciiDigit(c)) {
        PutCNumber(r, hsc::Preproc);
    } else if (c == '\'' || c == '"') {
        int state = c == '\'' ? hsc::PreprocChar : hsc::PreprocString;
        r.Put(r.Slot(hc::String), state);
        return state;
    } else if (c == '<' && afterInclude) {
        r.Put(pp, hsc::Preproc);
        return hsc::IncludeName;
    } else {
        r.Put(pp, hsc::Preproc);
    }
    return hsc::Preproc;
}

int HighlightC(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
               unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = KnownState(State);
    // The context: 1 the word "include" came earlier on this line, 2 only blanks did.
    unsigned ctx = 2;
    r.Resume(state, ctx, 1);
    bool afterInclude = (ctx & 1) != 0;
    bool leading = (ctx & 2) != 0;
    // Where the line's first non-blank character is, once the pass has come to it: a step that
    // starts at a blank takes only that one.
    int firstNonBlank = -1;
    // The state is decided by the step's own characters and at most the one after them.
    while (r.Step(state, [&] { return leading ? 2u : unsigned(afterInclude); })) {
        if (leading && !IsBlank(r.Ch())) {
            leading = false;
            firstNonBlank = r.I;
        }
        if (r.Ch() == '\t') {
            r.Put(r.Slot(StateSlot(state)), state);
            continue;
        }
        switch (state) {
        case hsc::Comment:
        case hsc::PreprocComment:
            if (r.At2('*', '/')) {
                r.PutN(2, r.Slot(hc::Comment), state);
                state = state == hsc::Comment ? hsc::Code : hsc::Preproc;
            } else {
                r.Put(r.Slot(hc::Comment), state);
            }
            break;
        case hsc::LineComment: r.Put(r.Slot(hc::Comment), state); break;
        case hsc::Char: state = r.PutQuoted('\'', r.Slot(hc::String), state, hsc::Code); break;
        case hsc::String: state = r.PutQuoted('"', r.Slot(hc::String), state, hsc::Code); break;
        case hsc::PreprocChar: state = r.PutQuoted('\'', r.Slot(hc::String), state, hsc::Preproc); break;
        case hsc::PreprocString: state = r.PutQuoted('"', r.Slot(hc::String), state, hsc::Preproc); break;
        case hsc::Preproc: state = PreprocStep(r, afterInclude); break;
        case hsc::IncludeName:
            if (r.Ch() == '>') {
                r.Put(r.Slot(hc::Preprocessor), hsc::Preproc);
                state = hsc::Preproc;
            } else {
                r.Put(r.Slot(hc::String), state);
            }
            break;
        default: state = CodeStep(r, firstNonBlank); break;
        }
    }
    switch (state) {
    case hsc::LineComment: state = hsc::Code; break;
    case hsc::Char:
    case hsc::String:
    case hsc::Preproc:
    case hsc::PreprocChar:
    case hsc::PreprocString:
        if (!r.Continued()) state = hsc::Code;
        break;
    default: break; // comments and an open include name carry on
    }
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
