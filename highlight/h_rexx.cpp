// REXX: C-like code without a preprocessor; keywords ignore letter case, and the word after CALL is
// the name of a routine. And the REXX indenter.
#include "highlight/h_rexx.h"

#include <cstring>
#include <string_view>

#include "config/c_globals.h"
#include "editor/e_buffer.h"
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
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    bool callNext = ctx != 0; // a CALL keyword came and no word after it yet
    while (r.Step(state, [&] { return unsigned(callNext); })) {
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

int MatchWordAt(int lineLength, int position, const unsigned char *states, const char *text,
                std::string_view word, int state) {
    const int n = int(word.size());
    if (position < 0 || position + n > lineLength) return 0;
    if (states && !AllCharsAre(states + position, static_cast<unsigned char>(state), n)) return 0;
    for (int i = 0; i < n; i++)
        if ((text[position + i] | 0x20) != (word[i] | 0x20)) return 0;
    return 1;
}

namespace {

// What a row holds for the scans: keywords, whether it is a label row, and (bits 8 to 15) how many
// characters that are no blanks, at most 255.
enum : unsigned { kHasKeyword = 0x1, kIsLabel = 0x2 };
enum : int { kKeywordScan, kKeywordOrLabelScan }; // masks of the row cache
constexpr unsigned kScanMasks[IndentRowCache::kMasks] = {kHasKeyword, kHasKeyword | kIsLabel, 0, 0};

unsigned SummarizeRexxRow(const EBuffer &b, int row, const unsigned char *states, int len) {
    const ETextLine *line = b.RealLine(row);
    unsigned has = IsLabelRow(b, row, false) ? unsigned(kIsLabel) : 0u, nonBlank = 0;
    for (int i = 0; i < line->Count && i < len; i++) {
        if (states[i] == hsrexx::Keyword) has |= kHasKeyword;
        if (!IsBlank(static_cast<unsigned char>(line->Chars[i])) && nonBlank < 255) nonBlank++;
    }
    return has | nonBlank << 8;
}

// One indentation of one REXX row, over the states of the rows above read once.
class RexxIndenter {
  public:
    RexxIndenter(EBuffer &b, int row)
        : B(b), Row(row), States(b, row, SummarizeRexxRow, nullptr, kScanMasks) {}

    EBuffer &B;
    const int Row;
    IndentStates States;

    // A keyword of the rows above: the word at the position, any letter case, all in the keyword
    // state, standing at the start of a word.
    bool Keyword(int r, int i, std::string_view word) {
        const ETextLine *line = B.RealLine(r);
        if (i > 0 && IsAsciiLetter(static_cast<unsigned char>(line->Chars[i - 1]))) return false;
        return MatchWordAt(line->Count, i, States.Of(r), line->Chars.get(), word, hsrexx::Keyword);
    }
    bool StartsWith(std::string_view word) { return TextAtOffset(B, Row, FirstNonBlank(B, Row), word, 1); }
    int RexxIndentComment();
    int RexxScanBack();
    int RexxPrevKeyword(int row, int &kind);
    int RexxFindOpener(int count, int row, int mode);
};

enum : int { kNone, kDo, kThen, kLabel }; // kinds of RexxPrevKeyword; else and otherwise count as then

int RexxIndenter::RexxIndentComment() {
    if (Row == 0) return 0;
    int e = B.LineIndentWidth(Row - 1);
    if (B.RealLine(Row - 1)->EndState == hsrexx::Comment && TextAtColumn(B, Row - 1, e, "/*", 0, 0)) e++;
    return e;
}

int RexxIndenter::RexxScanBack() {
    const int *r = RexxIndentParams;
    if (IsLabelRow(B, Row, false)) return 0;
    if (StartsWith("end")) return RexxFindOpener(-1, Row - 1, 1);
    if (StartsWith("else")) return RexxFindOpener(-1, Row - 1, 2);
    int kind = kNone;
    const int base = RexxPrevKeyword(Row - 1, kind);
    switch (kind) {
    case kDo: return base + r[0];
    case kThen: return base + (StartsWith("do") ? r[1] : r[0]);
    case kLabel: return StartsWith("return") ? base : base + r[0];
    default: return 0;
    }
}

// The indentation of the row of the nearest keyword above that decides this row's, -1 none.
int RexxIndenter::RexxPrevKeyword(int row, int &kind) {
    int depth = -1;
    int passed = 0; // non-blank characters between the keyword and the end of the row above
    for (int r = row; r >= 0; r--) {
        // A row of neither keywords nor a label only adds its characters to those passed; once
        // they are too many for a "then" or "else", such rows are passed at once.
        if (passed > 4) {
            if ((r = States.PrevRow(r, kKeywordOrLabelScan)) < 0) break;
        } else if (const unsigned s = States.Summary(r); !(s & (kHasKeyword | kIsLabel))) {
            passed += int(s >> 8);
            continue;
        }
        const ETextLine *line = B.RealLine(r);
        const bool label = IsLabelRow(B, r, false);
        for (int i = line->Count - 1; i >= 0; i--) {
            const unsigned char c = static_cast<unsigned char>(line->Chars[i]);
            if (label) {
                kind = kLabel;
                if (++depth == 0) return B.LineIndentWidth(r);
                continue;
            }
            if (Keyword(r, i, "do") || Keyword(r, i, "select")) {
                kind = kDo;
                if (++depth == 0) return B.LineIndentWidth(r);
            } else if (depth == -1 && Keyword(r, i, "otherwise")) {
                kind = kThen;
                return B.LineIndentWidth(r);
            } else if (Keyword(r, i, "end")) {
                depth--;
            } else if (passed <= 4 && (Keyword(r, i, "then") || Keyword(r, i, "else"))) {
                kind = kThen;
                return B.LineIndentWidth(r);
            }
            if (!IsBlank(c)) passed++;
        }
    }
    kind = kNone;
    return -1;
}

// Mode 1: the row of the "do" or "select" an "end" closes; mode 2: the row of the "if" an "else"
// belongs to. -1 when there is none.
int RexxIndenter::RexxFindOpener(int count, int row, int mode) {
    int blocks = 0;
    for (int r = row; (r = States.PrevRow(r, kKeywordScan)) >= 0; r--) {
        const ETextLine *line = B.RealLine(r);
        if (!States.Of(r)) return -1;
        for (int i = line->Count - 1; i >= 0; i--) {
            if (!IsAsciiLetter(static_cast<unsigned char>(line->Chars[i]))) continue;
            const bool opens = Keyword(r, i, "do") || Keyword(r, i, "select");
            const bool closes = !opens && Keyword(r, i, "end");
            if (mode == 1) {
                count += opens ? 1 : closes ? -1 : 0;
                if (count == 0) return B.LineIndentWidth(r);
                continue;
            }
            blocks += opens ? 1 : closes ? -1 : 0;
            if (blocks != 0 || opens || closes) continue;
            if (Keyword(r, i, "if")) {
                if (++count == 0) return B.LineIndentWidth(r);
            } else if (Keyword(r, i, "else")) {
                count--;
            }
        }
    }
    return -1;
}

} // namespace

int IndentRexx(EBuffer &b, int row, int type) {
    const int w0 = b.LineIndentWidth(row);
    if (w0 > 0 && !b.ReplaceIndent(row, 0, nullptr)) return 0;
    RexxIndenter rexx(b, row);
    const unsigned char *states = rexx.States.Of(row);
    if (!states) return 0;
    const int e = states[0] == hsrexx::Comment ? rexx.RexxIndentComment() : rexx.RexxScanBack();
    return FinishIndent(b, row, e, w0, type);
}
