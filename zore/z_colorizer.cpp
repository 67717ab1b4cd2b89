/*
 * Parses a colorizer block and writes it into the image as records: colour slots, keyword lists,
 * settings and states with their transitions and options. A transition can name a state defined
 * later, so each state reference is written as a 0 placeholder and queued in StateRefs. A
 * transition without its own colour also queues a DefaultColors entry, and ResolveStates patches
 * both kinds at the block's closing brace. A bad value is reported and replaced while parsing goes
 * on; only a syntax error returns false.
 */
#include "zore/z_parser.h"

#include "config/c_cnf.h"
#include "config/c_color.h"
#include "highlight/c_hilit.h"

using namespace cnf;

// Reads a number or a slot name. An unknown or out-of-range slot is reported, consumed and read as
// 0, so only a token of another kind makes this fail.
bool Parser::ColorSlot(int &slot) {
    const Token &t = Peek();
    if (t.Kind == TokenKind::Number) {
        slot = Advance().Number;
        if (slot < 0 || slot >= hc::Count) {
            ErrorAt(t, "a colour slot is 0 to " + std::to_string(hc::Count - 1));
            slot = 0;
        }
        return true;
    }
    if (t.Kind == TokenKind::Ident) {
        slot = ColorSlotByName(t.Text);
        if (slot < 0) {
            ErrorAt(t,
                    "unknown colour slot '" + t.Text + "' (Normal, Bold, String, Comment, ... or 0 to 27)");
            slot = 0;
        }
        Advance();
        return true;
    }
    return SyntaxError("a colour slot expected");
}

bool Parser::ColorizerBlock() {
    std::string name;
    if (!BlockHead(CF_COLORIZER, "the colorizer's name", name)) return false;
    if (!Parent("colorizer", Colorizers, name) || !Expect("{")) return false;
    Colorizer &c = ColorizerStates[name];
    // The queues hold the references of one block. A block that stopped early leaves its entries
    // behind, and they must not be resolved against this block's states.
    StateRefs.clear();
    DefaultColors.clear();
    while (!AtPunct("}")) {
        if (AtWord("colors")) {
            Advance();
            if (!Expect("{")) return false;
            // Writes a CF_COLORS marker, then a CF_INT slot and a CF_STRING colour for each entry,
            // then CF_END. A colour that fails to parse is reported but still written.
            Out.Marker(CF_COLORS);
            while (!AtPunct("}")) {
                int slot;
                std::string value;
                if (!ColorSlot(slot)) return false;
                const Token &valueAt = Peek();
                if (!ExpectText("its colour, such as \"7 0\",", value)) return false;
                TAttr attr;
                if (!ParseColorText(value.c_str(), &attr))
                    ErrorAt(valueAt,
                            "a colour is a hexadecimal digit of foreground, a blank and one of background");
                Out.Number(CF_INT, slot);
                WriteText(CF_STRING, value, valueAt);
            }
            Advance();
            Out.Marker(CF_END);
        } else if (AtWord("keywords")) {
            if (!Keywords(CF_KEYWORDS)) return false;
        } else if (AtWord("set")) {
            if (!Set(SettingScope::Colorizer)) return false;
        } else if (AtWord("state")) {
            if (!State(c)) return false;
        } else {
            return SyntaxError("colors, keywords, set, state or '}' expected");
        }
    }
    Advance();
    // Resolution waits for the closing brace because a transition may lead to a state defined
    // further down. It only patches earlier bytes, so CF_END follows it.
    ResolveStates(c);
    Out.Marker(CF_END);
    return true;
}

