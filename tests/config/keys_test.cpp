/*
 * Checks three functions of the key code against tables: ParseKey turns a key text such as
 * "C+G-PgUp" into a mask and a key code, GetKeyName prints such a spec back, and KeyMatch decides
 * whether a delivered code fits a spec. Every parse case is also a round trip: the printed name is
 * parsed again and must give the same spec, so the printer cannot drop anything the parser keeps.
 * The match table runs separately and starts from parsed text rather than hand-built masks.
 */
#include "config/c_keys.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace {

// Values are compared as hex text so that a failed expectation prints the modifier bits readably
// instead of a large decimal number.
std::string Hex(TKeyCode v) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << v;
    return s.str();
}

// Per the cases, Mask holds the modifiers written with "-" ("G-Left" gives KeyModGray there), Key
// holds the code with the "+" modifiers, and Printed is the expected GetKeyName text.
struct ParseCase {
    const char *Text;
    TKeyCode Mask;
    TKeyCode Key;
    const char *Printed;
};

} // namespace

TEST(KeySpec, ParsesAndPrintsBack) {
    // The cases fix quieter rules: after Ctrl a letter is upper-cased ("C+a" and "C+\x01" both
    // give 'A'), but after Alt it keeps its case. An unknown name falls back to its first
    // character ("Left2" is 'L'), an unknown prefix is dropped ("Q+F1") and a repeated one counts
    // once. Modifiers print in the order A, C, G, S, with "+" before "-".
    const ParseCase cases[] = {
        {"C+F1", 0, KeyModCtrl | KeyF1, "C+F1"},
        {"A+G-Up", KeyModGray, KeyModAlt | KeyUp, "A+G-Up"},
        {"S+Tab", 0, KeyModShift | KeyTab, "S+Tab"},
        {"G+*", 0, KeyModGray | '*', "G+*"},
        {"Space", 0, ' ', "Space"},
        {"C+Space", 0, KeyModCtrl | ' ', "C+Space"},
        {"C+A", 0, KeyModCtrl | 'A', "C+A"},
        {"C+a", 0, KeyModCtrl | 'A', "C+A"},
        {"A+a", 0, KeyModAlt | 'a', "A+a"},
        {"C+_", 0, KeyModCtrl | '_', "C+_"},
        {"C+\x01", 0, KeyModCtrl | 'A', "C+A"},
        {"A+G++", 0, KeyModAlt | KeyModGray | '+', "A+G++"},
        {"G+S+-", 0, KeyModGray | KeyModShift | '-', "G+S+-"},
        {"A+-", 0, KeyModAlt | '-', "A+-"},
        {"+", 0, '+', "+"},
        {"G-Left", KeyModGray, KeyLeft, "G-Left"},
        {"A+C+G-PgUp", KeyModGray, KeyModAlt | KeyModCtrl | KeyPgUp, "A+C+G-PgUp"},
        {"S+C+A", 0, KeyModCtrl | KeyModShift | 'A', "C+S+A"},
        {"G-S+C+Left", KeyModGray, KeyModCtrl | KeyModShift | KeyLeft, "C+G-S+Left"},
        {"A+S-F4", KeyModShift, KeyModAlt | KeyF4, "A+S-F4"},
        {"Left2", 0, 'L', "L"},
        {"left", 0, 'l', "l"},
        {"Q+F1", 0, KeyF1, "F1"},
        {"C+C+F1", 0, KeyModCtrl | KeyF1, "C+F1"},
        {"Center", 0, KeyCenter, "Center"},
        {"SysReq", 0, KeySysReq, "SysReq"},
        {"F10", 0, KeyF10, "F10"},
        {"\\", 0, '\\', "\\"},
        {"", 0, 0, ""},
        // The longest text there is: every pair and a six-letter name.
        {"S-S+G-G+C-C+A-A+Center", KeyModAlt | KeyModCtrl | KeyModGray | KeyModShift,
         KeyModAlt | KeyModCtrl | KeyModGray | KeyModShift | KeyCenter, "A+A-C+C-G+G-S+S-Center"},
    };
    for (const ParseCase &c : cases) {
        KeySpec keySpec = ParseKey(c.Text);
        EXPECT_EQ(Hex(keySpec.Mask), Hex(c.Mask)) << "mask of \"" << c.Text << '"';
        EXPECT_EQ(Hex(keySpec.Key), Hex(c.Key)) << "key of \"" << c.Text << '"';
        std::string printed = GetKeyName(keySpec);
        EXPECT_EQ(printed, c.Printed) << "name of \"" << c.Text << '"';
        // Reparsing the printed name proves the printer's output is itself valid input for the
        // parser.
        KeySpec again = ParseKey(printed);
        EXPECT_TRUE(again.Mask == keySpec.Mask && again.Key == keySpec.Key)
            << "\"" << printed << "\" reads back differently";
    }
}

