/*
 * Turns key bindings between their text form and a KeySpec, and matches delivered key codes
 * against them. ParseKey reads modifier prefixes, then a name from KeyNameTable or a single
 * character, and folds a Ctrl character to its letter. GetKeyName writes the same form back.
 * KeyProbe normalizes a delivered code once, folding for Shift and Ctrl, so that Matches can
 * compare it with many bindings; KeyMatch is the one-shot form.
 */
#include "config/c_keys.h"

namespace {

bool IsLowerAscii(TKeyCode c) {
    return c >= 'a' && c <= 'z';
}

TKeyCode ModifierBit(char letter) {
    switch (letter) {
    case 'A': return KeyModAlt;
    case 'C': return KeyModCtrl;
    case 'S': return KeyModShift;
    case 'G': return KeyModGray;
    case 'X': return KeySpecial;
    default: return 0;
    }
}

} // namespace

KeySpec ParseKey(std::string_view text) {
    KeySpec keySpec;
    TKeyCode required = 0;
    // Each prefix is a letter and a sign: "C+" requires the modifier and "S-" lets it be present
    // or absent. An unknown letter adds no bit. For example, "C+x" leaves "x" with Ctrl required.
    while (text.size() >= 2 && (text[1] == '+' || text[1] == '-')) {
        TKeyCode bit = ModifierBit(text[0]);
        if (text[1] == '-')
            keySpec.Mask |= bit;
        else
            required |= bit;
        text.remove_prefix(2);
    }

    bool named = false;
    for (const KeyName &row : KeyNameTable) {
        if (text == row.Name) {
            keySpec.Key = row.Code;
            named = true;
            break;
        }
    }
    if (!named) keySpec.Key = text.empty() ? 0 : static_cast<unsigned char>(text[0]);

    // Ctrl with a character names the letter, the way the front ends deliver it.
    if ((required & KeyModCtrl) && !(required & KeySpecial) && keySpec.Key <= 0xFF) {
        // For example, "C+a" has 'a' raised to 'A', and a control byte 0x01 becomes 0x41, also
        // 'A', so both spellings bind the same key.
        if (keySpec.Key <= 0x1F)
            keySpec.Key += 0x40;
        else if (IsLowerAscii(keySpec.Key))
            keySpec.Key -= 0x20;
    }
    keySpec.Key |= required;
    return keySpec;
}

std::string GetKeyName(const KeySpec &keySpec) {
    static constexpr struct {
        TKeyCode Bit;
        char Letter;
    } kPairs[] = {{KeyModAlt, 'A'}, {KeyModCtrl, 'C'}, {KeyModGray, 'G'}, {KeyModShift, 'S'}};

    std::string out;
    for (const auto &pair : kPairs) {
        if (keySpec.Key & pair.Bit) out.append({pair.Letter, '+'});
        if (keySpec.Mask & pair.Bit) out.append({pair.Letter, '-'});
    }

    TKeyCode k = keySpec.Key & 0xFFFFF;
    if (k == 0x20) {
        out += "Space";
    } else if (k <= 0xFF) {
        if (k != 0) // an empty key prints nothing after its modifiers
            out += static_cast<char>(k);
    } else {
        for (const KeyName &row : KeyNameTable) {
            if (row.Code == k) {
                out += row.Name;
                break;
            }
        }
    }
    return out;
}

KeyProbe::KeyProbe(TKeyCode code) {
    TKeyCode ch = code & 0xFFFF;
    TKeyCode mods = code & 0xFEFF0000;

    // When Shift is the only modifier it is dropped, so Shift with 'a' matches like the bare
    // delivered character. With other modifiers present, a lower-case letter is raised to upper
    // case instead.
    if ((code & KeyModShift) && ch <= 0xFF) {
        if (mods == KeyModShift)
            mods &= ~KeyModShift; // a shifted character stands for itself
        else if (ch <= 0x7F && IsLowerAscii(ch))
            ch -= 0x20;
    }
    if ((mods & KeyModCtrl) && !(mods & KeySpecial) && ch <= 0x1F) ch += 0x40;
    Ch = ch;
    ChUpper = IsLowerAscii(ch) ? ch - 0x20 : ch; // a binding that masks Shift ignores the case
    Mods = mods;
}

int KeyMatch(TKeyCode code, TKeyCode mask, TKeyCode key) {
    return KeyProbe(code).Matches(mask, key) ? 1 : 0;
}
