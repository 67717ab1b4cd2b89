// The search engine of a buffer: plain and expression find, in the whole buffer or the marked
// block, and the run that finds, replaces, joins or deletes match after match.
#include "editor/e_search.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/e_buffer.h"
#include "editor/e_regex.h"
#include "editor/e_regex_char.h"
#include "editor/e_search_plain.h"
#include "views/gx_view.h"

SearchReplaceRecord LastSearch;

void SetSearchText(char (&field)[512], const char *text) {
    std::size_t n = text ? strnlen(text, sizeof field - 1) : 0;
    std::memcpy(field, text ? text : "", n);
    field[n] = 0;
}

int ApplySearchOptionLetter(int isReplace, char letter, uint32_t *options) {
    switch (letter) {
    case 'r': *options |= FindOpt_Backward; return 1;
    case 'x': *options |= FindOpt_Regexp; return 1;
    case 'i': *options |= FindOpt_IgnoreCase; return 1;
    case 'g': *options |= FindOpt_FromEdge; return 1;
    case 'b': *options |= FindOpt_InBlock; return 1;
    case 'c': *options &= ~uint32_t(FindOpt_SkipCurrent); return 1;
    case 'a': *options |= FindOpt_AllMatches; return 1;
    case 'j': *options |= FindOpt_JoinLine; return 1;
    case 'd': *options |= FindOpt_DeleteLine; return 1;
    case '<': *options |= FindOpt_WordStart; return 1;
    case '>': *options |= FindOpt_WordEnd; return 1;
    case 'w': *options |= FindOpt_WordStart | FindOpt_WordEnd; return 1;
    case 'n':
        if (!isReplace) return 0;
        *options |= FindOpt_NoPrompt;
        return 1;
    default: return 0;
    }
}

int ParseSearchOptions(int isReplace, const char *letters, uint32_t *options, char *unknown) {
    *options = FindOpt_SkipCurrent;
    for (const char *p = letters ? letters : ""; *p; p++) {
        if (!ApplySearchOptionLetter(isReplace, *p, options)) {
            if (unknown) *unknown = *p;
            return 0;
        }
    }
    return 1;
}

namespace {

// The rows a search visits and the part [g, f) of each row that it searches, as character offsets
// clamped to the line.
struct SearchArea {
    const EBuffer &B;
    bool InBlock;
    int First = 0;
    int Last = 0; // inclusive

    SearchArea(const EBuffer &b, bool inBlock) : B(b), InBlock(inBlock) {
        Last = b.RCount - 1;
        if (!inBlock) return;
        First = b.BB.Row;
        // Line and column blocks end before BE.Row; a stream block ending in column 0 does too.
        Last = b.BlockMode == 1 && b.BE.Col > 0 ? b.BE.Row : b.BE.Row - 1;
    }

    int Offset(const ETextLine *line, int col) const {
        return std::min(B.ColumnToOffset(line, col), line->Count);
    }

    void Range(int row, int &g, int &f) const {
        const ETextLine *line = B.RealLine(row);
        g = 0;
        f = line->Count;
        if (!InBlock) return;
        if (B.BlockMode == 2) {
            g = Offset(line, B.BB.Col);
            f = Offset(line, B.BE.Col);
        } else if (B.BlockMode == 1) {
            if (row == B.BB.Row) g = Offset(line, B.BB.Col);
            if (row == B.BE.Row) f = Offset(line, B.BE.Col);
        }
    }
};

// A move of a search inside the block must not unmark the block it searches.
class KeepBlockWhile {
  public:
    KeepBlockWhile(EBuffer &b, bool on) : B(b), Saved(b.Settings.Num[bf::KeepBlockOnMove]) {
        if (on) B.Settings.Num[bf::KeepBlockOnMove] = 1;
    }
    ~KeepBlockWhile() { B.Settings.Num[bf::KeepBlockOnMove] = Saved; }
    KeepBlockWhile(const KeepBlockWhile &) = delete;
    KeepBlockWhile &operator=(const KeepBlockWhile &) = delete;

  private:
    EBuffer &B;
    int Saved;
};

} // namespace

int ShownReach(const EBuffer &b) {
    const int tabSize = b.Settings.Num[bf::ExpandTabs] ? b.TabSize() : 1;
    return kMaxPosition / tabSize + (kMaxPosition % tabSize != 0);
}

int ShownEnd(const EBuffer &b, const ETextLine *line) {
    // A line too short to reach the largest column is not walked.
    if (line->Count < ShownReach(b)) return line->Count;
    return std::min(b.ColumnToOffset(line, kMaxPosition), line->Count);
}

// The found text becomes the match at offsets [from, to) of row; the cursor follows unless the
// options keep it.
int EBuffer::MarkFound(int row, int from, int to, uint32_t options) {
    const ETextLine *line = RealLine(row);
    FoundRow = row;
    FoundCol = ScreenColumn(line, from);
    FoundLength = to - from;
    FoundWidth = ScreenColumn(line, to) - FoundCol;
    if (!(options & FindOpt_KeepCursor)) {
        KeepBlockWhile keep(*this, options & FindOpt_InBlock);
        if (options & FindOpt_Center)
            CenterAtReal(FoundCol, row, 0);
        else
            MoveToReal(FoundCol, row, 0);
    }
    InvalidateRows(row, row);
    return 1;
}

void EBuffer::DropFound() {
    if (FoundRow != -1) InvalidateRows(FoundRow, FoundRow);
    FoundRow = FoundCol = -1;
}

