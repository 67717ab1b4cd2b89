#pragma once

#include "config/c_keycode.h"

#include <string>
#include <string_view>

// A key as the configuration writes it: the required modifiers and the key in Key, the modifiers
// that may be present or not in Mask.
struct KeySpec {
    TKeyCode Mask = 0;
    TKeyCode Key = 0;
};

struct KeyName {
    const char *Name;
    TKeyCode Code;
};

// Searched in this order by name and by code; "Space" is the only plain character.
inline constexpr KeyName KeyNameTable[] = {
    {"Esc", KeyEsc},       {"Tab", KeyTab},     {"Space", 0x20},       {"Enter", KeyEnter},
    {"BackSp", KeyBackSp}, {"F1", KeyF1},       {"F2", KeyF2},         {"F3", KeyF3},
    {"F4", KeyF4},         {"F5", KeyF5},       {"F6", KeyF6},         {"F7", KeyF7},
    {"F8", KeyF8},         {"F9", KeyF9},       {"F10", KeyF10},       {"F11", KeyF11},
    {"F12", KeyF12},       {"Left", KeyLeft},   {"Right", KeyRight},   {"Up", KeyUp},
    {"Down", KeyDown},     {"Home", KeyHome},   {"End", KeyEnd},       {"PgUp", KeyPgUp},
    {"PgDn", KeyPgDn},     {"Ins", KeyIns},     {"Del", KeyDel},       {"Center", KeyCenter},
    {"Break", KeyBreak},   {"Pause", KeyPause}, {"PrtScr", KeyPrtScr}, {"SysReq", KeySysReq},
};

// Never fails: text that names no key gives its first character (or 0 when nothing is left).
KeySpec ParseKey(std::string_view text);
// The text form that ParseKey reads back; at most 22 characters.
std::string GetKeyName(const KeySpec &keySpec);
// 1 when a key code delivered by a front end matches the binding (Mask, Key), else 0.
int KeyMatch(TKeyCode code, TKeyCode mask, TKeyCode key);
// The character part of a binding's Key with a lower-case letter made upper case.
inline TKeyCode FoldedKeyChar(TKeyCode key) {
    TKeyCode ch = key & 0xFFFF;
    return ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch;
}
// KeyMatch with the work that depends on the code alone done once, for a walk over many bindings.
class KeyProbe {
  public:
    explicit KeyProbe(TKeyCode code);
    bool Matches(TKeyCode mask, TKeyCode key) const {
        return (((mask & KeyModShift) ? ChUpper : Ch) | (Mods & ~mask)) == key;
    }
    // Every binding that matches names this character: FoldedKeyChar of its Key.
    TKeyCode FoldedChar() const { return ChUpper; }

  private:
    TKeyCode Ch, ChUpper, Mods;
};
