#pragma once

// GDK key events to the shared key codes. A pure function of the key value, the modifier state
// as X reports it (the state before the event) and press or release, so that it can be tested
// without a display. Plain text keys go to the input method instead, whose committed text then
// arrives one key event per byte of its UTF-8.

#include <string_view>
#include <vector>

#include "config/c_keycode.h"

struct KeyTranslation {
    enum class Kind {
        Drop, // no event
        Key,  // Code is the event's key code (What by Release)
        Text, // for the input method; the key value's own text when the method takes nothing
    } What = Kind::Drop;
    TKeyCode Code = 0;
    bool Release = false; // What 2 rather than 1
};

KeyTranslation TranslateKey(unsigned keyval, unsigned state, bool release);
// Ctrl, Alt and Shift of a GDK modifier state as key-code bits.
TKeyCode KeyModifiers(unsigned state);
// The key codes of committed text: one per byte.
std::vector<TKeyCode> TextKeyCodes(std::string_view utf8);
// Keys that go to the view before the frame's accelerators see them.
bool KeyBypassesAccelerators(unsigned keyval, unsigned state, bool altFunctionKeysToView);
