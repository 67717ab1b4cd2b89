/*
 * Parses the token list into the compiled configuration by recursive descent, one method per
 * construct, writing records to Out as it goes and messages to Diag. Run writes the source path,
 * then TopLevel dispatches each block until the End token, and Finish checks what can only be
 * judged once everything is read. A syntax error returns false up the whole call chain and stops
 * the parse. A semantic error is reported with ErrorAt and parsing goes on, still writing the
 * record so the output keeps its shape. State shared across blocks (NamedMacros, MacroCount,
 * Modes, EventMaps, the menu sets and PendingMacros) lets later blocks refer to earlier ones and
 * lets Finish patch commands named before their macro.
 */
#include "zore/z_parser.h"

#include "config/c_cnf.h"
#include "config/c_color.h"
#include "config/c_commands.h"
#include "config/c_keys.h"
#include "config/c_macro.h"
#include "editor/e_regex.h"

using namespace cnf;

namespace {

// At most this many error expressions are kept by the editor.
constexpr int kMaxErrorExpressions = 32;

// The scope's word for messages, as in "unknown mode setting".
const char *ScopeName(SettingScope scope) {
    switch (scope) {
    case SettingScope::Global: return "global";
    case SettingScope::Mode: return "mode";
    case SettingScope::EventMap: return "event map";
    case SettingScope::Colorizer: return "colorizer";
    }
    return "";
}

// True when text is one of the editor's key names, compared exactly, so case matters.
bool IsKeyName(std::string_view text) {
    for (const KeyName &k : KeyNameTable)
        if (text == k.Name) return true;
    return false;
}

// What is wrong with one key of a chord, or "" when nothing is: modifier pairs ("C+", "A-") and
// then a key name or a single character, as the editor parses them.
std::string CheckOneKey(std::string_view key) {
    std::size_t i = 0;
    // Each pass takes a letter followed by '+' or '-' as a modifier: "C+A-x" yields C and A and
    // leaves "x". The size test keeps i + 1 inside the key, since i only grows while two
    // characters remain.
    while (key.size() - i >= 2 && (key[i + 1] == '+' || key[i + 1] == '-')) {
        if (std::string_view("ACSGX").find(key[i]) == std::string_view::npos)
            return "unknown modifier '" + std::string(1, key[i]) + "' (A, C, S, G or X)";
        i += 2;
    }
    std::string_view rest = key.substr(i);
    // Catches "C+", which leaves nothing after its modifier.
    if (rest.empty()) return "a key must follow the modifiers";
    // A single character is always a key, while a longer remainder must be a named key.
    if (rest.size() > 1 && !IsKeyName(rest))
        return "unknown key name '" + std::string(rest) +
               "' (a name such as F1, PgUp, Space, or one character)";
    return "";
}

// Splits a chord the way the editor binds it: keys joined by "_", where "__" is a "_" that belongs
// to the key before it and a "_" at the very end belongs to the last key.
std::string CheckKeySpec(std::string_view keys) {
    if (keys.empty()) return "an empty key name";
    for (;;) {
        std::size_t sep = keys.find('_');
        // When no "_" is left, or only one at the very end, the rest is one key, with its trailing
        // "_" included.
        if (sep == std::string_view::npos || sep + 1 >= keys.size()) return CheckOneKey(keys);
        // With "C+x__y", sep is 3 and the next character is also "_", so end is 4: the first key
        // is "C+x_", and removing five characters leaves "y". With "C+K_C+C", end is 3, giving
        // "C+K" and then "C+C".
        std::size_t end = keys[sep + 1] == '_' ? sep + 1 : sep;
        std::string problem = CheckOneKey(keys.substr(0, end));
        if (!problem.empty()) return problem;
        keys.remove_prefix(end + 1);
    }
}

bool IsUiColor(const std::string &name) {
    for (const UIColorEntry &e : UIColors)
        if (name == e.Name) return true;
    return false;
}

// Lists one section's colours by stripping "section." from every UIColors name that starts with
// it, so "Status.Normal" gives "Normal". The result is empty when the section has none.
std::string UiColorsOf(const std::string &section) {
    std::string out;
    std::string prefix = section + ".";
    for (const UIColorEntry &e : UIColors) {
        std::string_view name = e.Name;
        if (name.substr(0, prefix.size()) == prefix)
            out += (out.empty() ? "" : ", ") + std::string(name.substr(prefix.size()));
    }
    return out;
}

} // namespace

