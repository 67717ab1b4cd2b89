#pragma once

// Key codes as both front ends deliver them: the low 16 bits are a character or, with KeySpecial,
// a special key; the modifier bits sit above.
using TKeyCode = unsigned int;

constexpr TKeyCode KeySpecial = 0x10000;

constexpr TKeyCode KeyModAlt = 0x100000;
constexpr TKeyCode KeyModCtrl = 0x200000;
constexpr TKeyCode KeyModShift = 0x400000;
constexpr TKeyCode KeyModGray = 0x800000;
constexpr TKeyCode KeyNoScanCode = 0x1000000; // a character that came without a scan code
constexpr TKeyCode KeyModifierOnly = 0x2000000; // a modifier key pressed alone

// Drops the gray-keypad and no-scan-code bits before key codes are compared.
constexpr TKeyCode KeyCompareMask = 0x0E7FFFFF;

constexpr TKeyCode KeyEsc = 0x1001B;
constexpr TKeyCode KeyTab = 0x10009;
constexpr TKeyCode KeyEnter = 0x1000D;
constexpr TKeyCode KeyBackSp = 0x10008;
constexpr TKeyCode KeyF1 = 0x10101;
constexpr TKeyCode KeyF2 = 0x10102;
constexpr TKeyCode KeyF3 = 0x10103;
constexpr TKeyCode KeyF4 = 0x10104;
constexpr TKeyCode KeyF5 = 0x10105;
constexpr TKeyCode KeyF6 = 0x10106;
constexpr TKeyCode KeyF7 = 0x10107;
constexpr TKeyCode KeyF8 = 0x10108;
constexpr TKeyCode KeyF9 = 0x10109;
constexpr TKeyCode KeyF10 = 0x10110;
constexpr TKeyCode KeyF11 = 0x10111;
constexpr TKeyCode KeyF12 = 0x10112;
constexpr TKeyCode KeyUp = 0x10201;
constexpr TKeyCode KeyDown = 0x10202;
constexpr TKeyCode KeyLeft = 0x10203;
constexpr TKeyCode KeyCenter = 0x10204;
constexpr TKeyCode KeyRight = 0x10205;
constexpr TKeyCode KeyHome = 0x10206;
constexpr TKeyCode KeyEnd = 0x10207;
constexpr TKeyCode KeyPgUp = 0x10208;
constexpr TKeyCode KeyPgDn = 0x10209;
constexpr TKeyCode KeyIns = 0x10210;
constexpr TKeyCode KeyDel = 0x10211;
constexpr TKeyCode KeyPause = 0x10401;
constexpr TKeyCode KeyPrtScr = 0x10402;
constexpr TKeyCode KeySysReq = 0x10403;
constexpr TKeyCode KeyBreak = 0x10404;

constexpr TKeyCode KeyCharOf(TKeyCode code) { return code & 0xFFFF; }
constexpr bool KeyIsSpecial(TKeyCode code) { return (code & KeySpecial) != 0; }
