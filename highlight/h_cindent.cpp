// The C indenter: a heuristic reader that never parses. It walks backward from the row over the
// code above, looking only at highlight states, brackets, separators and a few keywords, and adds
// the offsets of CIndentParams.
#include "highlight/h_cindent.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "config/c_globals.h"
#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "highlight/h_c.h"
#include "highlight/h_indent.h"
#include "highlight/h_run.h"

static constexpr const char *kCheckUnit = "h_c";

namespace {

// Flags of IndentSkipToToken.
enum : int {
    kBackward = 0x01,
    kSkipBrackets = 0x02, // count bracket balances and never stop on a bracket
    kFirstRowOnly = 0x04,
    kBalancedRowEnd = 0x08, // stop at a row's end once the balances are 0, never at a character
};

// Flags of IndentPrevConstruct: what stops it.
enum : int {
    kIf = 0x001,
    kSemicolon = 0x002,
    kComma = 0x004,
    kColon = 0x008,
    kElse = 0x010,
    kFor = 0x020,
    kWhile = 0x040,
    kCloseBrace = 0x080,
    kClassOrAccess = 0x200,
    kCase = 0x400,
    kSwitch = 0x800,
};

// A character position: a real row and an offset into it (-1 before its first character).
struct IPos {
    int Row = -1;
    int Ofs = -1;
    bool operator==(const IPos &) const = default;
};

// What IndentPrevConstruct found: a kind letter (0 nothing) and where.
struct Construct {
    char Kind = 0;
    IPos Pos;
};

// IndentFindOpener's result: the indentation width of the opener's row (-1 not found) and the
// column of the opener.
struct Opener {
    int Indent = -1;
    int Col = -1;
};

// What a row holds for the scans, and the rows each kind of scan passes over.
enum : unsigned {
    kHasBracket = 0x1,   // "(", ")", "[", "]", "{" or "}" in code
    kHasSeparator = 0x2, // ";", ",", ":" or "?" in code
    kHasKeyword = 0x4,
    kHasToken = 0x8,  // anything IndentSkipToToken stops at or counts
    kHasBrace = 0x10, // "{" or "}" in code, or more parentheses or brackets than the counts below hold
};
// Bits 8 to 19 and 20 to 31: what the row adds to the parenthesis and the bracket balance of a
// backward scan (")" and "]" one, "(" and "[" minus one), each plus kDeltaBias.
constexpr int kDeltaBias = 2048;
int RowParens(unsigned summary) {
    return int((summary >> 8) & 0xFFF) - kDeltaBias;
}
int RowBrackets(unsigned summary) {
    return int(summary >> 20) - kDeltaBias;
}
void RowBalances(unsigned summary, int &parens, int &brackets) {
    parens = RowParens(summary);
    brackets = RowBrackets(summary);
}
enum : int { kOpenerScan, kConstructScan, kTokenScan, kBraceScan }; // masks of the row cache
constexpr unsigned kScanMasks[IndentRowCache::kMasks] = {
    kHasBracket | kHasKeyword, kHasBracket | kHasSeparator | kHasKeyword, kHasToken, kHasBrace};

unsigned SummarizeCRow(const EBuffer &b, int row, const unsigned char *states, int len) {
    const ETextLine *line = b.RealLine(row);
    unsigned has = 0;
    int parens = 0, brackets = 0;
    for (int i = 0; i < line->Count && i < len; i++) {
        const unsigned char c = static_cast<unsigned char>(line->Chars[i]);
        const int s = states[i];
        if (s == hsc::Keyword) has |= kHasKeyword;
        if (s == hsc::Code && c != 0 && std::strchr("()[]{}", c)) has |= kHasBracket;
        if (s == hsc::Code && (c == '{' || c == '}')) has |= kHasBrace;
        if (s == hsc::Code) parens += c == ')' ? 1 : c == '(' ? -1 : 0;
        if (s == hsc::Code) brackets += c == ']' ? 1 : c == '[' ? -1 : 0;
        if (s == hsc::Code && c != 0 && std::strchr(";,:?", c)) has |= kHasSeparator;
        if (!IsBlank(c) && (s == hsc::Code || s == hsc::Keyword || s == hsc::Char || s == hsc::String))
            has |= kHasToken;
    }
    if (std::abs(parens) >= kDeltaBias || std::abs(brackets) >= kDeltaBias) return has | kHasBrace;
    return has | unsigned(parens + kDeltaBias) << 8 | unsigned(brackets + kDeltaBias) << 20;
}

using BlockJump = IndentRowCache::BlockJump;

int ThroughElses(int elses, const BlockJump &j) {
    return std::max(elses - j.ElseDrop, 0) + j.ElseAdd;
}

// j, then k further up: the counts of both, and the pending elses through one after the other.
void Then(BlockJump &j, const BlockJump &k) {
    j.Paren += k.Paren;
    j.Bracket += k.Bracket;
    if (j.ElseAdd >= k.ElseDrop) {
        j.ElseAdd += k.ElseAdd - k.ElseDrop;
    } else {
        j.ElseDrop += k.ElseDrop - j.ElseAdd;
        j.ElseAdd = k.ElseAdd;
    }
}

bool IsAccessLabel(const EBuffer &b, int row, int ofs) {
    return TextAtOffset(b, row, ofs, "public:", 0) || TextAtOffset(b, row, ofs, "private:", 0) ||
           TextAtOffset(b, row, ofs, "protected:", 0);
}

// One indentation of one row: the rows' states are read once and shared by all the scans.
class CIndenter {
  public:
    CIndenter(EBuffer &b, int row)
        : B(b), Row(row), States(b, row, SummarizeCRow, RowBalances, kScanMasks), P(CIndentParams) {}

