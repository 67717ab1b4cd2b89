/*
 * Keeps the list of highlighting schemes and finds highlighters and indenters by name or id. Each
 * EColorize puts itself at the head of the global list Colorizers when built and takes itself out
 * when destroyed, so FindColorizer walks the live schemes, newest first. Keywords are kept by
 * length in flat runs of characters plus a colour byte: AddKeyword appends and FindKeyword scans
 * the run with SameWord. Names not in HilitTable or IndentTable give id 0.
 */
#include "highlight/c_hilit.h"

#include <cstring>

#include "config/c_color.h"
#include "highlight/h_ada.h"
#include "highlight/h_c.h"
#include "highlight/h_catbs.h"
#include "highlight/h_diff.h"
#include "highlight/h_html.h"
#include "highlight/h_ipf.h"
#include "highlight/h_machine.h"
#include "highlight/h_make.h"
#include "highlight/h_merge.h"
#include "highlight/h_msg.h"
#include "highlight/h_pascal.h"
#include "highlight/h_perl.h"
#include "highlight/h_plain.h"
#include "highlight/h_rexx.h"
#include "highlight/h_sh.h"
#include "highlight/h_simple.h"
#include "highlight/h_tex.h"
#include "highlight/h_wib.h"

EColorize *Colorizers = nullptr;

// The rows are not in id order; every lookup scans the whole table, so a row's place matters only
// when two rows share a name or id.
const HilitEntry HilitTable[kHilitCount] = {
    {"PLAIN", 0, HighlightPlain},    {"C", 1, HighlightC},
    {"REXX", 4, HighlightRexx},      {"HTML", 2, HighlightHtml},
    {"PERL", 7, HighlightPerl},      {"MAKE", 3, HighlightMake},
    {"DIFF", 5, HighlightDiff},      {"MERGE", 8, HighlightMerge},
    {"IPF", 6, HighlightIpf},        {"Ada", 9, HighlightAda},
    {"MSG", 10, HighlightMsg},       {"SH", 11, HighlightSh},
    {"PASCAL", 12, HighlightPascal}, {"TEX", 13, HighlightTex},
    {"WIB", 14, HighlightWib},       {"CATBS", 15, HighlightCatBs},
    {"SIMPLE", 16, HighlightSimple},
};

const IndentEntry IndentTable[kIndentCount] = {{"C", 1}, {"REXX", 2}, {"SIMPLE", 2}, {"PLAIN", 0}};

bool SameWord(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    if (!ignoreCase) return a == b;
    // Only 'a' to 'z' fold, to upper case, so "Begin" matches "BEGIN" while bytes above 127 must
    // match exactly.
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (std::size_t i = 0; i < a.size(); i++)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

int AddKeyword(KeywordTable &table, TAttr colour, std::string_view word) {
    int len = int(word.size());
    if (word.empty() || word.size() > KeywordTable::kMaxLength) return 0;
    // The length, 1 to 31, picks the run, always inside key[0..31].
    std::string &run = table.key[len];
    run.append(word);
    // Each entry takes len + 1 bytes: adding "if" and then "do" gives the length-2 run a size of
    // 6.
    run.push_back(char(colour));
    table.count[len]++;
    table.total++;
    return 1;
}

int FindKeyword(const KeywordTable &table, std::string_view word, int ignoreCase, TAttr *colour) {
    if (word.empty() || word.size() > KeywordTable::kMaxLength) return 0;
    const std::string &run = table.key[word.size()];
    const std::size_t step = word.size() + 1;
    // Stepping by word length plus one lands on each entry's start, and the bound skips a partial
    // entry; "do" is compared at offsets 0 and 3 of a 6-byte run, and the earlier of two equal
    // words gives the colour.
    for (std::size_t at = 0; at + step <= run.size(); at += step) {
        if (SameWord(std::string_view(run.data() + at, word.size()), word, ignoreCase)) {
            *colour = TAttr(run[at + word.size()]);
            return 1;
        }
    }
    return 0;
}

EColorize::EColorize(const char *name, EColorize *parent)
    : Name(name ? name : ""), next(Colorizers), SyntaxParent(parent) {
    // The new scheme becomes the head of the list before it copies anything from its parent.
    Colorizers = this;
    if (SyntaxParent) {
        SyntaxParser = SyntaxParent->SyntaxParser;
        std::memcpy(Colors, SyntaxParent->Colors, sizeof Colors);
    }
}

EColorize::~EColorize() {
    // Walking the link fields themselves lets the head and an inner node be removed the same way.
    for (EColorize **p = &Colorizers; *p; p = &(*p)->next) {
        if (*p == this) {
            *p = next;
            break;
        }
    }
}

int EColorize::SetColor(int index, const char *text) {
    TAttr attr;
    if (index < 0 || index >= hc::Count || !ParseColorText(text, &attr)) return 0;
    Colors[index] = attr;
    return 1;
}

EColorize *FindColorizer(const char *name) {
    if (!name) return nullptr;
    for (EColorize *c = Colorizers; c; c = c->next)
        if (c->Name == name) return c;
    return nullptr;
}

int SetColorizeString(EColorize *colorize, int id, const char *text) {
    // Only id 1 is handled; a highlighter name not found sets highlighter 0.
    if (!colorize || id != 1) return -1;
    colorize->SyntaxParser = HilitModeByName(text);
    return 0;
}

int HilitModeByName(const char *name) {
    if (!name) return 0;
    for (const HilitEntry &h : HilitTable)
        if (std::strcmp(h.Name, name) == 0) return h.Id;
    return 0;
}

SyntaxProc HilitProcById(int id) {
    for (const HilitEntry &h : HilitTable)
        if (h.Id == id) return h.Proc;
    return nullptr;
}

int IndentModeByName(const char *name) {
    if (!name) return 0;
    for (const IndentEntry &e : IndentTable)
        if (std::strcmp(e.Name, name) == 0) return e.Id;
    return 0;
}