// Called on the keywords word, which it consumes. kind chooses the colour syntax that is checked:
// a full colour for CF_KEYWORDS, the state form for CF_STATE_KEYWORDS. The colour record is
// followed by one CF_STRING per keyword and then CF_END; a keyword of bad length is reported yet
// written.
bool Parser::Keywords(int kind) {
    Advance();
    const Token &colorAt = Peek();
    std::string color;
    if (!ExpectText("the keywords' colour", color)) return false;
    TAttr attr;
    if (kind == CF_KEYWORDS && !ParseColorText(color.c_str(), &attr))
        ErrorAt(colorAt, "a colour is a hexadecimal digit of foreground, a blank and one of background");
    if (kind == CF_STATE_KEYWORDS && !ParseStateColorText(color.c_str(), &attr))
        ErrorAt(colorAt, "a state keyword colour is \"-\", \"-F\", \"B-\" or \"BF\" (hexadecimal digits)");
    WriteText(kind, color, colorAt);
    if (!Expect("{")) return false;
    while (!AtPunct("}")) {
        const Token &w = Peek();
        if (w.Kind != TokenKind::Ident && w.Kind != TokenKind::String)
            return SyntaxError("a keyword or '}' expected");
        Advance();
        if (w.Text.empty() || w.Text.size() > 31) ErrorAt(w, "a keyword has 1 to 31 characters");
        WriteText(CF_STRING, w.Text, w);
    }
    Advance();
    Out.Marker(CF_END);
    return true;
}

// A state's number is its position in c.States. A written number must match it; otherwise the
// mismatch is reported and the position is written anyway, so with two states defined "state 3" is
// recorded as state 2. A name must be new. An unnamed state gets an empty name, which no by-name
// reference can match.
bool Parser::State(Colorizer &c) {
    Advance();
    const Token &nameAt = Peek();
    int number = int(c.States.size());
    std::string name;
    if (nameAt.Kind == TokenKind::Number) {
        if (nameAt.Number != number)
            ErrorAt(nameAt, "states are numbered in order: this one is " + std::to_string(number));
        Advance();
    } else if (nameAt.Kind == TokenKind::Ident) {
        name = Advance().Text;
        for (const std::string &s : c.States)
            if (s == name) ErrorAt(nameAt, "state '" + name + "' is already defined");
    } else {
        return SyntaxError("the state's name or number expected");
    }
    int slot = hc::Normal;
    if (!AtPunct("{") && !ColorSlot(slot)) return false;
    c.States.push_back(name);
    c.StateColors.push_back(slot);
    Out.Number(CF_STATE, number);
    Out.Number(CF_INT, slot);
    if (!Expect("{")) return false;
    StateHasOptions = false;
    while (!AtPunct("}")) {
        bool ok;
        if (AtWord("trans"))
            ok = Transition(c);
        else if (AtWord("keywords"))
            ok = Keywords(CF_STATE_KEYWORDS);
        else if (AtWord("options"))
            ok = StateOptions(c);
        else
            return SyntaxError("trans, keywords, options or '}' expected");
        if (!ok) return false;
    }
    Advance();
    return true;
}

// Only where mayStay is set does the word stay mean -1. Any other identifier is kept as a name for
// ResolveStates to look up.
bool Parser::StateReference(bool mayStay, StateRef &ref) {
    const Token &t = Peek();
    ref = StateRef{0, "", 0, mayStay, t.At};
    if (t.Kind == TokenKind::Number) {
        ref.Number = Advance().Number;
        return true;
    }
    if (t.Kind == TokenKind::Ident) {
        if (mayStay && t.Text == "stay")
            ref.Number = -1;
        else
            ref.Name = t.Text;
        Advance();
        return true;
    }
    return SyntaxError(mayStay ? "a state's name, number or stay expected"
                               : "a state's name or number expected");
}

void Parser::WriteStateRef(int kind, StateRef ref) {
    Out.Number(kind, 0);
    ref.At = Out.LastNumberAt();
    StateRefs.push_back(std::move(ref));
}