// Reads ahead without moving. Past the end it returns the last token, which the tokenizer makes
// End, so Tokens must not be empty.
const Token &Parser::Peek(std::size_t ahead) const {
    std::size_t at = Pos + ahead;
    return at < Tokens.size() ? Tokens[at] : Tokens.back();
}

// Returns the current token and steps forward, but never past the last one, so a loop that reads
// on at the end keeps meeting End. References into Tokens are kept across calls all through this
// file, which relies on Tokens not changing during the parse.
const Token &Parser::Advance() {
    const Token &t = Peek();
    if (Pos + 1 < Tokens.size()) Pos++;
    return t;
}

bool Parser::AtWord(const char *word) const {
    return Peek().Kind == TokenKind::Ident && Peek().Text == word;
}

bool Parser::AtPunct(const char *punct) const {
    return Peek().Kind == TokenKind::Punct && Peek().Text == punct;
}

// Reports text together with the token found in its place and returns false, so callers can write
// return SyntaxError(...) to end the parse.
bool Parser::SyntaxError(const std::string &text) {
    ErrorAt(Peek(), text + ", found " + DescribeToken(Peek()));
    return false;
}

void Parser::ErrorAt(const Token &t, const std::string &text) {
    Diag.Error(t.At, text);
}

void Parser::WarningAt(const Token &t, const std::string &text) {
    Diag.Warning(t.At, text);
}

bool Parser::Expect(const char *punct) {
    if (!AtPunct(punct)) return SyntaxError(std::string("'") + punct + "' expected");
    Advance();
    return true;
}

bool Parser::ExpectWord(const char *word) {
    if (!AtWord(word)) return SyntaxError(std::string("'") + word + "' expected");
    Advance();
    return true;
}

// A name may be a plain word or a quoted text, so a name with blanks can be quoted.
bool Parser::ExpectName(const char *what, std::string &name) {
    const Token &t = Peek();
    if (t.Kind != TokenKind::Ident && t.Kind != TokenKind::String)
        return SyntaxError(std::string(what) + " expected");
    name = Advance().Text;
    return true;
}

// Accepts /.../ as well as quotes; both give their decoded text.
bool Parser::ExpectText(const char *what, std::string &text) {
    const Token &t = Peek();
    if (t.Kind != TokenKind::String && t.Kind != TokenKind::Regex)
        return SyntaxError(std::string(what) + " (a quoted text) expected");
    text = Advance().Text;
    return true;
}

bool Parser::ExpectNumber(const char *what, int &value) {
    if (Peek().Kind != TokenKind::Number) return SyntaxError(std::string(what) + " (a number) expected");
    value = Advance().Number;
    return true;
}

void Parser::WriteText(int kind, const std::string &text, const Token &where) {
    // Out refusing the text is reported but does not stop the parse.
    if (!Out.Text(kind, text)) ErrorAt(where, "text too long (at most 65534 bytes)");
}

// The source path is written first, before any block. Finish runs only when no syntax error
// stopped the loop, and the end marker closes the image.
bool Parser::Run(const std::string &sourcePath) {
    WriteText(CF_STRING, sourcePath, Peek());
    while (Peek().Kind != TokenKind::End)
        if (!TopLevel()) return false;
    Finish();
    Out.Marker(CF_END_CONFIG);
    return true;
}

