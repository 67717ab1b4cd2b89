// Perl: quote-like operators with their delimiters kept in the line state, regular expressions,
// substitutions, POD blocks, "__END__" and here-documents.
#include "highlight/h_perl.h"

#include <algorithm>
#include <cstring>

#include "highlight/h_run.h"

namespace {

using namespace hsperl;

// A bracket's index in kOpenBrackets is its type, kept in the low two bits of High. kCloseBrackets
// holds each closer at the same index.
constexpr char kOpenBrackets[] = "({<[";
constexpr char kCloseBrackets[] = ")}>]";
// The nesting depth shares High's byte with the two type bits, so 63 is the most that fits: 3 | 63
// << 2 is 255.
constexpr int kMaxDepth = 63;
// A here-doc count n is kept as n - 1 in High's byte, so a cap of 256 stores 255.
constexpr int kMaxHereDocs = 256;

// 0 is ruled out because strchr finds the string's terminating null, which would make 0 a bracket
// of type 4.
int BracketType(unsigned char c) {
    const char *p = c != 0 ? std::strchr(kOpenBrackets, c) : nullptr;
    return p ? int(p - kOpenBrackets) : -1;
}
bool In(unsigned char c, const char *set) {
    return c != 0 && std::strchr(set, c) != nullptr;
}
// The apostrophe counts as a name character, so a'b is drawn as one word.
bool IsPerlWordChar(unsigned char c) {
    return IsWordChar(c) || c == '\'';
}
// A here-document body ends at any line made only of uppercase letters and underscores, not only
// at its own terminator.
bool IsHereDocEnd(unsigned char c) {
    return c == '_' || (c >= 'A' && c <= 'Z');
}
bool IsBracketKind(int kind) {
    return kind == QuoteBracket || kind == RegexpBracket || kind == SubstBracket;
}

// One pass over one line, the line state taken apart.
class PerlLine {
  public:
    PerlLine(HilitRun &r, unsigned state);
    unsigned short Run();

  private:
    // Kind and the term flag form the part of the saved state below High's byte.
    int Low() const { return Kind | (Term ? kTermBit : 0); }
    // Returns to code after a token. term tells whether a value was just ended, which decides
    // whether '/', '&', '%', '*', a "-x" file test or a leading '=' line act as operators.
    void SetCode(bool term) {
        Kind = AfterWord;
        Term = term;
        High = 0;
    }
    int TabSlot() const;
    bool LineWise();
    void PutLine(int slot) {
        while (R.More())
            R.Put(R.Slot(slot), Low());
    }
    void CodeStep();
    void PutWord();
    void PutVariable();
    void PutNumber();
    void PutSubroutine();
    void WaitStep();
    void QuotedStep();
    void Close();

