#include "pm/pm_keys.h"

#include <gdk/gdk.h>

namespace {

struct KeyRow {
    unsigned Keyval;
    TKeyCode Code;
};

// Keys of the separate cursor block are gray; their keypad twins (NumLock off) are not.
constexpr KeyRow kKeyTable[] = {
    {GDK_KEY_F1, KeyF1},
    {GDK_KEY_F2, KeyF2},
    {GDK_KEY_F3, KeyF3},
    {GDK_KEY_F4, KeyF4},
    {GDK_KEY_F5, KeyF5},
    {GDK_KEY_F6, KeyF6},
    {GDK_KEY_F7, KeyF7},
    {GDK_KEY_F8, KeyF8},
    {GDK_KEY_F9, KeyF9},
    {GDK_KEY_F10, KeyF10},
    {GDK_KEY_F11, KeyF11},
    {GDK_KEY_F12, KeyF12},
    // There are no codes above F12: F13 to F24 are Shift+F1 to Shift+F12, as X keyboards label them.
    {GDK_KEY_F13, KeyF1 | KeyModShift},
    {GDK_KEY_F14, KeyF2 | KeyModShift},
    {GDK_KEY_F15, KeyF3 | KeyModShift},
    {GDK_KEY_F16, KeyF4 | KeyModShift},
    {GDK_KEY_F17, KeyF5 | KeyModShift},
    {GDK_KEY_F18, KeyF6 | KeyModShift},
    {GDK_KEY_F19, KeyF7 | KeyModShift},
    {GDK_KEY_F20, KeyF8 | KeyModShift},
    {GDK_KEY_F21, KeyF9 | KeyModShift},
    {GDK_KEY_F22, KeyF10 | KeyModShift},
    {GDK_KEY_F23, KeyF11 | KeyModShift},
    {GDK_KEY_F24, KeyF12 | KeyModShift},
    {GDK_KEY_Escape, KeyEsc},
    {GDK_KEY_KP_Enter, KeyEnter | KeyModGray},
    {GDK_KEY_Return, KeyEnter},
    {GDK_KEY_BackSpace, KeyBackSp},
    {GDK_KEY_space, 0x20},
    {GDK_KEY_KP_Space, 0x20},
    {GDK_KEY_Tab, KeyTab},
    {GDK_KEY_KP_Tab, KeyTab},
    {GDK_KEY_ISO_Left_Tab, KeyTab | KeyModShift},
    {GDK_KEY_Up, KeyUp | KeyModGray},
    {GDK_KEY_Down, KeyDown | KeyModGray},
    {GDK_KEY_Left, KeyLeft | KeyModGray},
    {GDK_KEY_Right, KeyRight | KeyModGray},
    {GDK_KEY_Home, KeyHome | KeyModGray},
    {GDK_KEY_End, KeyEnd | KeyModGray},
    {GDK_KEY_Page_Down, KeyPgDn | KeyModGray},
    {GDK_KEY_Page_Up, KeyPgUp | KeyModGray},
    {GDK_KEY_Insert, KeyIns | KeyModGray},
    {GDK_KEY_Delete, KeyDel | KeyModGray},
    {GDK_KEY_KP_Up, KeyUp},
    {GDK_KEY_KP_Down, KeyDown},
    {GDK_KEY_KP_Left, KeyLeft},
    {GDK_KEY_KP_Right, KeyRight},
    {GDK_KEY_KP_Home, KeyHome},
    {GDK_KEY_KP_End, KeyEnd},
    {GDK_KEY_KP_Page_Down, KeyPgDn},
    {GDK_KEY_KP_Page_Up, KeyPgUp},
    {GDK_KEY_KP_Insert, KeyIns},
    {GDK_KEY_KP_Delete, KeyDel},
    {GDK_KEY_KP_Add, 0x2B | KeyModGray},
    {GDK_KEY_KP_Subtract, 0x2D | KeyModGray},
    {GDK_KEY_KP_Multiply, 0x2A | KeyModGray},
    {GDK_KEY_KP_Divide, 0x2F | KeyModGray},
    {GDK_KEY_Break, KeyBreak},
    {GDK_KEY_Pause, KeyPause},
    {GDK_KEY_Print, KeyPrtScr},
    {GDK_KEY_Sys_Req, KeySysReq},
    {GDK_KEY_Control_L, KeyModifierOnly | 0x302},
    {GDK_KEY_Control_R, KeyModifierOnly | 0x302},
    {GDK_KEY_Alt_L, KeyModifierOnly | 0x301},
    {GDK_KEY_Alt_R, KeyModifierOnly | 0x301},
    {GDK_KEY_Meta_L, KeyModifierOnly | 0x301},
    {GDK_KEY_Meta_R, KeyModifierOnly | 0x301},
    {GDK_KEY_ISO_Level3_Shift, KeyModifierOnly | 0x301}, // AltGr
    {GDK_KEY_Mode_switch, KeyModifierOnly | 0x301},
    {GDK_KEY_Shift_L, KeyModifierOnly | 0x303},
    {GDK_KEY_Shift_R, KeyModifierOnly | 0x303},
    {GDK_KEY_Caps_Lock, KeyModifierOnly | 0x304},
    {GDK_KEY_Num_Lock, KeyModifierOnly | 0x305},
    {GDK_KEY_Scroll_Lock, KeyModifierOnly | 0x306},
};

const KeyRow *FindKey(unsigned keyval) {
    for (const KeyRow &row : kKeyTable)
        if (row.Keyval == keyval) return &row;
    return nullptr;
}

// The modifier that the key itself is, so that its own press counts and its release does not.
unsigned OwnModifier(unsigned keyval) {
    switch (keyval) {
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return GDK_CONTROL_MASK;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R: return GDK_MOD1_MASK;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return GDK_SHIFT_MASK;
    default: return 0;
    }
}

// Digits and the point of the keypad while NumLock is on, and the keypad keys that give no code.
bool IsKeypadDigitOrNav(unsigned keyval) {
    return (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) || keyval == GDK_KEY_KP_Decimal ||
           (keyval >= GDK_KEY_KP_Home && keyval <= GDK_KEY_KP_Delete);
}

// Letters under Alt are upper case; Ctrl with a letter gives the upper-case letter whether the
// letter or its control character came.
TKeyCode Fold(TKeyCode code, TKeyCode mods) {
    bool alt = mods & KeyModAlt, ctrl = mods & KeyModCtrl, gray = mods & KeyModGray;
    if (alt && !gray && code >= 'a' && code <= 'z') code -= 0x20;
    if (ctrl && !alt && !gray) {
        if (code >= 0x61 && code <= 0x80)
            code -= 0x60;
        else if (code >= 0x41 && code <= 0x60)
            code -= 0x40;
    }
    if (ctrl && code <= 0x1F) code += 0x40;
    return code;
}

} // namespace