// A special code that has no name prints only its modifier prefix, which here is "A+G-", and with
// no modifiers it prints as an empty string.
TEST(KeySpec, UnnamedSpecialKeysPrintOnlyTheirModifiers) {
    EXPECT_EQ(GetKeyName({KeyModGray, KeyModAlt | 0x10300}), "A+G-");
    EXPECT_EQ(GetKeyName({0, 0x10300}), "");
}

namespace {

struct MatchCase {
    const char *Name;
    TKeyCode Code;
    int Expected;
};

} // namespace

// The rows show that "S-" accepts a code with or without Shift, that a control code such as 0x01
// fits the letter it stands for, and that a special key such as Enter never fits a letter spec
// ("C+M"). A "G-" key also accepts the non-gray code, while a plain spec refuses the gray one.
TEST(KeySpec, MatchesKeyCodes) {
    const MatchCase cases[] = {
        // A shifted character stands for itself.
        {"A", KeyModShift | 'A', 1},
        {"!", KeyModShift | '!', 1},
        {"A", 'a', 0},
        {"a", 'a', 1},
        {"S-A", 'a', 1},
        {"S-A", KeyModShift | 'A', 1},
        {"A+A", KeyModAlt | 'A', 1},
        {"A+A", KeyModAlt | 'a', 0},
        {"A+A", KeyModAlt | KeyModShift | 'a', 0},
        {"A+S+A", KeyModAlt | KeyModShift | 'a', 1},
        {"A+S-A", KeyModAlt | 'A', 1},
        {"A+S-A", KeyModAlt | KeyModShift | 'a', 1},
        // Control codes stand for their letters; special keys are left alone.
        {"C+A", KeyModCtrl | 0x01, 1},
        {"C+A", KeyModCtrl | 'A', 1},
        {"C+_", KeyModCtrl | 0x1F, 1},
        {"C+Enter", KeyModCtrl | KeyEnter, 1},
        {"C+M", KeyModCtrl | KeyEnter, 0},
        {"C+M", KeyModCtrl | 0x0D, 1},
        {"S+Tab", KeyModShift | KeyTab, 1},
        {"S+Tab", KeyTab, 0},
        {"Tab", KeyModShift | KeyTab, 0},
        // Gray and non-gray keys.
        {"G-Left", KeyLeft, 1},
        {"G-Left", KeyModGray | KeyLeft, 1},
        {"Left", KeyModGray | KeyLeft, 0},
        {"Left", KeyLeft, 1},
        {"G+*", KeyModGray | '*', 1},
        {"G+*", '*', 0},
        {"G+S++", KeyModGray | KeyModShift | '+', 1},
        {"C+G-PgUp", KeyModCtrl | KeyModGray | KeyPgUp, 1},
        {"C+G-PgUp", KeyModCtrl | KeyPgUp, 1},
        {"C+G-PgUp", KeyPgUp, 0},
        {"A+G-Up", KeyModAlt | KeyModShift | KeyUp, 0},
        // A character without a scan code matches like any other.
        {"a", KeyNoScanCode | 'a', 1},
        {"Space", ' ', 1},
        {"C+Space", KeyModCtrl | ' ', 1},
    };
    for (const MatchCase &c : cases) {
        KeySpec keySpec = ParseKey(c.Name);
        EXPECT_EQ(KeyMatch(c.Code, keySpec.Mask, keySpec.Key), c.Expected)
            << '"' << c.Name << "\" against " << Hex(c.Code);
    }
}
