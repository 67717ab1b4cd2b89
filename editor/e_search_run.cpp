// One find, replace, join or delete run over the matches of a search request.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/e_buffer.h"
#include "editor/e_regex.h"
#include "editor/e_replace.h"
#include "editor/e_search.h"
#include "editor/e_search_plain.h"
#include "views/gx_view.h"

namespace {

// The buttons of the question asked at each match.
enum : int { kYes = 0, kAll = 1, kOnce = 2, kSkip = 3, kCancel = 4 };

// Shows the found text, then asks; nobody to ask counts as Cancel.
template <class... Args> int AskAboutMatch(EBuffer &b, const char *title, const char *format, Args... args) {
    b.InvalidateRows(b.FoundRow, b.FoundRow);
    b.UpdateViews();
    GxView *pane = b.Pane();
    if (!pane) return kCancel;
    return pane->PromptChoice(0, title, 5, "&Yes", "&All", "&Once", "&Skip", "&Cancel", format, args...);
}

int SearchError(EBuffer &b) {
    if (GxView *pane = b.Pane()) pane->PromptChoice(4, "Find", 1, "O&K", "Error in search/replace.");
    return 0;
}

// Replaces the found text: 1 done, -1 when the template does not expand for this match (the match
// stays as it is), 0 when an edit failed. A forward run resumes after the inserted text, so the found
// text becomes that text.
int ReplaceFound(EBuffer &b, const RegexNode *pattern, const char *replace, bool forward) {
    std::string expanded;
    std::string_view text(replace);
    if (pattern) {
        const ETextLine *line = b.RealLine(b.FoundRow);
        if (RegexBuildReplacement(text, line->Chars.get(), line->Count, b.LastMatch, expanded) != 0)
            return -1;
        text = expanded;
    }
    if (!b.DeleteText(b.FoundRow, b.FoundCol, b.FoundWidth, 1)) return 0;
    if (!text.empty() && !b.InsertText(b.FoundRow, b.FoundCol, int(text.size()), text.data(), 1)) return 0;
    if (forward) {
        const ETextLine *line = b.RealLine(b.FoundRow);
        b.FoundLength = int(text.size());
        b.FoundWidth = b.ScreenColumn(line, b.ColumnToOffset(line, b.FoundCol) + b.FoundLength) - b.FoundCol;
    }
    return 1;
}

// Moves the cursor to where a search from the edge begins.
int MoveToEdge(EBuffer &b, uint32_t options) {
    const bool backward = options & FindOpt_Backward;
    if (options & FindOpt_InBlock) {
        const EPos at = backward ? b.BE : b.BB;
        return b.MoveToReal(at.Col, at.Row, 0);
    }
    if (b.RCount < 1) return 0;
    if (!backward) return b.MoveToReal(0, 0, 0);
    return b.MoveToReal(b.LineWidth(b.RCount - 1), b.RCount - 1, 0);
}

} // namespace