bool Parser::TopLevel() {
    if (AtWord("macro")) return MacroBlock();
    if (AtWord("menu")) return MenuBlock();
    if (AtWord("global")) return GlobalBlock();
    if (AtWord("mode")) return ModeBlock();
    if (AtWord("eventmap")) return EventMapBlock();
    if (AtWord("colorizer")) return ColorizerBlock();
    return SyntaxError("a block expected (macro, menu, global, mode, eventmap or colorizer)");
}

// Skips the keyword, then reads and writes the name. at is taken before ExpectName so that an
// error about the name points at it.
bool Parser::BlockHead(int kind, const char *what, std::string &name) {
    Advance();
    const Token &at = Peek();
    if (!ExpectName(what, name)) return false;
    WriteText(kind, name, at);
    return true;
}

bool Parser::MacroBlock() {
    // Peek(1) is the name, because Peek(0) is still the keyword macro.
    const Token &at = Peek(1);
    std::string name;
    if (!BlockHead(CF_MACRO, "the macro's name", name)) return false;
    if (CommandByName(name) >= 0)
        ErrorAt(at, "'" + name + "' is a command; a macro of that name could never be run");
    else if (NamedMacros.count(name))
        ErrorAt(at, "macro '" + name + "' is already defined");
    // A duplicate gets nullptr so the first definition keeps the name's index; its body is still
    // parsed and compiled as an unnamed block.
    return CommandBlock(NamedMacros.count(name) ? nullptr : &name);
}

