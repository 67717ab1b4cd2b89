#include "config/c_mode.h"

#include <climits>
#include <forward_list>

#include "config/c_bind.h"
#include "highlight/c_hilit.h"

EMode *Modes = nullptr;

namespace {

// Configuration texts set on modes: never freed, since modes and buffers share them by pointer.
// A forward list never moves its elements, so the pointers stay good.
const char *KeepText(const char *text) {
    static std::forward_list<std::string> texts;
    texts.emplace_front(text);
    return texts.front().c_str();
}

// A new text and its compiled pattern; an empty text means no expression. 0, or -1 when the
// pattern does not compile (the old expression stays).
int SetMatch(std::string &text, RegexPtr &compiled, const char *newText) {
    RegexPtr pattern(newText[0] ? RegexCompile(newText) : nullptr);
    if (newText[0] && !pattern) return -1;
    text = newText;
    compiled = std::move(pattern);
    return 0;
}

} // namespace

EMode::EMode(EMode *parent, EEventMap *eventMap, const char *name)
    : Name(name ? name : ""), Flags(DefaultModeFlags()), fEventMap(eventMap), fParent(parent) {
    if (parent) {
        Flags = parent->Flags;
        fColorize = parent->fColorize;
        MatchName = parent->MatchName;
        MatchLine = parent->MatchLine;
        // Each mode owns its patterns, so the child compiles the parent's texts for itself.
        if (!MatchName.empty()) MatchNameRx.reset(RegexCompile(MatchName));
        if (!MatchLine.empty()) MatchLineRx.reset(RegexCompile(MatchLine));
    }
}

EEventMap *EMode::GetEventMap() const {
    for (const EMode *m = this; m; m = m->fParent)
        if (m->fEventMap) return m->fEventMap;
    return nullptr;
}

EMode *LookupMode(const char *name) {
    if (!name) return nullptr;
    for (EMode *m = Modes; m; m = m->next)
        if (m->Name == name) return m;
    return nullptr;
}

int SetModeNumber(EMode *mode, int id, int value) {
    if (!mode || id < 0 || id >= bf::NumberCount) return -1;
    if (id == bf::LeftMargin || id == bf::RightMargin) {
        // The configuration counts margins from 1; the smallest int has no 0-based value.
        if (value == INT_MIN) return -1;
        value -= 1;
    }
    mode->Flags.SetNumber(id, value);
    return 0;
}

int SetModeString(EMode *mode, int id, const char *text) {
    if (!mode || !text) return -1;
    switch (id) {
    case 7: mode->fColorize = FindColorizer(text); return 0;
    case 8: mode->Flags.Num[bf::IndenterId] = IndentModeByName(text); return 0;
    case 42: mode->fEventMap = LookupEventMap(text); return 0;
    case 261: return SetMatch(mode->MatchName, mode->MatchNameRx, text);
    case 262: return SetMatch(mode->MatchLine, mode->MatchLineRx, text);
    case 356: SetCharSet(mode->Flags.WordChars, text); return 0;
    case 357: SetCharSet(mode->Flags.CapitalChars, text); return 0;
    case 256:
    case 257:
    case 258:
    case 259:
    case 260:
    case 263: mode->Flags.Str[id - 256] = KeepText(text); return 0;
    default: return -1;
    }
}

EAbbrev *FindAbbrev(EMode *mode, std::string_view word) {
    return mode && mode->fEventMap ? FindAbbrev(mode->fEventMap, word) : nullptr;
}
