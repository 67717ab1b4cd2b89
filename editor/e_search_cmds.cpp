// The search commands of a buffer with their prompts, and the position report.
#include <cstring>

#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"
#include "views/gx_view.h"

namespace {

constexpr int kFindHistory = 2;

// A text for a search: the one given, else the macro's next string argument, else the answer to
// the prompt. 0 when the prompt is cancelled or nobody can be asked.
int TakeText(EBuffer &b, MacroCursor &cursor, const char *given, const char *prompt, char (&text)[512]) {
    // A given text wins over macro arguments and the prompt, and is cut to 511 characters.
    if (given) {
        SetSearchText(text, given);
        return 1;
    }
    if (NextStringArgument(cursor, b.View, text, int(sizeof text))) return 1;
    GxView *pane = b.Pane();
    // The prompt starts from an empty field; with no pane, or any answer other than 1 from
    // PromptString, the result is 0.
    text[0] = 0;
    return pane && pane->PromptString(prompt, int(sizeof text), text, kFindHistory) == 1;
}

uint32_t CaseBit(const EBuffer &b) {
    // The MatchCase setting is read when each command runs: 0 there adds FindOpt_IgnoreCase, any
    // other value leaves case significant.
    return b.Settings.Num[bf::MatchCase] == 0 ? uint32_t(FindOpt_IgnoreCase) : 0u;
}

} // namespace

int EBuffer::SearchPrompt(MacroCursor &cursor, const char *text, uint32_t options) {
    char find[512];
    // An empty find text returns 0 before LastSearch is touched, so the previous search stays
    // repeatable.
    if (!TakeText(*this, cursor, text, "Find", find) || find[0] == 0) return 0;
    // Ok stays 0 while Find and Options are rewritten, and becomes 1 only once both are in place.
    LastSearch.Ok = 0;
    SetSearchText(LastSearch.Find, find);
    LastSearch.Options = options | CaseBit(*this);
    LastSearch.Ok = 1;
    return RunFind(&LastSearch);
}

int EBuffer::SearchRepeat(MacroCursor &, int backward) {
    if (!LastSearch.Ok) return 0;
    // A repeat keeps the stored text and other options but always passes over the match at the
    // cursor first.
    LastSearch.Options |= FindOpt_SkipCurrent;
    // Starting from the edge again would find the same match every time.
    LastSearch.Options &= ~uint32_t(FindOpt_FromEdge);
    if (backward)
        LastSearch.Options |= FindOpt_Backward;
    else
        LastSearch.Options &= ~uint32_t(FindOpt_Backward);
    return RunFind(&LastSearch);
}

int EBuffer::ReplacePrompt(MacroCursor &cursor, const char *find, const char *replace, uint32_t options) {
    char findText[512];
    char replaceText[512];
    if (!TakeText(*this, cursor, find, "Find", findText) || findText[0] == 0) return 0;
    // The replacement may be empty (deleting each match), unlike the find text; macro arguments
    // are taken find first, then replace.
    if (!TakeText(*this, cursor, replace, "Replace", replaceText)) return 0;
    LastSearch.Ok = 0;
    SetSearchText(LastSearch.Find, findText);
    SetSearchText(LastSearch.Replace, replaceText);
    // Every replace command also sets FindOpt_AllMatches.
    LastSearch.Options = options | CaseBit(*this) | FindOpt_Replace | FindOpt_AllMatches;
    LastSearch.Ok = 1;
    return RunFind(&LastSearch);
}

int EBuffer::Search(MacroCursor &cursor) {
    return SearchPrompt(cursor, nullptr, 0);
}

int EBuffer::SearchB(MacroCursor &cursor) {
    return SearchPrompt(cursor, nullptr, FindOpt_Backward);
}

int EBuffer::SearchRx(MacroCursor &cursor) {
    return SearchPrompt(cursor, nullptr, FindOpt_Regexp);
}

int EBuffer::SearchAgain(MacroCursor &cursor) {
    return SearchRepeat(cursor, 0);
}

int EBuffer::SearchAgainB(MacroCursor &cursor) {
    return SearchRepeat(cursor, 1);
}

int EBuffer::SearchReplace(MacroCursor &cursor) {
    return ReplacePrompt(cursor, nullptr, nullptr, 0);
}

int EBuffer::SearchReplaceB(MacroCursor &cursor) {
    return ReplacePrompt(cursor, nullptr, nullptr, FindOpt_Backward);
}

int EBuffer::SearchReplaceRx(MacroCursor &cursor) {
    return ReplacePrompt(cursor, nullptr, nullptr, FindOpt_Regexp);
}

int EBuffer::ShowPosition() {
    // Without a view there is nowhere to show the report, so it returns 0.
    if (!View) return 0;
    const int row = VisToReal(Cursor.Row);
    const ETextLine *line = RealLine(row);
    // The Top entry just below UndoPtr; -1 when UndoPtr is 0.
    const int below = US.UndoPtr > 0 ? US.Top[US.UndoPtr - 1] : -1;
    // Rows, columns and offsets are shown from 1, each over its total.
    Msg(1, "L%d/%d G%d/%d/%d A%d/%d C%d/%d P%d/%d U%d/%d/%d H%d/%d/%d", Cursor.Row + 1, VCount, RGap, RCount,
        RAllocated, row + 1, RCount, Cursor.Col + 1, LineWidth(row), ColumnToOffset(line, Cursor.Col) + 1,
        line->Count, US.UndoPtr, US.Num, below, StartHilit, RedrawFirst, RedrawLast);
    return 1;
}