    // 0 when the row's states cannot be obtained, else 1 with the indentation (negative: none).
    int Indent(int &e);

  private:
    EBuffer &B;
    const int Row;
    IndentStates States;
    const int *const P;

    int Count(int r) const { return B.RealLine(r)->Count; }
    unsigned char Ch(int r, int i) const { return static_cast<unsigned char>(B.RealLine(r)->Chars[i]); }
    int Width(int r) const { return B.LineIndentWidth(r); }
    int Column(IPos p) const { return B.ScreenColumn(B.RealLine(p.Row), std::max(p.Ofs, 0)); }
    bool StartsWith(std::string_view text, bool wholeWord) {
        return TextAtOffset(B, Row, FirstNonBlank(B, Row), text, wholeWord);
    }
    // The text stands at the position with every character in the state; a word must stand whole.
    bool Holds(int r, int i, std::string_view text, int state);
    // The keyword among words that begins at the position, all of it in the keyword state; -1 none.
    int KeywordAt(int r, int i, std::initializer_list<std::string_view> words);

    // Passes the brace block that the "}" at (r, i) closes, as the backward scans would inside it
    // while it keeps them nested; false when no "{" opens it.
    bool JumpFrom(int r, int i, BlockJump &jump);
    Opener IndentFindOpener(int count, int row, int state, std::string_view open, std::string_view close,
                            bool skipNested, bool finishRow);
    int IndentSkipToToken(int endRow, IPos &pos, int flags);
    Construct IndentPrevConstruct(int row, int col, int flags);
    int IndentScanBack();
    int IndentComment();
    int RowOffset(int first);