TKeyCode KeyModifiers(unsigned state) {
    TKeyCode mods = 0;
    if (state & GDK_CONTROL_MASK) mods |= KeyModCtrl;
    if (state & GDK_MOD1_MASK) mods |= KeyModAlt;
    if (state & GDK_SHIFT_MASK) mods |= KeyModShift;
    return mods;
}

KeyTranslation TranslateKey(unsigned keyval, unsigned state, bool release) {
    KeyTranslation t;
    t.Release = release;
    unsigned own = OwnModifier(keyval);
    state = release ? state & ~own : state | own;
    TKeyCode mods = KeyModifiers(state);

    if (keyval == GDK_KEY_KP_Begin) return t; // the keypad centre has no code here
    // Alt with keypad digits types a character by number on other systems: never a key.
    if (mods == KeyModAlt && IsKeypadDigitOrNav(keyval)) return t;

    TKeyCode code;
    if (const KeyRow *row = FindKey(keyval)) {
        code = row->Code;
        mods |= code & KeyModGray;
        code &= ~KeyModGray;
    } else {
        // Without Ctrl or Alt a key is text and its bytes come from the input method (a dead key
        // too, which has no text of its own).
        if (!release && !(mods & (KeyModCtrl | KeyModAlt))) {
            t.What = KeyTranslation::Kind::Text;
            return t;
        }
        gunichar ch = gdk_keyval_to_unicode(keyval);
        if (ch == 0) return t; // no text and no code: volume keys, launchers, a dead key released
        code = ch;
    }
    code = KeyIsSpecial(code) || (code & KeyModifierOnly) ? code : Fold(code, mods);
    t.What = KeyTranslation::Kind::Key;
    t.Code = code | mods;
    return t;
}

std::vector<TKeyCode> TextKeyCodes(std::string_view utf8) {
    std::vector<TKeyCode> codes;
    codes.reserve(utf8.size());
    for (char c : utf8)
        codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

bool KeyBypassesAccelerators(unsigned keyval, unsigned state, bool altFunctionKeysToView) {
    bool shift = state & GDK_SHIFT_MASK, ctrl = state & GDK_CONTROL_MASK, alt = state & GDK_MOD1_MASK;
    if ((keyval == GDK_KEY_F1 || keyval == GDK_KEY_F10) && !shift && !ctrl && !alt) return true;
    if (alt && !shift && !ctrl &&
        (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_space))
        return true;
    gunichar ch = gdk_keyval_to_unicode(keyval);
    if (alt && ch < 0x80 && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return true;
    return alt && altFunctionKeysToView && keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24;
}