// Writes a CF_TRANS target, a CF_INT of flags, a CF_INT colour and a CF_STRING match text. set
// adds 0x20 and notset adds 0x40 to the flags, and eol leaves the text empty.
bool Parser::Transition(Colorizer &) {
    Advance();
    const Token &matchAt = Peek();
    int flags = 0;
    std::string text;
    if (AtWord("set") || AtWord("notset")) {
        flags = AtWord("set") ? 0x20 : 0x40;
        Advance();
        if (!ExpectText("the characters of the set", text)) return false;
        if (text.empty()) ErrorAt(matchAt, "an empty set matches nothing");
    } else if (AtWord("eol")) {
        Advance();
    } else if (matchAt.Kind == TokenKind::String) {
        text = Advance().Text;
    } else {
        return SyntaxError(
            "the text a transition matches (\"...\", set \"...\", notset \"...\" or eol) expected");
    }
    if (!Expect("->")) return false;
    StateRef next;
    if (!StateReference(false, next)) return false;
    int slot = -1;
    const Token &slotAt = Peek();
    // The colour is taken only when the token is a number or a known slot name, so a flag word
    // right after the target is not read as a slot.
    if (slotAt.Kind == TokenKind::Number ||
        (slotAt.Kind == TokenKind::Ident && ColorSlotByName(slotAt.Text) >= 0))
        ColorSlot(slot);
    while (Peek().Kind == TokenKind::Ident && TransFlagByName(Peek().Text))
        flags |= TransFlagByName(Advance().Text);
    WriteStateRef(CF_TRANS, next);
    Out.Number(CF_INT, flags);
    Out.Number(CF_INT, slot < 0 ? 0 : slot);
    // With no colour given, the record holds 0 until ResolveStates writes the colour of the target
    // state, found through the reference queued just above.
    if (slot < 0) DefaultColors.push_back({Out.LastNumberAt(), StateRefs.size() - 1});
    WriteText(CF_STRING, text, matchAt);
    return true;
}

// Takes matched, notmatched and nochar targets, wordchars and option words in any order, a
// repeated one overriding the earlier, until a token that is none of them. A second options
// statement in one state is reported but parsed. Writes a CF_STATE_OPTIONS marker, the three
// targets, the option mask and the word characters (empty when absent).
bool Parser::StateOptions(Colorizer &) {
    const Token &at = Advance();
    if (StateHasOptions) ErrorAt(at, "a state takes one options statement");
    StateHasOptions = true;
    StateRef next[3];
    for (StateRef &r : next)
        r = StateRef{0, "", -1, true, at.At};
    int options = 0;
    std::string wordChars;
    const char *const nextWords[3] = {"matched", "notmatched", "nochar"};
    for (;;) {
        int which = -1;
        for (int i = 0; i < 3; i++)
            if (AtWord(nextWords[i])) which = i;
        if (which >= 0) {
            Advance();
            if (!StateReference(true, next[which])) return false;
        } else if (AtWord("wordchars")) {
            Advance();
            if (!ExpectText("the word characters", wordChars)) return false;
        } else if (Peek().Kind == TokenKind::Ident && StateOptionByName(Peek().Text)) {
            options |= StateOptionByName(Advance().Text);
        } else {
            break;
        }
    }
    Out.Marker(CF_STATE_OPTIONS);
    for (StateRef &r : next)
        WriteStateRef(CF_INT, r);
    Out.Number(CF_INT, options);
    WriteText(CF_STRING, wordChars, at);
    return true;
}

// A name resolves to its index in c.States. A number must lie within the state count, or be -1
// where stay was allowed. Otherwise the error is reported and 0 is patched: with 3 states, "-> 5"
// gives "no state 5 (the colorizer has 3)" and state 0.
void Parser::ResolveStates(Colorizer &c) {
    std::vector<int> resolved(StateRefs.size(), 0);
    for (std::size_t i = 0; i < StateRefs.size(); i++) {
        const StateRef &r = StateRefs[i];
        int n = r.Number;
        if (!r.Name.empty()) {
            n = -2;
            for (std::size_t s = 0; s < c.States.size(); s++)
                if (c.States[s] == r.Name) n = int(s);
            if (n < 0) {
                Diag.Error(r.Where, "no state '" + r.Name + "' in this colorizer");
                n = 0;
            }
        } else if (!(r.MayStay && n == -1) && (n < 0 || n >= int(c.States.size()))) {
            Diag.Error(r.Where, "no state " + std::to_string(n) + " (the colorizer has " +
                                    std::to_string(c.States.size()) + ")");
            n = 0;
        }
        resolved[i] = n;
        Out.PatchNumber(r.At, n);
    }
    for (const DefaultColor &d : DefaultColors) {
        // resolved already holds the corrected state, so the range check matters only for a
        // colorizer with no states, where it yields 0.
        int state = resolved[d.StateRefIndex];
        Out.PatchNumber(d.At, state >= 0 && state < int(c.StateColors.size()) ? c.StateColors[state] : 0);
    }
    StateRefs.clear();
    DefaultColors.clear();
}