    // The first token after a position, looked for up to the row; the row's start when none.
    IPos TokenAfter(IPos p) {
        p.Ofs++;
        IndentSkipToToken(Row, p, 0);
        return p;
    }
    // The column of the first token after a bracket on its own row, else of that row's end.
    int ColumnAfterBracket(IPos p) {
        p.Ofs++;
        IndentSkipToToken(Row, p, kFirstRowOnly);
        return Column(p);
    }
    bool IsBraceAt(IPos p) { return p.Row < Row && Ch(p.Row, p.Ofs) == '{' && States.At(p.Row, p.Ofs) == 0; }
    // A row that opens with "{" stands one brace offset from a statement, one that follows a "{"
    // stands one back.
    int BraceRule(int base, bool rowBrace, IPos statement) {
        bool statementBrace = IsBraceAt(statement);
        if (rowBrace && !statementBrace) return base + P[1];
        if (!rowBrace && statementBrace) return base - P[1];
        return base;
    }
};

bool CIndenter::Holds(int r, int i, std::string_view text, int state) {
    const int n = int(text.size());
    if (i + n > Count(r) || std::memcmp(B.RealLine(r)->Chars.get() + i, text.data(), text.size()) != 0)
        return false;
    const unsigned char *m = States.Of(r);
    if (!m || !AllCharsAre(m + i, static_cast<unsigned char>(state), n)) return false;
    if (!IsWordChar(static_cast<unsigned char>(text[0]))) return true;
    return (i == 0 || !IsWordChar(Ch(r, i - 1))) && (i + n == Count(r) || !IsWordChar(Ch(r, i + n)));
}

int CIndenter::KeywordAt(int r, int i, std::initializer_list<std::string_view> words) {
    int k = 0;
    for (std::string_view w : words) {
        if (Holds(r, i, w, hsc::Keyword)) return k;
        k++;
    }
    return -1;
}

bool CIndenter::JumpFrom(int r0, int i0, BlockJump &jump) {
    if (r0 >= Row) return false;
    if (const BlockJump *known = States.FindJump(r0, i0)) {
        jump = *known;
        return true;
    }
    // The blocks still open, innermost last, each from its "}" with what it holds so far.
    struct Open {
        int Row, Ofs;
        BlockJump J;
    };
    std::vector<Open> open{{r0, i0, {}}};
    int r = r0, i = i0 - 1;
    while (r >= 0) {
        for (; i >= 0; i--) {
            const int s = States.At(r, i);
            if (s == hsc::Keyword) {
                if (Holds(r, i, "if", s))
                    Then(open.back().J, BlockJump{-1, -1, 0, 0, 1, 0});
                else if (Holds(r, i, "else", s))
                    Then(open.back().J, BlockJump{-1, -1, 0, 0, 0, 1});
                continue;
            }
            if (s != hsc::Code) continue;
            switch (Ch(r, i)) {
            case '(': open.back().J.Paren--; break;
            case ')': open.back().J.Paren++; break;
            case '[': open.back().J.Bracket--; break;
            case ']': open.back().J.Bracket++; break;
            case '}':
                if (const BlockJump *known = States.FindJump(r, i)) {
                    const BlockJump inner = *known;
                    Then(open.back().J, inner);
                    r = inner.Row;
                    i = inner.Ofs;
                } else {
                    open.push_back({r, i, {}});
                }
                break;
            case '{': {
                Open done = open.back();
                open.pop_back();
                done.J.Row = r;
                done.J.Ofs = i;
                States.KeepJump(done.Row, done.Ofs, done.J);
                if (open.empty()) {
                    jump = done.J;
                    return true;
                }
                Then(open.back().J, done.J);
                break;
            }
            default: break;
            }
        }
        if ((r = States.PrevRow(r - 1, kOpenerScan)) >= 0) i = Count(r) - 1;
    }
    return false;
}

// Backward from the end of row for open against close in state; count starts at -1.
Opener CIndenter::IndentFindOpener(int count, int row, int state, std::string_view open,
                                   std::string_view close, bool skipNested, bool finishRow) {
    E_CHECK_TEXT(row >= 0 && row < B.RCount, "Row >= 0 && Row < B->RCount");
    int paren = 0, bracket = 0, brace = 0;
    bool found = false;
    // Inside a brace block nothing counts but the other balances, unless a brace is looked for.
    const bool jumps = skipNested || (open == "{" && state == hsc::Code);
    // Looking for a brace, rows without braces only add to the other balances, so they are passed
    // at once; looking for a keyword outside every bracket, so is a row without keywords too.
    const bool braces = open == "{" && state == hsc::Code;
    for (int r = row;; r--) {
        r = braces && !found ? States.PrevRow(r, kBraceScan, &paren, &bracket)
                             : States.PrevRow(r, kOpenerScan);
        if (r < 0) break;
        if (const unsigned s = States.Summary(r);
            skipNested && !found && r < Row && !(s & (kHasBrace | kHasKeyword))) {
            paren += RowParens(s);
            bracket += RowBrackets(s);
            continue;
        }
        for (int i = Count(r) - 1; i >= 0; i--) {
            const unsigned char c = Ch(r, i);
            if (IsBlank(c)) continue;
            if (BlockJump j;
                jumps && !found && c == '}' && States.At(r, i) == hsc::Code && JumpFrom(r, i, j)) {
                paren += j.Paren;
                bracket += j.Bracket;
                r = j.Row;
                i = j.Ofs;
                continue;
            }
            if (States.At(r, i) == hsc::Code) {
                switch (c) {
                case '(': paren--; break;
                case ')': paren++; break;
                case '[': bracket--; break;
                case ']': bracket++; break;
                case '{': brace--; break;
                case '}': brace++; break;
                default: break;
                }
            }
            if (found || (skipNested && (paren || bracket || brace))) continue;
            if (Holds(r, i, open, state)) {
                if (++count == 0) {
                    if (!finishRow) return {Width(r), B.ScreenColumn(B.RealLine(r), i)};
                    found = true;
                }
            } else if (Holds(r, i, close, state)) {
                count--;
            }
        }
        // The opener's statement begins where its parentheses and brackets are closed again.
        if (found && paren == 0 && bracket == 0) return {Width(r), -1};
    }
    return {};
}

// From pos to the next token, forward (from pos itself) or backward (from just before it); 1 with
// pos on the token or just beyond the end of the row where the scan stopped, 0 past the top.
int CIndenter::IndentSkipToToken(int endRow, IPos &pos, int flags) {
    E_CHECK_TEXT(pos.Row >= 0 && pos.Row < B.RCount, "RowP >= 0 && RowP < B->RCount");
    E_CHECK_TEXT(pos.Ofs >= -1 && pos.Ofs <= Count(pos.Row), "ColP >= -1 && ColP <= L");
    const bool backward = flags & kBackward;
    const int step = backward ? -1 : 1;
    int balance[3] = {0, 0, 0};
    int r = pos.Row;
    int i = backward ? pos.Ofs - 1 : std::max(pos.Ofs, 0);
    for (;;) {
        for (; i >= 0 && i < Count(r); i += step) {
            const unsigned char c = Ch(r, i);
            const int s = States.At(r, i);
            if (IsBlank(c) || !(s == hsc::Code || s == hsc::Keyword || s == hsc::Char || s == hsc::String))
                continue;
            if ((flags & kSkipBrackets) && s == hsc::Code) {
                const char *brackets = "([{)]}";
                if (BlockJump j; backward && !(flags & kFirstRowOnly) && c == '}' && JumpFrom(r, i, j)) {
                    balance[0] += j.Paren;
                    balance[1] += j.Bracket;
                    r = j.Row;
                    i = j.Ofs;
                    continue;
                }
                if (const char *at = std::strchr(brackets, c); at && c) {
                    const int kind = int(at - brackets) % 3;
                    const bool opening = at - brackets < 3;
                    balance[kind] += opening != backward ? 1 : -1;
                    continue;
                }
            }
            if (balance[0] || balance[1] || balance[2] || (flags & kBalancedRowEnd)) continue;
            pos = {r, i};
            return 1;
        }
        const bool balanced = !balance[0] && !balance[1] && !balance[2];
        if ((flags & kFirstRowOnly) || ((flags & kBalancedRowEnd) && balanced)) {
            pos = {r, backward ? -1 : Count(r)};
            return 1;
        }
        r += step;
        if (backward) {
            // Rows without a token change no balance: balanced, the scan had stopped above.
            if ((r = States.PrevRow(r, kTokenScan)) < 0) return 0;
            i = Count(r) - 1;
        } else {
            if (r >= endRow || r >= B.RCount) {
                pos = {r, 0};
                return 1;
            }
            i = 0;
        }
    }
}

// Backward from (row, col) (col -1: from the end of the row above) to the nearest construct that
// flags asks for, keeping the bracket balances, pending "else"s and one pending separator.
Construct CIndenter::IndentPrevConstruct(int row, int col, int flags) {
    E_CHECK_TEXT(row >= 0 && row < B.RCount, "Row >= 0 && Row < B->RCount");
    E_CHECK_TEXT(col >= -1 && col <= Count(row), "Col >= -1 && Col <= L");
    int brace = 0, paren = 0, bracket = 0, elses = 0;
    char sep = 0; // the pending separator: ';', ',' or ':'
    IPos sepPos;
    auto nested = [&] { return brace || paren || bracket || elses > 0; };
    int r = col == -1 ? States.PrevRow(row - 1, kConstructScan) : row;
    int i = col == -1 ? (r >= 0 ? Count(r) - 1 : -1) : col - 1;
    while (r >= 0) {
        for (; i >= 0; i--) {
            const int s = States.At(r, i);
            if (s == hsc::Keyword) {
                if (sep != 0 && sep != ':') continue;
                if (Holds(r, i, "if", s)) {
                    if (elses > 0) elses--;
                    if ((flags & kIf) && !nested()) return {'i', {r, i}};
                    continue;
                }
                if (Holds(r, i, "else", s)) {
                    if (!(flags & kElse) || nested()) {
                        elses++;
                        continue;
                    }
                    return {'e', {r, i}};
                }
                if (nested()) continue;
                if ((flags & kFor) && Holds(r, i, "for", s)) return {'f', {r, i}};
                if ((flags & kWhile) && Holds(r, i, "while", s)) return {'w', {r, i}};
                if ((flags & kSwitch) && Holds(r, i, "switch", s)) return {'s', {r, i}};
                char kind = 0;
                if (((flags & kCase) || sep == ':') && KeywordAt(r, i, {"case", "default"}) >= 0)
                    kind = 'c';
                else if (((flags & kClassOrAccess) || sep == ':') && Holds(r, i, "class", s))
                    kind = 'l';
                else if (((flags & kClassOrAccess) || sep == ':') &&
                         KeywordAt(r, i, {"public", "private", "protected"}) >= 0)
                    kind = 'p';
                if (kind) return sep == ':' ? Construct{':', sepPos} : Construct{kind, {r, i}};
                continue;
            }
            if (s != hsc::Code) continue;
            const char c = static_cast<char>(Ch(r, i));
            switch (c) {
            case '(':
            case '[':
                if (!nested()) return {c, {r, i}};
                (c == '(' ? paren : bracket)--;
                break;
            case ')': paren++; break;
            case ']': bracket++; break;
            case ':':
                if (i > 0 && Ch(r, i - 1) == ':') {
                    i--; // "::" is passed over whole
                    break;
                }
                [[fallthrough]];
            case ';':
            case ',': {
                const int flag = c == ';' ? kSemicolon : c == ',' ? kComma : kColon;
                if (!nested() && sep == 0 && (flags & flag)) {
                    sep = c;
                    sepPos = {r, i};
                }
                if (sep == ',' && c == ':')
                    sep = 0;
                else if ((sep == ':' || sep == ',') && c == ';')
                    return {':', sepPos};
                break;
            }
            case '?':
                if (sep == ':' || sep == ',') sep = 0;
                break;
            case '{':
                if (sep == ':' || sep == ',') return {sep, sepPos};
                if (!nested()) return {'{', {r, i}};
                brace--;
                break;
            case '}':
                if (sep == ':' || sep == ',') return {sep, sepPos};
                // A "}" in column 0 ends a function: nothing above it belongs to this row.
                if (i != 0 && (nested() || !(flags & kCloseBrace))) {
                    // Without a pending separator nothing inside the block counts but the balances
                    // and the elses.
                    if (BlockJump j; sep == 0 && JumpFrom(r, i, j)) {
                        paren += j.Paren;
                        bracket += j.Bracket;
                        elses = ThroughElses(elses, j);
                        r = j.Row;
                        i = j.Ofs;
                        break;
                    }
                    brace++;
                    break;
                }
                return {'}', {r, i}};
            default: break;
            }
        }
        if (sep == ';') return {';', sepPos};
        // A row without brackets, separators or keywords changes nothing here.
        if ((r = States.PrevRow(r - 1, kConstructScan)) >= 0) i = Count(r) - 1;
    }
    return {};
}

// Inside a block comment: under the text of the row above, one further in under the "/*".
int CIndenter::IndentComment() {
    int r = Row - 1;
    while (r >= 0 && B.IsBlankLine(r))
        r--;
    if (r < 0) return 0;
    int e = Width(r);
    const int above = B.RealLine(Row - 1)->EndState;
    if ((above == hsc::Comment || above == hsc::PreprocComment) && TextAtColumn(B, Row - 1, e, "/*", 0, 0))
        e += P[9];
    return e;
}

int CIndenter::IndentScanBack() {
    if (StartsWith("case", true) || StartsWith("default", true) ||
        IsAccessLabel(B, Row, FirstNonBlank(B, Row))) {
        const int add = StartsWith("case", true) || StartsWith("default", true) ? P[3] : P[5];
        Opener o = IndentFindOpener(-1, Row - 1, hsc::Code, "{", "}", false, false);
        return o.Indent < 0 ? -1 : o.Indent + add;
    }
    if (StartsWith("else", true))
        return IndentFindOpener(-1, Row - 1, hsc::Keyword, "if", "else", true, false).Indent;
    if (StartsWith("}", false)) return IndentFindOpener(-1, Row - 1, hsc::Code, "{", "}", false, true).Indent;
    if (StartsWith(")", false) || StartsWith("]", false)) {
        const bool paren = StartsWith(")", false);
        Opener o =
            IndentFindOpener(-1, Row - 1, hsc::Code, paren ? "(" : "[", paren ? ")" : "]", false, false);
        if (o.Indent < 0) return -1;
        return P[2] < 0 ? o.Col : o.Indent + P[2];
    }

    const bool rowBrace = StartsWith("{", false);
    IPos t{Row, 0}; // the last token before the row
    if (!IndentSkipToToken(Row, t, kBackward)) return 0;
    const Construct k = IndentPrevConstruct(Row, -1, 0xCFF);
    const int kRow = k.Pos.Row;
    // The continuation offset: the row carries on a statement begun above.
    const int cont = rowBrace ? 0 : P[12];
    // The statement start directly follows T when nothing but the row lies between.
    auto followsT = [&](IPos statement) { return statement == TokenAfter(t); };
    switch (k.Kind) {
    case 0: return rowBrace ? P[1] : P[12];
    case '(':
    case '[': return P[2] < 0 ? ColumnAfterBracket(k.Pos) : Width(kRow) + P[2];
    case ',': return Width(kRow);
    case 'c': return Width(kRow) + cont;
    case 'i':
    case 'e':
    case 'f':
    case 's':
    case 'w': {
        const int n = k.Kind == 'i' ? 2 : k.Kind == 'f' ? 3 : k.Kind == 'e' ? 4 : k.Kind == 'w' ? 5 : 6;
        IPos body{kRow, k.Pos.Ofs + n};
        IndentSkipToToken(Row, body, k.Kind == 'e' ? 0 : kSkipBrackets);
        IPos head = body.Row < Row ? body : IPos{Row, 0};
        const bool hasHead = IndentSkipToToken(Row, head, kBackward);
        const int base = Width(kRow) + (rowBrace ? P[1] : P[0]);
        return base + (hasHead && !(head == t) && kRow != t.Row ? cont : 0);
    }
    case '{': {
        IPos owner = k.Pos;
        if (!IndentSkipToToken(Row, owner, kBackward | kSkipBrackets | kBalancedRowEnd)) return -1;
        const int m = Width(owner.Row) + (Width(kRow) > P[10] ? P[0] : P[11]);
        if (rowBrace) return m - P[1];
        return m + (t.Row != kRow ? P[12] : 0);
    }
    case ':': {
        const Construct k2 = IndentPrevConstruct(kRow, k.Pos.Ofs, 0x160A);
        if (!k2.Kind) return t.Row != kRow ? cont : 0;
        IPos statement = TokenAfter(k.Pos);
        int base;
        switch (k2.Kind) {
        case ':':
        case ';':
        case '{':
            statement = TokenAfter(k2.Pos);
            base = Width(statement.Row);
            if (IsLabelRow(B, statement.Row, true))
                base -= P[7];
            else if (t == k.Pos && statement.Row == t.Row && kRow == t.Row)
                base += P[12];
            base = BraceRule(base, rowBrace, statement);
            break;
        case 'c': base = Width(k2.Pos.Row) + P[4]; break;
        case 'l': base = Width(k2.Pos.Row) + P[1]; break;
        case 'p': base = Width(k2.Pos.Row) + P[6]; break;
        default: base = Width(k2.Pos.Row); break;
        }
        return base + (kRow != t.Row && !followsT(statement) ? cont : 0);
    }
    case ';':
    case '}': {
        // From a "}" the scan starts on it, so that its block is skipped.
        const Construct k2 = IndentPrevConstruct(kRow, k.Pos.Ofs + (k.Kind == '}' ? 1 : 0), 0x00A);
        switch (k2.Kind) {
        case 0:
            if (rowBrace) return P[1];
            return kRow != t.Row ? P[12] : 0;
        case '(': return ColumnAfterBracket(k2.Pos);
        case ',':
        case ':':
        case ';':
        case '{': {
            const IPos statement = TokenAfter(k2.Pos);
            const int base = BraceRule(Width(statement.Row), rowBrace, statement);
            return base + (kRow != t.Row && !followsT(statement) ? cont : 0);
        }
        default: return Width(k2.Pos.Row);
        }
    }
    default: return 0;
    }
}

int CIndenter::Indent(int &e) {
    const unsigned char *states = States.Of(Row);
    if (!states) return 0;
    const int above = B.RealLine(Row - 1)->EndState;
    const int first = states[0];
    if (above == hsc::Comment || above == hsc::PreprocComment)
        e = IndentComment();
    else if (above == hsc::Preproc || (above >= hsc::PreprocChar && above <= hsc::IncludeName))
        e = P[0];
    else if (first >= hsc::Preproc && first <= hsc::IncludeName)
        e = StartsWith("#", false) ? 0 : P[0];
    else if ((e = IndentScanBack()) >= 0) // a search that found nothing stays at indentation 0
        e += RowOffset(first);
    return 1;
}

// What the row's own start adds: a comment P8, a goto label P7.
int CIndenter::RowOffset(int first) {
    if ((first == hsc::Comment || first == hsc::LineComment || first == hsc::PreprocComment) &&
        (StartsWith("/*", false) || StartsWith("//", false)))
        return P[8];
    if (IsLabelRow(B, Row, true) && !StartsWith("case", true) && !StartsWith("default", true) &&
        !IsAccessLabel(B, Row, FirstNonBlank(B, Row)))
        return P[7];
    return 0;
}

} // namespace

int IndentC(EBuffer &b, int row, int type) {
    const int w0 = b.LineIndentWidth(row);
    int e = 0;
    if (row > 0) {
        if (w0 > 0 && !b.ReplaceIndent(row, 0, nullptr)) return 0;
        if (!CIndenter(b, row).Indent(e)) return 0;
    }
    return FinishIndent(b, row, e, w0, type);
}

int EBuffer::SetCIndentStyle(MacroCursor &cursor, EView *view) {
    for (int &p : CIndentParams)
        if (!NextNumberArgument(cursor, view, &p)) return 0;
    return 1;
}