    HilitRun &R;
    // Kind is the lexical kind the next character is read in. High holds, depending on the kind, a
    // closing delimiter, a bracket type with its depth, or a here-doc count.
    int Kind;
    bool Term;
    int High;
    int HereDocs = 0; // marked on this line
};

PerlLine::PerlLine(HilitRun &r, unsigned state)
    : R(r), Kind(int(state & 0x7F)), Term((state & kTermBit) != 0), High(int(state >> 8) & 0xFF) {
    // A wait kind has not met its delimiter yet, so High is cleared. A bracket kind with depth 0
    // gets depth 1, since its opener was already drawn. A comment ended with its line, so it goes
    // back to code with its term flag. Any unknown kind restarts as Code with no term.
    switch (Kind) {
    case Code:
    case AfterWord:
    case SingleQuoted:
    case DoubleQuoted:
    case BackQuoted:
    case Pod:
    case End:
    case Quote:
    case Regexp:
    case Subst:
    case HereDoc: break;
    case QuoteWait:
    case MatchWait:
    case SubstWait: High = 0; break;
    case QuoteBracket:
    case RegexpBracket:
    case SubstBracket:
        if ((High >> 2) == 0) High |= 1 << 2;
        break;
    case Comment: SetCode(Term); break;
    default:
        SetCode(false);
        Kind = Code;
        break;
    }
}

int PerlLine::TabSlot() const {
    switch (Kind) {
    case Comment:
    case Pod:
    case End: return hc::Comment;
    case SingleQuoted:
    case DoubleQuoted:
    case BackQuoted:
    case Quote:
    case QuoteBracket:
    case HereDoc: return hc::String;
    case QuoteWait: return hc::Punctuation;
    case MatchWait:
    case Regexp:
    case RegexpBracket:
    case SubstWait:
    case Subst:
    case SubstBracket: return hc::Regexp;
    default: return hc::Normal;
    }
}

// The kinds that take a whole line: POD, what follows "__END__", here-document bodies and the
// lines that start the first two. True when the line is drawn.
bool PerlLine::LineWise() {
    auto startsWith = [&](const char *prefix) {
        std::size_t n = std::strlen(prefix);
        return std::size_t(R.Len) >= n && std::memcmp(R.Text, prefix, n) == 0;
    };
    switch (Kind) {
    case Pod:
        // The "=cut" line is drawn as POD too; only the lines after it return to code.
        if (startsWith("=cut")) {
            PutLine(hc::Comment);
            SetCode(false);
        } else {
            PutLine(hc::Comment);
        }
        return true;
    case End: PutLine(hc::Comment); return true;
    case HereDoc: {
        // High counts the here-documents still pending after the current one. With two "<<" on a
        // line, High is 1: the first terminator line takes it to 0 and the second returns to code.
        // An empty line never ends a body.
        bool ends = R.Len > 0 && std::all_of(R.Text, R.Text + R.Len, [](char c) { return IsHereDocEnd(c); });
        if (!ends) {
            PutLine(hc::String);
        } else {
            PutLine(hc::Punctuation);
            if (High > 0)
                High--;
            else
                SetCode(false);
        }
        return true;
    }
    case Code:
    case AfterWord:
        // After a term, a leading '=' is read as an operator, so neither marker is looked for.
        // "__END__" must be the whole line.
        if (Term) return false;
        if (R.Len == 7 && startsWith("__END__")) {
            Kind = End;
        } else if (startsWith("=head")) {
            Kind = Pod;
        } else {
            return false;
        }
        PutLine(hc::Comment);
        return true;
    default: return false;
    }
}

void PerlLine::PutWord() {
    const int end = [&] {
        int k = R.I;
        while (k < R.Len && IsPerlWordChar(R.CharAt(k)))
            k++;
        return k;
    }();
    const int n = end - R.I;
    const char *w = R.Text + R.I;
    // Blanks after the word are skipped, so "=>" and "(" are found even with spaces before them. A
    // '}' must follow the word at once.
    const int after = R.SkipBlanks(end);
    // A quote-like word before "=>" or alone in braces is a plain word: a hash key.
    const bool key = (after + 1 < R.Len && R.CharAt(after) == '=' && R.CharAt(after + 1) == '>') ||
                     (end < R.Len && R.CharAt(end) == '}');
    // 'q' and any two-character word starting with 'q' wait for a delimiter, with the word drawn
    // as punctuation.
    if (!key && w[0] == 'q' && n <= 2) {
        R.PutN(n, R.Slot(hc::Punctuation), QuoteWait);
        SetCode(false);
        Kind = QuoteWait;
        return;
    }
    if (!key &&
        ((n == 1 && (w[0] == 'm' || w[0] == 's' || w[0] == 'y')) || (n == 2 && w[0] == 't' && w[1] == 'r'))) {
        // Only 'm' reads as a match. 's', 'y' and 'tr' take the substitution path, which has a
        // second part after the delimiter.
        int kind = w[0] == 'm' ? MatchWait : SubstWait;
        R.PutN(n, R.Slot(hc::QuoteDelim2), kind);
        SetCode(false);
        Kind = kind;
        return;
    }
    TAttr attr;
    if (R.WordColor(n, attr, 0)) {
        R.PutN(n, attr, Keyword);
    } else {
        bool call = after < R.Len && R.CharAt(after) == '(';
        R.PutN(n, R.Slot(call ? hc::Function : hc::Normal), AfterWord);
    }
    // Neither a keyword nor a name ends a term, so a '/' after either one starts a regular
    // expression and a '&' calls a subroutine.
    SetCode(false);
}

// The sigil, blanks, more sigils, then a name unless a brace, blank or quote comes first.
void PerlLine::PutVariable() {
    const TAttr attr = R.Slot(hc::Variable);
    const unsigned char sigil = R.Ch();
    R.Put(attr, Variable);
    R.PutWhile([](unsigned char c) { return c == ' '; }, attr, Variable);
    // Example: "$#array" takes '$', then '#', then the name. '@' and '%' never take the '#'.
    if (sigil == '$' && R.More() && R.Ch() == '#') R.Put(attr, Variable); // $#array: the last index
    R.PutWhile([](unsigned char c) { return In(c, "$@%*\\"); }, attr, Variable);
    // A brace, blank or quote ends the variable at its sigils and leaves the rest to later steps.
    if (R.More() && !In(R.Ch(), "{ \t'\"`")) R.PutWhile(IsPerlWordChar, attr, Variable);
    SetCode(true);
}

void PerlLine::PutNumber() {
    const TAttr attr = R.Slot(hc::Number);
    // Only digits, 'e', 'E' and '_' continue a decimal number, so the '.' in 1.5 is left to the
    // next steps.
    if (R.At2('0', 'x')) {
        R.PutN(2, attr, Number);
        R.PutWhile([](unsigned char c) { return IsHexDigit(c) || c == '_'; }, attr, Number);
    } else {
        R.PutWhile([](unsigned char c) { return IsAsciiDigit(c) || c == 'e' || c == 'E' || c == '_'; }, attr,
                   Number);
    }
    SetCode(true);
}

void PerlLine::PutSubroutine() {
    const TAttr attr = R.Slot(hc::Function);
    R.Put(attr, Subroutine);
    R.PutWhile([](unsigned char c) { return In(c, "$@*%\\"); }, attr, Subroutine);
    R.PutWhile(IsPerlWordChar, attr, Subroutine);
    SetCode(true);
}

void PerlLine::CodeStep() {
    const unsigned char c = R.Ch();
    // next is 0 when Has(2) fails, and none of the tests below matches 0.
    const unsigned char next = R.Has(2) ? R.CharAt(R.I + 1) : 0;
    const TAttr punct = R.Slot(hc::Punctuation);
    if (IsWordStart(c)) {
        PutWord();
    } else if (IsAsciiDigit(c)) {
        PutNumber();
    } else if (!IsPunctuation(c)) {
        R.Put(R.Slot(hc::Normal), Low());
    } else if (R.At2('-', '-') || R.At2('+', '+')) {
        R.PutN(2, punct, Low());
    } else if (R.At2('&', '&') || (c == '&' && next == ' ')) {
        R.PutN(c == next ? 2 : 1, punct, Low());
        SetCode(false);
    } else if (c == '&' && !Term) {
        PutSubroutine();
    } else if (c == '$' && (next == '"' || (next == '$' && !(R.Has(3) && IsWordStart(R.CharAt(R.I + 2)))))) {
        R.PutN(2, R.Slot(hc::Variable), Variable);
        SetCode(true);
    } else if (In(c, "$@\\") || (In(c, "%*") && !Term && R.Has(3))) {
        PutVariable();
    } else if (c == '\'' || c == '"' || c == '`') {
        Kind = c == '\'' ? SingleQuoted : c == '"' ? DoubleQuoted : BackQuoted;
        // High keeps the quote character that closes the string.
        High = c;
        R.Put(R.Slot(hc::String), Kind);
    } else if (R.At2('<', '<') && R.Has(3) &&
               (In(R.CharAt(R.I + 2), "'\"`_") || (R.CharAt(R.I + 2) >= 'A' && R.CharAt(R.I + 2) <= 'Z'))) {
        HereDocs = std::min(HereDocs + 1, kMaxHereDocs);
        R.PutN(2, punct, Low());
        SetCode(false);
    } else if (c == '#') {
        // The comment's remaining characters are drawn in Run while Kind stays Comment.
        Kind = Comment;
        R.Put(R.Slot(hc::Comment), Low());
    } else if (c == '/' && !Term) {
        Kind = Regexp;
        High = '/';
        R.Put(R.Slot(hc::QuoteDelim2), Kind);
    } else if (c == '-' && !Term && IsAsciiLetter(next)) {
        R.PutN(2, punct, Low()); // a file test such as -e
        SetCode(false);
    } else {
        R.Put(punct, Low());
        // Among the remaining operators only ')' and ']' end a term. So in "(a) / 2" the '/'
        // divides, while in "= /x/" it starts a match.
        SetCode(c == ')' || c == ']');
    }
}

void PerlLine::WaitStep() {
    const unsigned char c = R.Ch();
    if (c == ' ') {
        R.Put(R.Slot(Kind == QuoteWait ? hc::Punctuation : hc::Regexp), Kind);
        return;
    }
    // A word character means the word was a name, not an operator, so it is drawn as code
    // following a term.
    if (IsWordChar(c)) {
        // Not a quote-like operator after all: the name of something.
        SetCode(true);
        CodeStep();
        return;
    }
    const TAttr delim = R.Slot(Kind == QuoteWait ? hc::QuoteDelim : hc::QuoteDelim2);
    // Kind + 1 and Kind + 2 must be the plain and bracket kinds that follow the waiting one.
    // Example: "q{" gives the bracket kind with High = 1 | 1 << 2, that is type 1 for '{' at depth
    // 1. "q/" gives the plain kind with High '/'.
    if (int type = BracketType(c); type >= 0) {
        Kind += 2;
        High = type | 1 << 2;
    } else {
        Kind += 1;
        High = c;
    }
    R.Put(delim, Kind);
}

// The closing delimiter of a quote-like construct: its end, or the replacement part that follows.
void PerlLine::Close() {
    const bool quoted = Kind == SingleQuoted || Kind == DoubleQuoted || Kind == BackQuoted;
    const bool text = Kind == Quote || Kind == QuoteBracket;
    R.Put(R.Slot(quoted ? hc::String : text ? hc::QuoteDelim : hc::QuoteDelim2), Kind);
    switch (Kind) {
    case Regexp:
    case RegexpBracket:
        R.PutWhile(IsAsciiLetter, R.Slot(hc::Punctuation), Kind); // the modifiers
        SetCode(true);
        break;
    // In s/a/b/ the second '/' closes the pattern and leaves the replacement to be read as Regexp
    // up to the third '/'. The Close on that third '/' then takes the modifiers.
    case Subst: Kind = Regexp; break;
    case SubstBracket:
        // Bracketed substitutions wait again. In s{a}{b}g the first '}' goes to MatchWait, the
        // second '{' opens RegexpBracket, and its '}' takes 'g' as a modifier and ends the term.
        Kind = MatchWait;
        High = 0;
        break;
    default: SetCode(true); break;
    }
}

void PerlLine::QuotedStep() {
    const unsigned char c = R.Ch();
    const bool text = Kind == SingleQuoted || Kind == DoubleQuoted || Kind == BackQuoted || Kind == Quote ||
                      Kind == QuoteBracket;
    const TAttr body = R.Slot(text ? hc::String : hc::Regexp);
    // A backslash and the character after it are drawn together, so an escaped delimiter never
    // closes. Without Has(2), the backslash goes through the tests below.
    if (c == '\\' && R.Has(2)) {
        R.PutN(2, body, Kind);
        return;
    }
    if (!IsBracketKind(Kind)) {
        if (c == High)
            Close();
        else
            R.Put(body, Kind);
        return;
    }
    // Example: in q{a{b}c} the inner '{' raises the depth to 2, its '}' lowers it to 1, and the
    // last '}', at depth 1, closes. Only the construct's own bracket type nests; other brackets
    // are plain text.
    const int type = High & 3;
    int depth = High >> 2;
    if (c == kOpenBrackets[type]) {
        depth = std::min(depth + 1, kMaxDepth);
    } else if (c == kCloseBrackets[type]) {
        if (depth <= 1) {
            Close();
            return;
        }
        depth--;
    }
    High = type | depth << 2;
    R.Put(body, Kind);
}

unsigned short PerlLine::Run() {
    // A line taken whole by POD, __END__ or a here-document body skips the character loop and
    // keeps the state LineWise left.
    if (!LineWise()) {
        // A step reads at most one character past its end, but a word looks past the blanks after
        // it for "=>" or "(": no mark at a blank where a word may come before.
        auto state = [&] { return Low() | High << 8; };
        int at = state();
        unsigned ctx = unsigned(HereDocs);
        // When Resume restores a mark, the state and here-doc count saved with it replace the ones
        // from the line start.
        if (R.Resume(at, ctx, 2)) {
            Kind = at & 0x7F;
            Term = (at & kTermBit) != 0;
            High = at >> 8;
            HereDocs = int(ctx);
        }
        auto context = [&] {
            const bool code = Kind == Code || Kind == AfterWord || Kind == QuoteWait || Kind == MatchWait ||
                              Kind == SubstWait;
            // The here-doc count is passed as the context, so a line resumed at a mark still knows
            // how many "<<" came before.
            return code && IsBlank(R.Ch()) ? HilitRun::kNoMark : unsigned(HereDocs);
        };
        while (R.Step(state(), context)) {
            // A tab is drawn in the current kind's colour without changing the kind, so it neither
            // ends a wait nor closes anything.
            if (R.Ch() == '\t') {
                R.Put(R.Slot(TabSlot()), Low());
                continue;
            }
            switch (Kind) {
            case Comment: R.Put(R.Slot(hc::Comment), Low()); break;
            case QuoteWait:
            case MatchWait:
            case SubstWait: WaitStep(); break;
            case SingleQuoted:
            case DoubleQuoted:
            case BackQuoted:
            case Quote:
            case QuoteBracket:
            case Regexp:
            case RegexpBracket:
            case Subst:
            case SubstBracket: QuotedStep(); break;
            default: CodeStep(); break;
            }
        }
        // A comment ends with its line; the term flag from before it is kept.
        if (Kind == Comment) Kind = AfterWord;
        // Marked here-documents take over the next line whatever kind this line ended in. High
        // holds how many remain after the first.
        if (HereDocs > 0) {
            SetCode(false);
            Kind = HereDoc;
            High = HereDocs - 1;
        }
    }
    return static_cast<unsigned short>(Low() | High << 8);
}

} // namespace

int HighlightPerl(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    // The constructor unpacks the previous line's state, and Run returns the packed state for the
    // next line.
    State = PerlLine(r, State).Run();
    EndCol = r.Col;
    return 0;
}
