/*
 * Ties the words of the source language to the ids of the compiled format, answering each lookup
 * by a linear scan. Setting rows are kept per scope and reached through TableOf, so FindSetting,
 * FindSettingById and SettingNames all read whichever table a scope selects. The smaller word
 * lists go through Lookup, IsOneOf and Joined. A row with a null name keeps an id that is usable
 * by number only: FindSetting and SettingNames skip such rows, while FindSettingById returns them.
 * The command list alone is a function-local static, filled on the first CommandByName call.
 */
#include "zore/z_names.h"

#include "config/c_commands.h"
#include "highlight/c_hilit.h"

namespace {

// Mode settings: numbers 0 to 45 (2, 7, 15, 18 and 42 are reserved: by number only) and the texts.
const SettingName kModeSettings[] = {
    {"AutoIndent", 0, -1, 0, false},
    {"Insert", 1, -1, 0, false},
    {nullptr, 2, -1, 0, false},
    {"Highlighting", 3, -1, 0, false},
    {"ExpandTabs", 4, -1, 0, false},
    {"Trim", 5, -1, 0, false},
    {"TabSize", 6, -1, 0, false},
    {nullptr, 7, -1, 0, false},
    {"Indenter", 8, 8, 0, false},
    {"ShowTabs", 9, -1, 0, false},
    {"LineSeparator", 10, -1, 0, false},
    {"StripTrailingChar", 11, -1, 0, false},
    {"WriteLF", 12, -1, 0, false},
    {"WriteCR", 13, -1, 0, false},
    {"NewlineAtEnd", 14, -1, 0, false},
    {nullptr, 15, -1, 0, false},
    {"Undo", 16, -1, 0, false},
    {"ReadOnly", 17, -1, 0, false},
    {nullptr, 18, -1, 0, false},
    {"KeepBackups", 19, -1, 0, false},
    {"FixedLineLength", 20, -1, 0, false},
    {"UndoLimit", 21, -1, 0, false},
    {"MatchCase", 22, -1, 0, false},
    {"BackSpKillTab", 23, -1, 0, false},
    {"DeleteKillTab", 24, -1, 0, false},
    {"BackSpUnindents", 25, -1, 0, false},
    {"SpaceTabs", 26, -1, 0, false},
    {"IndentWithTabs", 27, -1, 0, false},
    {"LeftMargin", 28, -1, 0, false},
    {"RightMargin", 29, -1, 0, false},
    {"OverlayBackgroundOnly", 30, -1, 0, false},
    {"WordWrap", 31, -1, 0, false},
    {"ShowMarkers", 32, -1, 0, false},
    {"CursorInsideTabs", 33, -1, 0, false},
    {"FoldMarkers", 34, -1, 0, false},
    {"CarryHighlightState", 35, -1, 0, false},
    {"ShowMatchingBracket", 36, -1, 0, false},
    {"ExpandAbbreviations", 37, -1, 0, false},
    {"BackSpaceKillsBlock", 38, -1, 0, false},
    {"DeleteKillsBlock", 39, -1, 0, false},
    {"KeepBlockOnMove", 40, -1, 0, false},
    {"TypingReplacesBlock", 41, -1, 0, false},
    {nullptr, 42, -1, 0, false},
    {"RecordCursorMoves", 43, -1, 0, false},
    {"DetectLineEnds", 44, -1, 0, false},
    {"TrimOnSave", 45, -1, 0, false},
    {"Colorizer", -1, 7, 0, false},
    {"EventMap", -1, 42, 0, false},
    {"RoutinePattern", -1, 256, 0, true},
    {"FindDefaultOptions", -1, 257, 0, false},
    {"ReplaceDefaultOptions", -1, 258, 0, false},
    {"FoldMarkerPrefix", -1, 259, 0, false},
    {"FoldMarkerSuffix", -1, 260, 0, false},
    {"FileNames", -1, 261, 0, true},
    {"FirstLine", -1, 262, 0, true},
    {"LocalCompileCommand", -1, 263, 0, false},
    {"WordChars", -1, 356, 0, false},
    {"CapitalChars", -1, 357, 0, false},
};

// Global settings by name. A number id and a text id may coincide, as CParenDelta (number 32) and
// CompileCommand (text 32) do, because a lookup by id also says which kind it wants. A nonzero
// Capacity, such as 32 for DefaultModeName, allows 31 characters before the NUL.
const SettingName kGlobalSettings[] = {
    {"CIndent", 1, -1, 0, false},
    {"CBraceOffset", 2, -1, 0, false},
    {"RexxIndent", 3, -1, 0, false},
    {"InitialWidth", 6, -1, 0, false},
    {"InitialHeight", 7, -1, 0, false},
    {"CursorInsertStart", 8, -1, 0, false},
    {"CursorInsertEnd", 9, -1, 0, false},
    {"CursorOverStart", 10, -1, 0, false},
    {"CursorOverEnd", 11, -1, 0, false},
    {"SysClipboard", 12, -1, 0, false},
    {"ShowHScroll", 13, -1, 0, false},
    {"ShowVScroll", 14, -1, 0, false},
    {nullptr, 15, -1, 0, false},
    {"FilePromptSelect", 16, -1, 0, false},
    {"CCaseOffset", 18, -1, 0, false},
    {"DefaultModeName", -1, 19, 32, false},
    {"CompletionIgnore", -1, 20, 0, true},
    {"ShowMenuBar", 22, -1, 0, false},
    {"CCaseDelta", 23, -1, 0, false},
    {"CClassOffset", 24, -1, 0, false},
    {"CClassDelta", 25, -1, 0, false},
    {"CColonOffset", 26, -1, 0, false},
    {"CCommentOffset", 27, -1, 0, false},
    {"CCommentDelta", 28, -1, 0, false},
    {"CloseToDirectory", 30, -1, 0, false},
    {"PrintDevice", -1, 31, 260, false},
    {"CompileCommand", -1, 32, 256, false},
    {"CParenDelta", 32, -1, 0, false},
    {"RexxDoOffset", 33, -1, 0, false},
    {"HistoryEnabled", 34, -1, 0, false},
    {"DesktopLoad", 35, -1, 0, false},
    {"DesktopAutoSave", 36, -1, 0, false},
    {"WindowFont", -1, 37, 64, false},
    {"KeepMessages", 38, -1, 0, false},
    {"ScrollBorderX", 39, -1, 0, false},
    {"ScrollBorderY", 40, -1, 0, false},
    {"ScrollJumpX", 41, -1, 0, false},
    {"ScrollJumpY", 42, -1, 0, false},
    {"ToolBarMode", 43, -1, 0, false},
    {"UseDialogs", 44, -1, 0, false},
    {"AltFunctionKeysToView", 45, -1, 0, false},
    {"AsciiDrawChars", 46, -1, 0, false},
    {"ScrollPastEnd", 47, -1, 0, false},
    {"DesktopLocation", 48, -1, 0, false},
    {"HelpCommand", -1, 49, 128, false},
    {"CFirstLevelIndent", 50, -1, 0, false},
    {"CFirstLevelWidth", 51, -1, 0, false},
    {"CContinuation", 52, -1, 0, false},
};

// Event map settings; both take a text, which the parser records as a menu name.
const SettingName kEventMapSettings[] = {
    {"MainMenu", -1, 0, 0, false},
    {"LocalMenu", -1, 1, 0, false},
};

// The colorizer's only setting; the parser checks its text against kHighlighters.
const SettingName kColorizerSettings[] = {
    {"Highlighter", -1, 1, 0, false},
};

// A view of one setting array, as its first row and its row count, so the lookups can walk any
// scope's table the same way.
struct Table {
    const SettingName *Rows;
    size_t Count;
};

// Deduces the row count N from the array's type, so a row added to a table is counted with no
// other change.
template <size_t N> Table Of(const SettingName (&rows)[N]) {
    return {rows, N};
}

// Picks the table for a scope. A value outside the four enumerators falls past the switch and gets
// an empty table, on which every lookup finds nothing.
Table TableOf(SettingScope scope) {
    switch (scope) {
    case SettingScope::Global: return Of(kGlobalSettings);
    case SettingScope::Mode: return Of(kModeSettings);
    case SettingScope::EventMap: return Of(kEventMapSettings);
    case SettingScope::Colorizer: return Of(kColorizerSettings);
    }
    return {nullptr, 0};
}

// A word of the language paired with the number it compiles to.
struct NamedNumber {
    const char *Name;
    int Value;
};

// Returns the value of the first row whose name equals name, or none when no row matches. The
// callers pass -1 or 0 as none, so no row of a table may use that value itself. Each row's name
// must be non-null, because it is compared as a C string.
template <size_t N> int Lookup(const NamedNumber (&rows)[N], std::string_view name, int none) {
    for (const NamedNumber &row : rows)
        if (name == row.Name) return row.Value;
    return none;
}

// Colour slots by name; each value comes from the hc constants of the highlighter header.
const NamedNumber kColorSlots[] = {
    {"Normal", hc::Normal},
    {"Bold", hc::Bold},
    {"String", hc::String},
    {"Comment", hc::Comment},
    {"Preprocessor", hc::Preprocessor},
    {"Regexp", hc::Regexp},
    {"Header", hc::Header},
    {"Quote", hc::Quote},
    {"Number", hc::Number},
    {"HexNumber", hc::HexNumber},
    {"Function", hc::Function},
    {"Command", hc::Command},
    {"Tag", hc::Tag},
    {"Punctuation", hc::Punctuation},
    {"Added", hc::Added},
    {"Removed", hc::Removed},
    {"Changed", hc::Changed},
    {"Control", hc::Control},
    {"Variable", hc::Variable},
    {"SpecialChar", hc::SpecialChar},
    {"Directive", hc::Directive},
    {"Label", hc::Label},
    {"Special", hc::Special},
    {"QuoteDelim", hc::QuoteDelim},
    {"QuoteDelim2", hc::QuoteDelim2},
};

// View variables a $Name argument can name. The parser also accepts $ followed by digits as a raw
// number.
const NamedNumber kVariables[] = {
    {"FilePath", 1},      {"FileName", 2},  {"FileDirectory", 3}, {"FileBaseName", 4},
    {"FileExtension", 5}, {"Directory", 6}, {"Line", 7},          {"Column", 8},
};

// Flag words of a transition, each a different bit; the lookup returns 0 for an unknown word.
const NamedNumber kTransFlags[] = {
    {"linestart", 0x01},  {"lineend", 0x04},    {"nocase", 0x10},      {"plainnext", 0x100},
    {"stopatend", 0x200}, {"noconsume", 0x400}, {"recordnew", 0x1000},
};

// State option words, also single bits; 0 from StateOptionByName means the word is unknown.
const NamedNumber kStateOptions[] = {{"nocase", 1}, {"colorofnext", 2}, {"rescan", 4}};

// The names the reader knows; an unknown one would quietly give the plain highlighter or indenter.
const char *const kHighlighters[] = {"PLAIN",  "C",     "REXX", "HTML",  "PERL",  "MAKE",
                                     "DIFF",   "MERGE", "IPF",  "Ada",   "MSG",   "SH",
                                     "PASCAL", "TEX",   "WIB",  "CATBS", "SIMPLE"};
// Indenter names accepted as the text of a mode's Indenter setting.
const char *const kIndenters[] = {"C", "REXX", "SIMPLE", "PLAIN"};

// True when name equals one of the listed names exactly; case matters, so "c" does not match "C".
template <size_t N> bool IsOneOf(const char *const (&names)[N], std::string_view name) {
    for (const char *n : names)
        if (name == n) return true;
    return false;
}

// Joins the names with ", " for messages. The first name gets no separator, so kIndenters gives
// "C, REXX, SIMPLE, PLAIN".
template <size_t N> std::string Joined(const char *const (&names)[N]) {
    std::string out;
    for (const char *n : names)
        out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

} // namespace

// Searches by exact name and skips rows with a null name, so a reserved id such as mode setting 2
// can never be reached by a word.
const SettingName *FindSetting(SettingScope scope, std::string_view name) {
    Table t = TableOf(scope);
    for (size_t i = 0; i < t.Count; i++)
        if (t.Rows[i].Name && name == t.Rows[i].Name) return &t.Rows[i];
    return nullptr;
}

// Finds a row by id, comparing TextId when text is true and NumberId otherwise. Unlike
// FindSetting, it also returns reserved rows. In the mode table, id 7 by number gives the reserved
// row, while id 7 as text gives Colorizer.
const SettingName *FindSettingById(SettingScope scope, int id, bool text) {
    Table t = TableOf(scope);
    for (size_t i = 0; i < t.Count; i++)
        if ((text ? t.Rows[i].TextId : t.Rows[i].NumberId) == id) return &t.Rows[i];
    return nullptr;
}

// Lists the named rows of a scope in table order, joined by ", ", for unknown-setting messages;
// reserved rows are left out.
std::string SettingNames(SettingScope scope) {
    Table t = TableOf(scope);
    std::string out;
    for (size_t i = 0; i < t.Count; i++)
        if (t.Rows[i].Name) out += (out.empty() ? "" : ", ") + std::string(t.Rows[i].Name);
    return out;
}

int ColorSlotByName(std::string_view name) {
    return Lookup(kColorSlots, name, -1);
}

int VariableByName(std::string_view name) {
    return Lookup(kVariables, name, -1);
}

// The table is a function-local static, built on the first call. Each entry that WIB_COMMANDS
// passes to WIB_COMMAND_NAME becomes a row of the stringized name and its id, so a name must match
// exactly as spelt there.
int CommandByName(std::string_view name) {
    static const NamedNumber commands[] = {
#define WIB_COMMAND_NAME(id, name) {#name, id},
        WIB_COMMANDS(WIB_COMMAND_NAME)
#undef WIB_COMMAND_NAME
    };
    return Lookup(commands, name, -1);
}

bool IsHighlighterName(std::string_view name) {
    return IsOneOf(kHighlighters, name);
}

bool IsIndenterName(std::string_view name) {
    return IsOneOf(kIndenters, name);
}

std::string HighlighterNames() {
    return Joined(kHighlighters);
}

std::string IndenterNames() {
    return Joined(kIndenters);
}

int TransFlagByName(std::string_view name) {
    return Lookup(kTransFlags, name, 0);
}

int StateOptionByName(std::string_view name) {
    return Lookup(kStateOptions, name, 0);
}