int EBuffer::RunFind(SearchReplaceRecord *record) {
    SearchReplaceRecord &r = *record;
    // A dialog or a caller may have filled a field to the brim.
    r.Find[sizeof r.Find - 1] = 0;
    r.Replace[sizeof r.Replace - 1] = 0;
    const int n = int(std::strlen(r.Find));
    uint32_t options = r.Options;
    r.MatchCount = -1;
    if (n == 0) return 0;
    if ((options & FindOpt_InBlock) && !CheckBlock()) return 0;
    RegexPtr pattern;
    if (options & FindOpt_Regexp) {
        pattern.reset(RegexCompile(std::string_view(r.Find, std::size_t(n))));
        if (!pattern) {
            if (GxView *pane = Pane()) pane->PromptChoice(4, "Find", 1, "O&K", "Invalid regular expression.");
            return 0;
        }
    }
    const bool backward = options & FindOpt_Backward;
    int skip = options & FindOpt_SkipCurrent ? std::max(FoundLength, 1) : 0;
    if (options & FindOpt_FromEdge) {
        if (!MoveToEdge(*this, options)) return SearchError(*this);
        // Nothing was found at the edge yet, so a match right there counts.
        skip = 0;
    }
    EPos start{VisToReal(Cursor.Row), Cursor.Col};
    r.MatchCount = 0;
    for (;;) {
        const int found = pattern ? FindRegexFrom(pattern.get(), options, start, skip)
                                  : FindTextFrom(r.Find, n, options, start, skip);
        if (found < 0) return 0; // said so already; no count or "not found" would be true
        if (!found) break;
        r.MatchCount++;
        int matchLength = FoundLength;
        int replaced = 0;
        if (options & FindOpt_Replace) {
            int answer = options & FindOpt_NoPrompt
                             ? kYes
                             : AskAboutMatch(*this, "Replace", "Replace with %s?", r.Replace);
            if (answer == kAll) {
                options |= FindOpt_NoPrompt;
                answer = kYes;
            }
            if (answer == kYes || answer == kOnce) {
                // Without questions, the rest of a row's matches go at once.
                const uint32_t alone =
                    FindOpt_JoinLine | FindOpt_DeleteLine | FindOpt_InBlock | FindOpt_KeepCursor;
                // Text at the largest column has no column of its own that could say where it
                // lies: a match that reaches it stays as it is.
                const ETextLine *line = RealLine(FoundRow);
                if (ColumnToOffset(line, FoundCol) + FoundLength > ShownEnd(*this, line))
                    replaced = -1;
                else if (!backward && answer == kYes && (options & FindOpt_NoPrompt) &&
                         (options & FindOpt_AllMatches) && !(options & alone))
                    replaced = ReplaceRestOfRow(pattern.get(), std::string_view(r.Find, std::size_t(n)),
                                                r.Replace, options, &r.MatchCount, &matchLength);
                else
                    replaced = ReplaceFound(*this, pattern.get(), r.Replace, !backward);
                if (replaced == 0) return SearchError(*this);
                if (answer == kOnce) break;
            } else if (answer != kSkip) {
                break;
            }
        }
        if (options & FindOpt_JoinLine) {
            int answer =
                options & FindOpt_NoPrompt
                    ? kYes
                    : AskAboutMatch(*this, "Join Line", "Join lines %d and %d?", FoundRow + 1, FoundRow + 2);
            if (answer == kAll) {
                options |= FindOpt_NoPrompt;
                answer = kYes;
            }
            if (answer == kYes || answer == kOnce) {
                if (!JoinLine(FoundRow, FoundCol)) return SearchError(*this);
                if (answer == kOnce) break;
            } else if (answer != kSkip) {
                break;
            }
        }
        if (options & FindOpt_DeleteLine) {
            int answer = options & FindOpt_NoPrompt
                             ? kYes
                             : AskAboutMatch(*this, "Delete Line", "Delete line %d?", FoundRow + 1);
            if (answer == kAll) {
                options |= FindOpt_NoPrompt;
                answer = kYes;
            }
            if (answer == kYes || answer == kOnce) {
                const int row = FoundRow;
                const bool last = row == RCount - 1;
                if (!(last ? DeleteText(row, 0, -1, 1) : DeleteLine(row, 1))) return SearchError(*this);
                if (answer == kOnce || !(options & FindOpt_AllMatches)) break;
                // The lines next to the deleted one were not searched yet: the search goes on
                // with the whole of them.
                if (backward ? row == 0 : last) break;
                start = backward ? EPos{row - 1, LineWidth(row - 1)} : EPos{row, 0};
                skip = 0;
                continue;
            } else if (answer != kSkip) {
                break;
            }
        }
        if (!(options & FindOpt_AllMatches)) break;
        options |= FindOpt_SkipCurrent;
        start = EPos{FoundRow, FoundCol};
        // After a replacement the search resumes right after the inserted text, which may be
        // empty; an empty match must still move on, or it would be found again and again.
        skip =
            replaced == 1 && !backward ? FoundLength + (matchLength == 0 ? 1 : 0) : std::max(FoundLength, 1);
    }
    if (options & FindOpt_AllMatches) {
        Msg(1, "%d match(es) found.", r.MatchCount);
        return 1;
    }
    if (r.MatchCount == 0) {
        Msg(1, "[%s] not found", r.Find);
        return 0;
    }
    return 1;
}