bool Parser::CommandBlock(const std::string *macroName) {
    const Token &open = Peek();
    if (!Expect("{")) return false;
    // The index is taken and the name registered before the body, so the body can call its own
    // macro by name directly. The error fires only for the index equal to the limit, so one
    // message covers every block past it.
    int index = MacroCount++;
    if (index == kMaxMacroCount)
        ErrorAt(open, "more than " + std::to_string(kMaxMacroCount) +
                          " macros (every key, menu item and abbreviation with commands is one)");
    if (macroName) NamedMacros.emplace(*macroName, index);
    // Each block opens with its own index under kCommandMacroBit, the same number a command naming
    // this macro compiles to.
    Out.Number(CF_INT, kCommandMacroBit | index);
    bool haveCommand = false;
    while (!AtPunct("}")) {
        const Token &t = Peek();
        if (t.Kind == TokenKind::End) return SyntaxError("'}' expected to close the block");
        // A '?' starts a command whose failure is ignored. Strings, numbers and variables are
        // arguments of the command before them.
        if (t.Kind == TokenKind::Ident || AtPunct("?")) {
            if (!Command()) return false;
            haveCommand = true;
        } else if (t.Kind == TokenKind::String || t.Kind == TokenKind::Number ||
                   t.Kind == TokenKind::Variable) {
            // An argument before any command is reported but still parsed, so the rest of the
            // block is checked.
            if (!haveCommand) ErrorAt(t, "an argument must follow its command");
            if (!Argument()) return false;
        } else {
            return SyntaxError("a command, an argument or '}' expected");
        }
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

bool Parser::Command() {
    int ignoreFailure = 0;
    if (AtPunct("?")) {
        Advance();
        ignoreFailure = 1;
        if (Peek().Kind != TokenKind::Ident) return SyntaxError("a command name expected after '?'");
    }
    const Token &name = Advance();
    int repeat = 1;
    // A command may take a count, as in Name * 5. An out-of-range count is reported and still
    // written.
    if (AtPunct("*")) {
        Advance();
        const Token &count = Peek();
        if (!ExpectNumber("a repeat count", repeat)) return false;
        if (repeat < 1 || repeat > 32767) ErrorAt(count, "a repeat count must be 1 to 32767");
    }
    int id = CommandByName(name.Text);
    bool pending = false;
    if (id == cmd::Nop) {
        ErrorAt(name, "Nop cannot be bound: the editor refuses command 0 in a macro");
    } else if (id < 0) {
        auto macro = NamedMacros.find(name.Text);
        if (macro != NamedMacros.end())
            id = kCommandMacroBit | macro->second;
        else
            pending = true;
    }
    Out.Number(CF_COMMAND, pending ? 0 : id);
    if (pending) PendingMacros.push_back({Out.LastNumberAt(), name.Text, name.At});
    // Every command record has the same three numbers: the id, the repeat count and the ignore
    // flag (1 after '?').
    Out.Number(CF_INT, repeat);
    Out.Number(CF_INT, ignoreFailure);
    return true;
}

bool Parser::Argument() {
    bool number = Peek().Kind == TokenKind::Number;
    if (!Value(false)) return false;
    // Values joined by '+' are written with CF_CONCAT between them, so "a" + $FileName gives a
    // string, a concat and a variable. A number at the head is reported at each '+', but the chain
    // is still read.
    while (AtPunct("+")) {
        if (number) ErrorAt(Peek(), "only texts and variables can be joined with '+'");
        Advance();
        Out.Marker(CF_CONCAT);
        if (!Value(true)) return false;
    }
    return true;
}

bool Parser::Value(bool joined) {
    const Token &t = Peek();
    switch (t.Kind) {
    case TokenKind::String: WriteText(CF_STRING, Advance().Text, t); return true;
    case TokenKind::Number:
        if (joined) ErrorAt(t, "only texts and variables can be joined with '+'");
        Out.Number(CF_INT, Advance().Number);
        return true;
    case TokenKind::Variable: {
        int id = VariableByName(t.Text);
        if (id < 0) {
            // A $ followed only by digits is taken as the raw variable number. At most nine digits
            // keeps stoi inside int range.
            bool digits = t.Text.find_first_not_of("0123456789") == std::string::npos && t.Text.size() <= 9;
            if (digits)
                id = std::stoi(t.Text);
            else
                ErrorAt(t, "unknown variable $" + t.Text +
                               " (FilePath, FileName, FileDirectory, FileBaseName, FileExtension, Directory, "
                               "Line, Column, or a number)");
        }
        Advance();
        // An unknown variable writes 0 after its error, so the record stays whole.
        Out.Number(CF_VARIABLE, id < 0 ? 0 : id);
        return true;
    }
    default: return SyntaxError("a text, a number or a variable expected");
    }
}

bool Parser::MenuBlock() {
    std::string name;
    if (!BlockHead(CF_MENU, "the menu's name", name)) return false;
    // Only the first definition of a menu name adds links for the cycle check; later blocks with
    // the same name are still written.
    const bool first = MenusDefined.insert(name).second;
    if (!Expect("{")) return false;
    while (!AtPunct("}")) {
        const Token &t = Peek();
        std::string text;
        if (AtWord("item")) {
            Advance();
            const Token &textAt = Peek();
            if (!ExpectText("the item's text", text)) return false;
            WriteText(CF_MENU_ITEM, text, textAt);
            Out.Marker(CF_ITEM_COMMANDS);
            if (!CommandBlock(nullptr)) return false;
        } else if (AtWord("separator")) {
            Advance();
            // A separator is an item marker with no text.
            Out.Marker(CF_MENU_ITEM);
        } else if (AtWord("submenu") || AtWord("cascade")) {
            // submenu and cascade differ only in the record kind. Both write the item text at the
            // keyword's place and then the name of the target menu, which Finish checks is
            // defined.
            int kind = AtWord("submenu") ? CF_SUBMENU : CF_SUBMENU_DEFAULT;
            Advance();
            std::string menu;
            if (!ExpectText("the item's text", text)) return false;
            const Token &menuAt = Peek();
            if (!ExpectName("the name of the menu it opens", menu)) return false;
            WriteText(kind, text, t);
            WriteText(CF_STRING, menu, menuAt);
            MenusNamed.push_back({0, menu, menuAt.At});
            if (first) MenuLinks.push_back({name, menu, menuAt.At});
        } else {
            return SyntaxError("item, separator, submenu, cascade or '}' expected");
        }
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

bool Parser::GlobalBlock() {
    Advance();
    const Token &at = Peek();
    std::string section;
    // The section name is optional; without it an empty text is written, and ColorList then
    // refuses colours.
    if (!AtPunct("{") && !ExpectName("the section's name or '{'", section)) return false;
    WriteText(CF_GLOBAL, section, at);
    if (!Expect("{")) return false;
    while (!AtPunct("}")) {
        bool ok;
        if (AtWord("colors"))
            ok = ColorList(section);
        else if (AtWord("set"))
            ok = Set(SettingScope::Global);
        else if (AtWord("error"))
            ok = ErrorExpression();
        else
            return SyntaxError("colors, set, error or '}' expected");
        if (!ok) return false;
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

bool Parser::ColorList(const std::string &section) {
    const Token &at = Advance();
    // The missing section is reported without stopping; the list is still parsed and written.
    if (section.empty()) ErrorAt(at, "interface colours need a section: global Status { colors { ... } }");
    if (!Expect("{")) return false;
    Out.Marker(CF_COLORS);
    while (!AtPunct("}")) {
        const Token &nameAt = Peek();
        std::string name, value;
        if (!ExpectName("a colour's name", name)) return false;
        const Token &valueAt = Peek();
        if (!ExpectText("its colour, such as \"F 1\",", value)) return false;
        // Each colour is checked as "section.name" against UIColors and its value with
        // ParseColorText. Both texts are written whatever the checks found.
        std::string full = section + "." + name;
        TAttr attr;
        if (!section.empty() && !IsUiColor(full)) {
            std::string known = UiColorsOf(section);
            ErrorAt(nameAt, "unknown interface colour '" + full + "'" +
                                (known.empty() ? std::string(" (no colours in that section)")
                                               : " (colours of " + section + ": " + known + ")"));
        }
        if (!ParseColorText(value.c_str(), &attr))
            ErrorAt(valueAt, "a colour is a hexadecimal digit of foreground, a blank and one of background");
        WriteText(CF_STRING, name, nameAt);
        WriteText(CF_STRING, value, valueAt);
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

bool Parser::ErrorExpression() {
    const Token &at = Advance();
    const Token &rxAt = Peek();
    std::string expression;
    if (!ExpectText("the expression", expression)) return false;
    CheckPattern(rxAt);
    // Expects the words file, line and message, once each and in any order, each followed by a
    // group number from 0 to 9.
    const char *const parts[3] = {"file", "line", "message"};
    int groups[3] = {-1, -1, -1};
    for (int n = 0; n < 3; n++) {
        int which = -1;
        for (int i = 0; i < 3; i++)
            if (AtWord(parts[i])) which = i;
        if (which < 0) return SyntaxError("file, line or message expected (each with its group number)");
        const Token &word = Advance();
        if (groups[which] >= 0) ErrorAt(word, std::string("'") + parts[which] + "' is given twice");
        const Token &numberAt = Peek();
        if (!ExpectNumber("the group number", groups[which])) return false;
        if (groups[which] < 0 || groups[which] > 9) ErrorAt(numberAt, "a group number is 0 to 9");
    }
    if (++ErrorExpressions > kMaxErrorExpressions)
        ErrorAt(at, "more than " + std::to_string(kMaxErrorExpressions) + " error expressions");
    // Written in a fixed order: the marker, the file, line and message groups, then the
    // expression.
    Out.Marker(CF_ERROR_EXPR);
    for (int g : groups)
        Out.Number(CF_INT, g);
    WriteText(CF_REGEXP, expression, rxAt);
    return true;
}

void Parser::CheckPattern(const Token &t) {
    // The expression is compiled only to see whether it compiles; the result is dropped at once.
    RegexPtr compiled(RegexCompile(t.Text));
    if (!compiled) ErrorAt(t, "the regular expression does not compile");
}

bool Parser::Set(SettingScope scope) {
    Advance();
    const Token &nameAt = Peek();
    const SettingName *byName = nullptr;
    int id = -1;
    // A setting is named either by word or by its raw id.
    if (nameAt.Kind == TokenKind::Ident) {
        byName = FindSetting(scope, nameAt.Text);
        Advance();
        // After an unknown name, one value token is skipped and true is returned, so the block
        // goes on at its next item instead of stopping on a syntax error.
        if (!byName) {
            ErrorAt(nameAt, std::string("unknown ") + ScopeName(scope) + " setting '" + nameAt.Text +
                                "' (settings: " + SettingNames(scope) + ")");
            const Token &v = Peek();
            if (v.Kind == TokenKind::Number || v.Kind == TokenKind::String || v.Kind == TokenKind::Regex ||
                v.Kind == TokenKind::Ident)
                Advance();
            return true;
        }
    } else if (nameAt.Kind == TokenKind::Number) {
        id = Advance().Number;
    } else {
        return SyntaxError("a setting's name expected");
    }
    return SetValue(scope, nameAt, byName, id);
}

bool Parser::SetValue(SettingScope scope, const Token &nameAt, const SettingName *byName, int id) {
    const Token &v = Peek();
    bool isNumber;
    int number = 0;
    std::string text;
    // on and off become 1 and 0 only where a number is wanted, and a raw id counts as wanting one.
    // Elsewhere a bare word is taken as text, as in set Indenter C.
    bool wantsNumber = byName ? byName->NumberId >= 0 : true;
    if (v.Kind == TokenKind::Number) {
        isNumber = true;
        number = v.Number;
    } else if (v.Kind == TokenKind::Ident && wantsNumber && (v.Text == "on" || v.Text == "off")) {
        isNumber = true;
        number = v.Text == "on";
    } else if (v.Kind == TokenKind::String || v.Kind == TokenKind::Regex || v.Kind == TokenKind::Ident) {
        isNumber = false;
        text = v.Text;
    } else {
        return SyntaxError("the setting's value expected");
    }
    Advance();

    const SettingName *s = byName;
    if (byName) {
        // A kind mismatch is reported after the value was already consumed, so parsing goes on
        // without writing the setting.
        if (isNumber && byName->NumberId < 0) {
            ErrorAt(v, std::string(byName->Name) + " takes a text, not a number");
            return true;
        }
        if (!isNumber && byName->TextId < 0) {
            ErrorAt(v, std::string(byName->Name) + " takes a number (or on, off)");
            return true;
        }
        id = isNumber ? byName->NumberId : byName->TextId;
    } else {
        // By id, the value's kind picks the column: in a mode, set 7 "X" finds Colorizer (text 7),
        // while set 7 1 finds the reserved number 7.
        s = FindSettingById(scope, id, !isNumber);
        if (!s) {
            ErrorAt(nameAt, std::string("no ") + ScopeName(scope) + " setting takes a " +
                                (isNumber ? "number" : "text") + " under the id " + std::to_string(id));
            return true;
        }
    }

    // Checks on text by id: in a mode, text 7 is Colorizer, 42 is EventMap and 8 is Indenter. The
    // named colorizers and event maps must appear earlier in the source.
    if (!isNumber) {
        if (s->Pattern && !text.empty()) CheckPattern(v);
        // Capacity counts the NUL: with 32, a text of 32 characters is refused and one of 31 is
        // allowed.
        if (s->Capacity && int(text.size()) >= s->Capacity)
            ErrorAt(v, "the text is too long: this setting holds at most " + std::to_string(s->Capacity - 1) +
                           " characters");
        if (scope != SettingScope::Global && text.empty()) WarningAt(v, "an empty text changes nothing here");
        if (scope == SettingScope::Mode && id == 7 && !text.empty() && !Colorizers.count(text))
            ErrorAt(v, "no colorizer '" + text + "' is defined before this mode");
        if (scope == SettingScope::Mode && id == 42 && !text.empty() && !EventMaps.count(text))
            ErrorAt(v, "no event map '" + text + "' is defined before this mode");
        if (scope == SettingScope::Mode && id == 8 && !IsIndenterName(text))
            ErrorAt(v, "unknown indenter '" + text + "' (" + IndenterNames() + ", or a number)");
        if (scope == SettingScope::Colorizer && !IsHighlighterName(text))
            ErrorAt(v, "unknown highlighter '" + text + "' (" + HighlighterNames() + ")");
        // An event map's text settings name menus, which Finish checks like submenu targets.
        if (scope == SettingScope::EventMap && !text.empty()) MenusNamed.push_back({0, text, v.At});
    }
    Out.Number(CF_SETTING, id);
    if (isNumber)
        Out.Number(CF_INT, number);
    else
        WriteText(CF_STRING, text, v);
    return true;
}

// Follows parent links from name toward ancestor; an empty parent ends the chain. Taking more
// steps than the family has entries can only mean a loop, which counts as reaching the ancestor.
bool Parser::InheritsFrom(const Family &family, const std::string &name, const std::string &ancestor) const {
    std::string at = name;
    for (std::size_t steps = 0; steps <= family.size(); steps++) {
        if (at == ancestor) return true;
        auto it = family.find(at);
        if (it == family.end() || it->second.empty()) return false;
        at = it->second;
    }
    return true;
}

bool Parser::Parent(const char *what, Family &family, const std::string &name) {
    std::string parent;
    const Token &at = Peek();
    if (AtPunct(":")) {
        Advance();
        if (!ExpectName("the parent's name", parent)) return false;
    }
    auto self = family.find(name);
    bool usable = !parent.empty();
    // A name met for the first time is no one's parent yet, so only a name met again can close a
    // loop: a long chain of new names costs no walk up the chain for each.
    if (usable && !family.count(parent)) {
        ErrorAt(at, std::string("no ") + what + " '" + parent + "' is defined before this one");
        usable = false;
    } else if (usable && self != family.end() && InheritsFrom(family, parent, name)) {
        ErrorAt(at, std::string("the ") + what + " '" + name + "' cannot inherit from itself");
        usable = false;
    } else if (usable && self != family.end() && !self->second.empty() && self->second != parent) {
        WarningAt(at, std::string("the ") + what + " '" + name + "' already has the parent '" + self->second +
                          "'; this one is ignored");
    }
    // A new name is stored even when its parent was refused, with an empty parent. An existing
    // name without a parent takes a usable one, and a second parent is never stored.
    if (self == family.end())
        family[name] = usable ? parent : "";
    else if (self->second.empty() && usable)
        self->second = parent;
    // The parent text is written as given, including an empty or refused one.
    WriteText(CF_PARENT, parent, at);
    return true;
}

bool Parser::ModeBlock() {
    std::string name;
    if (!BlockHead(CF_MODE, "the mode's name", name)) return false;
    // Read before Parent, which adds the name to Modes.
    bool isNew = !Modes.count(name);
    if (!Parent("mode", Modes, name)) return false;
    // A new mode takes the event map of its name, made when there is none, as the editor does.
    if (isNew && !EventMaps.count(name)) {
        const std::string &parent = Modes[name];
        EventMaps[name] = EventMaps.count(parent) ? parent : "";
    }
    if (!Expect("{")) return false;
    while (!AtPunct("}")) {
        if (!AtWord("set")) return SyntaxError("set or '}' expected");
        if (!Set(SettingScope::Mode)) return false;
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

bool Parser::EventMapBlock() {
    std::string name;
    if (!BlockHead(CF_EVENT_MAP, "the event map's name", name)) return false;
    if (!Parent("event map", EventMaps, name) || !Expect("{")) return false;
    while (!AtPunct("}")) {
        if (AtWord("key")) {
            Advance();
            const Token &key = Peek();
            // A key is given as [...] or as a quoted text. A bad chord is reported and still
            // written.
            if (key.Kind != TokenKind::Key && key.Kind != TokenKind::String)
                return SyntaxError("a key name such as [C+F2] expected");
            Advance();
            std::string problem = CheckKeySpec(key.Text);
            if (!problem.empty()) ErrorAt(key, problem);
            WriteText(CF_KEY, key.Text, key);
            Out.Marker(CF_KEY_COMMANDS);
            if (!CommandBlock(nullptr)) return false;
        } else if (AtWord("abbrev")) {
            Advance();
            const Token &wordAt = Peek();
            std::string word, replacement;
            if (!ExpectName("the abbreviated word", word)) return false;
            if (word.empty()) ErrorAt(wordAt, "an abbreviation needs a word");
            WriteText(CF_ABBREV, word, wordAt);
            // An abbreviation expands either by running a block of commands or by inserting a
            // replacement text.
            if (AtPunct("{")) {
                Out.Marker(CF_KEY_COMMANDS);
                if (!CommandBlock(nullptr)) return false;
            } else {
                const Token &textAt = Peek();
                if (!ExpectText("the replacement text or a block of commands", replacement)) return false;
                WriteText(CF_STRING, replacement, textAt);
            }
        } else if (AtWord("set")) {
            if (!Set(SettingScope::EventMap)) return false;
        } else {
            return SyntaxError("key, abbrev, set or '}' expected");
        }
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

void Parser::Finish() {
    // Now that every macro is known, each forward command reference is patched with its macro's
    // number; a name still unknown becomes an error.
    for (const Pending &p : PendingMacros) {
        auto macro = NamedMacros.find(p.Name);
        if (macro == NamedMacros.end())
            Diag.Error(p.Where, "unknown command or macro '" + p.Name + "'");
        else
            Out.PatchNumber(p.At, kCommandMacroBit | macro->second);
    }
    // Menu names that are never defined give warnings, not errors.
    for (const Pending &m : MenusNamed)
        if (!MenusDefined.count(m.Name))
            Diag.Warning(m.Where, "no menu '" + m.Name + "' is defined in this configuration");
    CheckMenuCycles();
    // Reported at the End token, since no place in the source is to blame.
    if (Modes.empty())
        ErrorAt(Peek(), "no mode is defined: the editor needs at least one (mode PLAIN { ... })");
}

// A menu that opens itself, directly or through others, would nest boxes without end.
void Parser::CheckMenuCycles() {
    // A depth-first walk over the links, kept with an explicit stack of frames instead of
    // recursion; each frame holds a menu and the index of its next link.
    std::map<std::string, std::vector<std::size_t>> links; // by the menu they are in
    for (std::size_t i = 0; i < MenuLinks.size(); i++)
        links[MenuLinks[i].From].push_back(i);
    // kOpen marks menus on the current path, so a link back to one of them closes a loop. kDone
    // menus were fully explored and are not entered again.
    enum { kNew, kOpen, kDone };
    std::map<std::string, int> state;
    struct Frame {
        std::string Menu;
        std::size_t Next;
    };
    for (const auto &start : links) {
        if (state[start.first] != kNew) continue;
        std::vector<Frame> path{{start.first, 0}};
        state[start.first] = kOpen;
        while (!path.empty()) {
            // f is not used after the push_back below, which can move the frames.
            Frame &f = path.back();
            // links[...] may add an empty entry for a menu with no links; std::map insertion keeps
            // the outer loop's iterator valid.
            const std::vector<std::size_t> &out = links[f.Menu];
            if (f.Next >= out.size()) {
                state[f.Menu] = kDone;
                path.pop_back();
                continue;
            }
            const MenuLink &link = MenuLinks[out[f.Next++]];
            int &to = state[link.To];
            // The chain starts where link.To sits on the path: for Main > File and a link File >
            // Main, the message reads 'Main' > 'File' > 'Main'.
            if (to == kOpen) {
                std::string chain;
                bool on = false;
                for (const Frame &p : path) {
                    on = on || p.Menu == link.To;
                    if (on) chain += "'" + p.Menu + "' > ";
                }
                Diag.Error(link.Where, "menu '" + link.To + "' opens itself: " + chain + "'" + link.To + "'");
            } else if (to == kNew && MenusDefined.count(link.To)) {
                to = kOpen;
                path.push_back({link.To, 0});
            }
        }
    }
}
