// GDK key events to key codes, as one table: key value, modifier state as X reports it (before
// the event), press or release, and what the view receives.

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "pm/pm_keys.h"

namespace {

using Kind = KeyTranslation::Kind;

// One row of the table: the key value, the modifier mask from before the event, press or release,
// and the expected kind and code. Code is 0 and unchecked for Text and Drop rows.
struct KeyCase {
    const char *Name;
    unsigned Keyval;
    unsigned State;
    bool Release;
    Kind What;
    TKeyCode Code;
};

// These masks are the ones the table assumes: Mod1 for Alt, Mod2 for NumLock and Mod5 for AltGr.
// AltGr text must not count as Alt.
constexpr unsigned C = GDK_CONTROL_MASK, A = GDK_MOD1_MASK, S = GDK_SHIFT_MASK, NumLock = GDK_MOD2_MASK;
constexpr unsigned AltGr = GDK_MOD5_MASK;

// As the rows show, a letter with Ctrl is coded by its capital (0x43 for c). Adding Shift adds
// 0x400000 (0x200043 becomes 0x600043). A gray key differs from its keypad twin by 0x800000
// (0x810206 against 0x10206). A lone modifier key's press counts its own bit, 0x2200302, while its
// release does not, 0x2000302.
const KeyCase kCases[] = {
    {"Ctrl+c", 'c', C, false, Kind::Key, 0x200043},
    {"Ctrl+C (with Shift)", 'C', C | S, false, Kind::Key, 0x600043},
    {"Alt+x", 'x', A, false, Kind::Key, 0x100058},
    {"Alt+Shift+x", 'X', A | S, false, Kind::Key, 0x500058},
    {"Ctrl+Alt+a", 'a', C | A, false, Kind::Key, 0x300041},
    {"Ctrl+[ stays [", '[', C, false, Kind::Key, 0x20005B},
    {"Ctrl+Space", GDK_KEY_space, C, false, Kind::Key, 0x200020},
    {"Space", GDK_KEY_space, 0, false, Kind::Key, 0x20},
    {"plain letter is text", 'a', 0, false, Kind::Text, 0},
    {"Shift letter is text", 'A', S, false, Kind::Text, 0},
    {"AltGr letter is text, not Alt", GDK_KEY_at, AltGr, false, Kind::Text, 0},
    {"dead key goes to the input method", GDK_KEY_dead_acute, 0, false, Kind::Text, 0},
    {"dead key released", GDK_KEY_dead_acute, 0, true, Kind::Drop, 0},
    {"gray Home", GDK_KEY_Home, 0, false, Kind::Key, 0x810206},
    {"gray Ctrl+Right", GDK_KEY_Right, C, false, Kind::Key, 0xA10205},
    {"gray Delete", GDK_KEY_Delete, 0, false, Kind::Key, 0x810211},
    {"keypad Home, NumLock off", GDK_KEY_KP_Home, 0, false, Kind::Key, 0x10206},
    {"keypad 7, NumLock on", GDK_KEY_KP_7, NumLock, false, Kind::Text, 0},
    {"keypad point, NumLock on", GDK_KEY_KP_Decimal, NumLock, false, Kind::Text, 0},
    {"keypad centre, NumLock off", GDK_KEY_KP_Begin, 0, false, Kind::Drop, 0},
    {"Alt+keypad 1 is dropped", GDK_KEY_KP_1, A | NumLock, false, Kind::Drop, 0},
    {"Alt+keypad End is dropped", GDK_KEY_KP_End, A, false, Kind::Drop, 0},
    {"Alt+keypad plus", GDK_KEY_KP_Add, A, false, Kind::Key, 0x90002B},
    {"keypad minus", GDK_KEY_KP_Subtract, 0, false, Kind::Key, 0x80002D},
    {"keypad star", GDK_KEY_KP_Multiply, 0, false, Kind::Key, 0x80002A},
    {"keypad slash", GDK_KEY_KP_Divide, 0, false, Kind::Key, 0x80002F},
    {"keypad Enter", GDK_KEY_KP_Enter, 0, false, Kind::Key, 0x81000D},
    {"main Enter", GDK_KEY_Return, 0, false, Kind::Key, 0x1000D},
    {"Shift+Tab as ISO_Left_Tab", GDK_KEY_ISO_Left_Tab, S, false, Kind::Key, 0x410009},
    {"Shift+Tab as Tab", GDK_KEY_Tab, S, false, Kind::Key, 0x410009},
    {"F1", GDK_KEY_F1, 0, false, Kind::Key, 0x10101},
    {"F10", GDK_KEY_F10, 0, false, Kind::Key, 0x10110},
    {"Alt+F4", GDK_KEY_F4, A, false, Kind::Key, 0x110104},
    {"F13 is Shift+F1", GDK_KEY_F13, 0, false, Kind::Key, 0x410101},
    {"F24 is Shift+F12", GDK_KEY_F24, 0, false, Kind::Key, 0x410112},
    {"Esc", GDK_KEY_Escape, 0, false, Kind::Key, 0x1001B},
    {"BackSp", GDK_KEY_BackSpace, 0, false, Kind::Key, 0x10008},
    {"Pause", GDK_KEY_Pause, 0, false, Kind::Key, 0x10401},
    {"Ctrl alone, its own state counted in", GDK_KEY_Control_L, 0, false, Kind::Key, 0x2200302},
    {"Ctrl released, its own state gone", GDK_KEY_Control_L, C, true, Kind::Key, 0x2000302},
    {"Ctrl released with Shift held", GDK_KEY_Control_R, C | S, true, Kind::Key, 0x2400302},
    {"Shift alone", GDK_KEY_Shift_L, 0, false, Kind::Key, 0x2400303},
    {"Alt alone", GDK_KEY_Alt_L, 0, false, Kind::Key, 0x2100301},
    {"AltGr alone is Alt", GDK_KEY_ISO_Level3_Shift, 0, false, Kind::Key, 0x2000301},
    {"CapsLock", GDK_KEY_Caps_Lock, 0, false, Kind::Key, 0x2000304},
    {"NumLock", GDK_KEY_Num_Lock, 0, false, Kind::Key, 0x2000305},
    {"ScrollLock", GDK_KEY_Scroll_Lock, 0, false, Kind::Key, 0x2000306},
    {"letter released", 'a', 0, true, Kind::Key, 0x61},
    {"gray Up released", GDK_KEY_Up, 0, true, Kind::Key, 0x810201},
    {"volume key", GDK_KEY_AudioRaiseVolume, 0, false, Kind::Text, 0},
    {"volume key with Ctrl", GDK_KEY_AudioRaiseVolume, C, false, Kind::Drop, 0},
};

// Kinds are compared as names so a failure prints a word, not an enum value. Any kind other than
// Key or Text prints as "drop".
const char *KindName(Kind k) {
    return k == Kind::Key ? "key" : k == Kind::Text ? "text" : "drop";
}

// Release must echo the input flag for every kind, including text and dropped keys.
TEST(PmKeys, TranslationTable) {
    for (const KeyCase &c : kCases) {
        KeyTranslation t = TranslateKey(c.Keyval, c.State, c.Release);
        EXPECT_EQ(KindName(t.What), std::string(KindName(c.What))) << c.Name;
        if (c.What == Kind::Key) {
            // std::hex makes a wrong code print in the same hexadecimal form the table uses.
            EXPECT_EQ(t.Code, c.Code) << c.Name << std::hex << ": got 0x" << t.Code;
        }
        EXPECT_EQ(t.Release, c.Release) << c.Name;
    }
}

// Committed text is split into one key code per UTF-8 byte, not per character, and empty text
// gives no codes at all.
TEST(PmKeys, CommittedTextIsOneKeyPerByte) {
    // A dead acute then "e" commits "é": two bytes of UTF-8, two key events.
    EXPECT_EQ(TextKeyCodes("\xC3\xA9"), (std::vector<TKeyCode>{0xC3, 0xA9}));
    EXPECT_EQ(TextKeyCodes("a"), (std::vector<TKeyCode>{0x61}));
    EXPECT_TRUE(TextKeyCodes("").empty());
}

// F1 and F10 alone bypass the accelerators, as do Alt with a letter, Return or space. Shift+F10,
// F2 and Alt+1 do not. Alt+F4 bypasses them only when the AltFKeys flag is set.
TEST(PmKeys, KeysThatBypassAccelerators) {
    struct Case {
        unsigned Keyval, State;
        bool AltFKeys, Bypass;
    } cases[] = {
        {GDK_KEY_F1, 0, false, true},     {GDK_KEY_F10, 0, false, true},   {GDK_KEY_F10, S, false, false},
        {GDK_KEY_F2, 0, false, false},    {GDK_KEY_x, A, false, true},     {GDK_KEY_X, A, false, true},
        {GDK_KEY_Return, A, false, true}, {GDK_KEY_space, A, false, true}, {GDK_KEY_F4, A, false, false},
        {GDK_KEY_F4, A, true, true},      {GDK_KEY_1, A, false, false},
    };
    // std::hex prints the key value and state in hexadecimal, the form GDK's key constants and
    // masks are usually read in.
    for (const Case &c : cases)
        EXPECT_EQ(KeyBypassesAccelerators(c.Keyval, c.State, c.AltFKeys), c.Bypass)
            << std::hex << c.Keyval << " state " << c.State << " altF " << c.AltFKeys;
}

} // namespace
