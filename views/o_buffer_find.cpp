// The find and replace commands that fill the last search from the macro, a dialog or prompts,
// and the commands that repeat it.
#include <cstdio>
#include <cstring>

#include "config/c_globals.h"
#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/o_buffer_prompt.h"

namespace {

constexpr const char *kFindOptionsPrompt = "Options (All/Block/Cur/Delln/Glob/Igncase/Joinln/Rev/Word/regX)";
constexpr const char *kReplaceOptionsPrompt =
    "Options (All/Block/Cur/Delln/Glob/Igncase/Joinln/Rev/Noask/Word/regX)";

// The option letters a mode gives its finds or replaces; empty when it gives none.
const char *DefaultOptions(const EBuffer &b, int setting) {
    const char *letters = b.Settings.Text(setting);
    return letters ? letters : "";
}

template <std::size_t N> void CopyText(char (&buf)[N], const char *text) {
    std::snprintf(buf, N, "%s", text);
}

// The record as a dialog starts from: nothing to repeat, no texts, the mode's options.
void StartDialogSearch(int isReplace, const char *letters) {
    LastSearch = SearchReplaceRecord{};
    if (!ParseSearchOptions(isReplace, letters, &LastSearch.Options)) LastSearch.Options = 0;
}

// A search or replace request once the record is complete; 0 when it is not.
int RunLastSearch(EBuffer &b) {
    if (!LastSearch.Ok) return 0;
    LastSearch.Options |= FindOpt_Center;
    return b.RunFind(&LastSearch);
}

// A letter no option has is named, on the message line and in a box, so that a search that does
// nothing says why.
void UnknownOption(EBuffer &b, int isReplace, char letter) {
    char text[64];
    if (letter == 'n')
        std::snprintf(text, sizeof text, "Option \"n\" serves only replacing.");
    else
        std::snprintf(text, sizeof text, "Unknown %s option \"%c\".", isReplace ? "replace" : "find", letter);
    if (b.View) b.View->ShowMessage(text);
    if (GxView *pane = b.Pane()) pane->PromptChoice(4, isReplace ? "Replace" : "Find", 1, "O&K", "%s", text);
}

// Fills the record from the texts and letters, then runs it; bad letters leave nothing to repeat.
int FillAndRun(EBuffer &b, const char *find, const char *replace, const char *letters, int isReplace) {
    LastSearch.Ok = 0;
    SetSearchText(LastSearch.Find, find);
    SetSearchText(LastSearch.Replace, replace);
    uint32_t options = 0;
    char unknown = 0;
    if (!ParseSearchOptions(isReplace, letters, &options, &unknown)) {
        UnknownOption(b, isReplace, unknown);
        return 0;
    }
    LastSearch.Options = options | (isReplace ? uint32_t(FindOpt_Replace) : 0u);
    LastSearch.Ok = 1;
    return RunLastSearch(b);
}

bool DialogOffered(int capability) {
    return (FrontEndCaps & capability) && UseDialogs;
}

// The repeat commands change the stored request so that it goes on from the match it found.
void ContinueLastSearch(uint32_t alsoCleared) {
    LastSearch.Options |= FindOpt_SkipCurrent;
    LastSearch.Options &= ~(uint32_t(FindOpt_FromEdge) | alsoCleared);
}

} // namespace

int EBuffer::Find(MacroCursor &cursor, EView *view) {
    char find[512] = "";
    char letters[32] = "";
    const char *defaults = DefaultOptions(*this, bf::FindDefaultOptions);
    if (NextStringArgument(cursor, view, find, int(sizeof find))) {
        if (!NextStringArgument(cursor, view, letters, int(sizeof letters))) CopyText(letters, defaults);
        return FillAndRun(*this, find, "", letters, 0);
    }
    GxView *pane = PromptPane(view);
    if (!pane) return 0;
    if (DialogOffered(kCapFind)) {
        StartDialogSearch(0, defaults);
        if (!DialogFind(pane, &LastSearch)) return 0;
        return RunLastSearch(*this);
    }
    if (pane->PromptString("Find", int(sizeof find), find, hist::Search) != 1) return 0;
    CopyText(letters, defaults);
    if (pane->PromptString(kFindOptionsPrompt, int(sizeof letters), letters, hist::SearchOptions) != 1)
        return 0;
    return FillAndRun(*this, find, "", letters, 0);
}

int EBuffer::FindReplace(MacroCursor &cursor, EView *view) {
    char find[512] = "";
    char replace[512] = "";
    char letters[32] = "";
    const char *defaults = DefaultOptions(*this, bf::ReplaceDefaultOptions);
    if (NextStringArgument(cursor, view, find, int(sizeof find))) {
        // A macro that names what to find names the rest too: it never prompts half way.
        if (!NextStringArgument(cursor, view, replace, int(sizeof replace)) ||
            !NextStringArgument(cursor, view, letters, int(sizeof letters)))
            return 0;
        return FillAndRun(*this, find, replace, letters, 1);
    }
    GxView *pane = PromptPane(view);
    if (!pane) return 0;
    if (DialogOffered(kCapFindReplace)) {
        StartDialogSearch(1, defaults);
        if (!DialogFindReplace(pane, &LastSearch)) return 0;
        LastSearch.Options |= FindOpt_Replace;
        return RunLastSearch(*this);
    }
    if (pane->PromptString("Find", int(sizeof find), find, hist::Search) != 1) return 0;
    if (pane->PromptString("Replace", int(sizeof replace), replace, hist::Search) != 1) return 0;
    CopyText(letters, defaults);
    if (pane->PromptString(kReplaceOptionsPrompt, int(sizeof letters), letters, hist::SearchOptions) != 1)
        return 0;
    return FillAndRun(*this, find, replace, letters, 1);
}

int EBuffer::FindRepeat(MacroCursor &cursor, EView *view) {
    if (!LastSearch.Ok) return Find(cursor, view);
    ContinueLastSearch(0);
    return RunFind(&LastSearch);
}

int EBuffer::FindRepeatOnce(MacroCursor &cursor, EView *view) {
    if (!LastSearch.Ok) return Find(cursor, view);
    ContinueLastSearch(FindOpt_AllMatches);
    return RunFind(&LastSearch);
}

int EBuffer::FindRepeatReverse(MacroCursor &cursor, EView *view) {
    if (!LastSearch.Ok) return Find(cursor, view);
    ContinueLastSearch(0);
    // Only this search goes the other way; later repeats keep the stored direction.
    LastSearch.Options ^= FindOpt_Backward;
    int found = RunFind(&LastSearch);
    LastSearch.Options ^= FindOpt_Backward;
    return found;
}