int EBuffer::FindText(const char *text, int length, uint32_t options) {
    // Before any match there is no found text to start from; the cursor serves instead.
    EPos start{VisToReal(Cursor.Row), Cursor.Col};
    if ((options & FindOpt_KeepCursor) && FoundRow >= 0 && FoundRow < RCount && FoundCol >= 0)
        start = EPos{FoundRow, FoundCol};
    int skip = options & FindOpt_SkipCurrent ? std::max(FoundLength, 1) : 0;
    return FindTextFrom(text, length, options, start, skip);
}

int EBuffer::FindTextFrom(const char *text, int n, uint32_t options, EPos start, int skip) {
    if ((options & FindOpt_Regexp) || n < 1 || !text) return 0;
    const bool inBlock = options & FindOpt_InBlock;
    if (inBlock && !CheckBlock()) return 0;
    const bool backward = options & FindOpt_Backward;
    DropFound();
    if (RCount < 1) return 0;
    int r = std::clamp(start.Row, 0, RCount - 1);
    int d = ColumnToOffset(RealLine(r), std::max(start.Col, 0));
    if (skip > 0) {
        if (!backward) {
            d += skip;
            if (d >= RealLine(r)->Count) {
                if (r == RCount - 1) return 0;
                r++;
                d = 0;
            }
        } else {
            d -= skip;
            if (d < 0) {
                if (r == 0) return 0;
                r--;
                d = RealLine(r)->Count;
            }
        }
    }
    FoundWidth = FoundLength = 0;
    const SearchArea area(*this, inBlock);
    const PlainPattern pattern{text,
                               n,
                               (options & FindOpt_IgnoreCase) != 0,
                               (options & FindOpt_WordStart) != 0,
                               (options & FindOpt_WordEnd) != 0,
                               Settings.WordChars};
    // The last offset at which a match may start on a row that ends at f: none reaches the largest
    // column, which only lines of reach characters can.
    const int reach = ShownReach(*this);
    auto lastStart = [&](const ETextLine *line, int f) {
        return line->Count < reach ? f - n : std::min(f - n, ShownEnd(*this, line) - 1);
    };
    if (!backward) {
        if (r < area.First) {
            r = area.First;
            d = 0;
        }
        for (; r <= area.Last; r++, d = 0) {
            int g, f;
            area.Range(r, g, f);
            const ETextLine *line = RealLine(r);
            const int at = pattern.Scan(line->Chars.get(), std::max(d, g), g, lastStart(line, f), f, 1);
            if (at >= 0) return MarkFound(r, at, at + n, options);
        }
    } else {
        if (r > area.Last) {
            r = area.Last;
            d = INT_MAX;
        }
        for (; r >= area.First; r--, d = INT_MAX) {
            int g, f;
            area.Range(r, g, f);
            const ETextLine *line = RealLine(r);
            const int last = lastStart(line, f);
            const int at = pattern.Scan(line->Chars.get(), std::min(d, last), g, last, f, -1);
            if (at >= 0) return MarkFound(r, at, at + n, options);
        }
    }
    return 0;
}

int EBuffer::FindRegex(const RegexNode *pattern, uint32_t options) {
    int skip = options & FindOpt_SkipCurrent ? std::max(FoundLength, 1) : 0;
    return std::max(FindRegexFrom(pattern, options, EPos{VisToReal(Cursor.Row), Cursor.Col}, skip), 0);
}

int EBuffer::FindRegexFrom(const RegexNode *pattern, uint32_t options, EPos start, int skip) {
    if (!(options & FindOpt_Regexp)) return 0;
    if (options & FindOpt_Backward) {
        if (GxView *pane = Pane())
            pane->PromptChoice(4, "FindRx", 1, "O&K", "Reverse regexp search not supported.");
        return 0;
    }
    if (!pattern) return 0;
    const bool inBlock = options & FindOpt_InBlock;
    if (inBlock && !CheckBlock()) return 0;
    DropFound();
    if (RCount < 1) return 0;
    const SearchArea area(*this, inBlock);
    int r = std::clamp(start.Row, 0, RCount - 1);
    int d = ColumnToOffset(RealLine(r), std::max(start.Col, 0));
    if (skip > 0) {
        d += skip;
        // In a column block the row ends at the block's right edge.
        int end = RealLine(r)->Count;
        if (inBlock && BlockMode == 2) {
            int g;
            area.Range(r, g, end);
        }
        if (d >= end) {
            if (r == RCount - 1) return 0;
            r++;
            d = 0;
        }
    }
    FoundWidth = FoundLength = 0;
    if (r < area.First) {
        r = area.First;
        d = 0;
    }
    const int regexOptions = options & FindOpt_IgnoreCase ? 0 : RegexOption_MatchCase;
    for (; r <= area.Last; r++, d = 0) {
        int g, f;
        area.Range(r, g, f);
        d = std::max(d, g);
        if (f < g || d > f) continue;
        const char *s = RealLine(r)->Chars.get();
        RegexMatch match;
        const int found = RegexExecChecked(pattern, s + g, f - g, s + d, &match, regexOptions);
        if (found == RegexExec_TooComplex) {
            // Going on with the next line could report a later match and pass over one on this line.
            if (GxView *pane = Pane())
                pane->PromptChoice(4, "Find", 1, "O&K", "Pattern too complex for line %d.", r + 1);
            return -1;
        }
        if (!found) continue;
        // The leftmost match lies where no column can show it: none on this row can be reached.
        const int shown = ShownEnd(*this, RealLine(r));
        if (shown < RealLine(r)->Count && g + match.Open[0] >= shown) continue;
        for (int i = 0; i <= RegexMaxGroups; i++) {
            if (match.Open[i] != -1) match.Open[i] += g;
            if (match.Close[i] != -1) match.Close[i] += g;
        }
        LastMatch = match;
        return MarkFound(r, match.Open[0], match.Close[0], options);
    }
    return 0;
}
