/*
 * Checks the setters SetModeNumber, SetModeString, SetGlobalNumber and SetGlobalString against a
 * table of setting ids, each row giving its kind, whether it must be taken, its default and the
 * variable it lands in. One loop test drives every row through its setter. It uses Snapshot to
 * show that a refused id wrote nothing, and SavedGlobals to put the globals back afterwards.
 * Further tests cover numbers that are adjusted or refused, mode texts shared with a child mode,
 * named mode strings, the default buffer settings, the tab-size floor, character-set parsing and
 * the compiled completion-ignore pattern.
 */
#include "config/c_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "config/c_globals.h"
#include "config/c_mode.h"
#include "mode_fixture.h"
#include "views/gui.h"

namespace {

// Picks which setter a row goes through, and so which of the row's fields matter.
enum class Kind { ModeNumber, ModeText, GlobalNumber, GlobalText };

const char *KindName(Kind k) {
    switch (k) {
    case Kind::ModeNumber: return "mode number";
    case Kind::ModeText: return "mode text";
    case Kind::GlobalNumber: return "global number";
    case Kind::GlobalText: return "global text";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

// Rows with this number skip the default check in the loop, so INT_MIN is only a marker and is
// never compared with a variable.
constexpr int kFrontEnds = INT_MIN; // a default that each front end gives

// One setting id: whether it is a setting of its kind, its default and where it lands.
struct SettingCase {
    Kind kind;
    int id;
    // When false the setter must return -1 and leave every value captured by Snapshot unchanged.
    bool accepted;
    int number = 0;             // default of a number setting
    const char *text = nullptr; // default of a text setting; none for no text
    // Null for refused rows and for accepted id 15, which has no variable; for such rows only the
    // return value is checked.
    int *global = nullptr;      // the variable of a global number
    std::string *globalText = nullptr;
    // Builds the longest accepted text (capacity - 1 bytes) and the shortest refused one (capacity
    // bytes).
    int capacity = 0; // bytes of a global text, its NUL included
};

SettingCase ModeNumber(int id, int def) {
    // Aggregate order puts def in number, leaving text and the pointers null.
    return {Kind::ModeNumber, id, true, def};
}
SettingCase ModeText(int id) {
    // text stays null, matching the null default the loop expects for mode texts.
    return {Kind::ModeText, id, true};
}
SettingCase GlobalNumber(int id, int *var, int def) {
    return {Kind::GlobalNumber, id, true, def, nullptr, var};
}
SettingCase GlobalText(int id, std::string *var, int capacity, const char *def) {
    return {Kind::GlobalText, id, true, 0, def, nullptr, var, capacity};
}
SettingCase Fails(Kind kind, int id) {
    // No variable is set, so a refused row adds nothing to Snapshot or SavedGlobals.
    return {kind, id, false};
}

std::vector<SettingCase> AllSettings() {
    std::vector<SettingCase> rows = {
        // Mode numbers with their defaults (margins as stored, 0-based).
        ModeNumber(0, 1),
        ModeNumber(1, 1),
        ModeNumber(2, 0),
        ModeNumber(3, 1),
        ModeNumber(4, 1),
        ModeNumber(5, 0),
        ModeNumber(6, 8),
        ModeNumber(7, 0),
        ModeNumber(8, 0),
        ModeNumber(9, 0),
        ModeNumber(10, 10),
        ModeNumber(11, 13),
        ModeNumber(12, 1),
        ModeNumber(13, 0),
        ModeNumber(14, 0),
        ModeNumber(15, 0),
        ModeNumber(16, 1),
        ModeNumber(17, 0),
        ModeNumber(18, 0),
        ModeNumber(19, 1),
        ModeNumber(20, -1),
        ModeNumber(21, 256),
        ModeNumber(22, 1),
        ModeNumber(23, 0),
        ModeNumber(24, 0),
        ModeNumber(25, 1),
        ModeNumber(26, 1),
        ModeNumber(27, 0),
        ModeNumber(28, 1),
        ModeNumber(29, 72),
        ModeNumber(30, 1),
        ModeNumber(31, 0),
        ModeNumber(32, 0),
        ModeNumber(33, 1),
        ModeNumber(34, 0),
        ModeNumber(35, 0),
        ModeNumber(36, 0),
        ModeNumber(37, 0),
        ModeNumber(38, 0),
        ModeNumber(39, 0),
        ModeNumber(40, 1),
        ModeNumber(41, 0),
        ModeNumber(42, 0),
        ModeNumber(43, 1),
        ModeNumber(44, 1),
        ModeNumber(45, 0),
        Fails(Kind::ModeNumber, -1),
        Fails(Kind::ModeNumber, 46),
        Fails(Kind::ModeNumber, 53),
        Fails(Kind::ModeNumber, INT_MIN),
        Fails(Kind::ModeNumber, INT_MAX),
        // Mode texts: 256 to 260 and 263 are texts 46 to 53; 261 and 262 the match expressions.
        ModeText(256),
        ModeText(257),
        ModeText(258),
        ModeText(259),
        ModeText(260),
        ModeText(261),
        ModeText(262),
        ModeText(263),
        Fails(Kind::ModeText, 255),
        Fails(Kind::ModeText, 264),
        Fails(Kind::ModeText, 46),
        Fails(Kind::ModeText, 0),
        Fails(Kind::ModeText, -256),
        Fails(Kind::ModeText, INT_MIN),
        // Global numbers, every id from 0 to 53.
        Fails(Kind::GlobalNumber, 0),
        GlobalNumber(1, &CIndentParams[0], 4),
        GlobalNumber(2, &CIndentParams[1], 0),
        GlobalNumber(3, &RexxIndentParams[0], 4),
        Fails(Kind::GlobalNumber, 4),
        Fails(Kind::GlobalNumber, 5),
        GlobalNumber(6, &InitialWidth, -1),
        GlobalNumber(7, &InitialHeight, -1),
        GlobalNumber(8, &CursorInsertStart, 90),
        GlobalNumber(9, &CursorInsertEnd, 100),
        GlobalNumber(10, &CursorOverStart, 0),
        GlobalNumber(11, &CursorOverEnd, 100),
        GlobalNumber(12, &SysClipboard, 0),
        GlobalNumber(13, &ShowHScroll, kFrontEnds),
        GlobalNumber(14, &ShowVScroll, kFrontEnds),
        GlobalNumber(15, nullptr, 1),
        GlobalNumber(16, &FilePromptSelect, 0),
        Fails(Kind::GlobalNumber, 17),
        GlobalNumber(18, &CIndentParams[3], 0),
        Fails(Kind::GlobalNumber, 19),
        Fails(Kind::GlobalNumber, 20),
        Fails(Kind::GlobalNumber, 21),
        GlobalNumber(22, &ShowMenuBar, kFrontEnds),
        GlobalNumber(23, &CIndentParams[4], 4),
        GlobalNumber(24, &CIndentParams[5], 0),
        GlobalNumber(25, &CIndentParams[6], 4),
        GlobalNumber(26, &CIndentParams[7], 0),
        GlobalNumber(27, &CIndentParams[8], 0),
        GlobalNumber(28, &CIndentParams[9], 1),
        Fails(Kind::GlobalNumber, 29),
        GlobalNumber(30, &CloseToDirectory, 1),
        Fails(Kind::GlobalNumber, 31),
        GlobalNumber(32, &CIndentParams[2], -1),
        GlobalNumber(33, &RexxIndentParams[1], 0),
        GlobalNumber(34, &HistoryEnabled, 0),
        GlobalNumber(35, &DesktopLoad, 0),
        GlobalNumber(36, &DesktopAutoSave, 0),
        Fails(Kind::GlobalNumber, 37),
        GlobalNumber(38, &KeepMessages, 0),
        GlobalNumber(39, &ScrollBorderX, 0),
        GlobalNumber(40, &ScrollBorderY, 0),
        GlobalNumber(41, &ScrollJumpX, 8),
        GlobalNumber(42, &ScrollJumpY, 1),
        GlobalNumber(43, &ToolBarMode, kFrontEnds),
        GlobalNumber(44, &UseDialogs, 1),
        GlobalNumber(45, &AltFunctionKeysToView, 0),
        GlobalNumber(46, &AsciiDrawChars, 0),
        GlobalNumber(47, &ScrollPastEnd, 0),
        GlobalNumber(48, &DesktopLocation, 0),
        Fails(Kind::GlobalNumber, 49),
        GlobalNumber(50, &CIndentParams[11], 4),
        GlobalNumber(51, &CIndentParams[10], -1),
        GlobalNumber(52, &CIndentParams[12], 4),
        Fails(Kind::GlobalNumber, 53),
        Fails(Kind::GlobalNumber, -1),
        Fails(Kind::GlobalNumber, INT_MIN),
        // Global texts; 20 (a compiled pattern) has a test of its own.
        GlobalText(19, &DefaultModeName, 32, ""),
        GlobalText(31, &PrintDevice, 260, "|lpr"),
        GlobalText(32, &CompileCommand, 256, "make"),
        GlobalText(37, &WindowFont, 64, ""),
        GlobalText(49, &HelpCommand, 128, "man -a"),
        Fails(Kind::GlobalText, 0),
        Fails(Kind::GlobalText, 1),
        Fails(Kind::GlobalText, 18),
        Fails(Kind::GlobalText, 21),
        Fails(Kind::GlobalText, 30),
        Fails(Kind::GlobalText, 50),
        Fails(Kind::GlobalText, 256),
        Fails(Kind::GlobalText, -19),
    };
    // Snapshot and SavedGlobals walk these same rows, so every variable listed here is both
    // captured and restored.
    return rows;
}

// Everything a setter could write, to show that a refused one wrote nothing.
struct Snapshot {
    // Raw copy of the mode's number array, compared bytewise by operator==.
    int ModeNums[bf::NumberCount];
    // Holds pointer values, so a refused setter that swapped in an equal text at a new address
    // would still count as a write.
    const char *ModeTexts[bf::TextCount];
    // The match expressions for ids 261 and 262 live outside Flags, so they are captured
    // separately.
    std::string MatchName, MatchLine;
    // Filled in row order; two snapshots built from the same rows line up element by element.
    std::vector<int> Globals;
    std::vector<std::string> GlobalTexts;

    Snapshot(const EMode &m, const std::vector<SettingCase> &rows)
        : MatchName(m.MatchName), MatchLine(m.MatchLine) {
        std::memcpy(ModeNums, m.Flags.Num, sizeof ModeNums);
        std::memcpy(ModeTexts, m.Flags.Str, sizeof ModeTexts);
        for (const SettingCase &r : rows) {
            if (r.global) Globals.push_back(*r.global);
            if (r.globalText) GlobalTexts.push_back(*r.globalText);
        }
    }
    // Used in place of EXPECT_EQ because Snapshot has no printer for failure output.
    bool operator==(const Snapshot &o) const {
        return std::memcmp(ModeNums, o.ModeNums, sizeof ModeNums) == 0 &&
               std::memcmp(ModeTexts, o.ModeTexts, sizeof ModeTexts) == 0 && MatchName == o.MatchName &&
               MatchLine == o.MatchLine && Globals == o.Globals && GlobalTexts == o.GlobalTexts;
    }
};

// Global settings put back after the test.
struct SavedGlobals {
    // Each variable's address paired with the value it had when the object was built.
    std::vector<std::pair<int *, int>> Numbers;
    std::vector<std::pair<std::string *, std::string>> Texts;
    explicit SavedGlobals(const std::vector<SettingCase> &rows) {
        for (const SettingCase &r : rows) {
            if (r.global) Numbers.emplace_back(r.global, *r.global);
            if (r.globalText) Texts.emplace_back(r.globalText, *r.globalText);
        }
    }
    // Runs when the test body returns, including after failed expectations, so later tests see the
    // original globals.
    ~SavedGlobals() {
        for (auto &[var, value] : Numbers)
            *var = value;
        for (auto &[var, value] : Texts)
            *var = value;
    }
};

using ModeSettings = ModeTest;

TEST_F(ModeSettings, EverySettingIdWithItsDefaultAndWhetherItIsTaken) {
    const std::vector<SettingCase> rows = AllSettings();
    // Built before any setter runs, so it saves the values the program started with.
    SavedGlobals saved(rows);
    EMode *mode = AddMode("T");
    const EBufferSettings &defaults = DefaultModeFlags();

    for (const SettingCase &r : rows) {
        // Labels every failure with its row, such as "mode number 6".
        SCOPED_TRACE(testing::Message() << KindName(r.kind) << " " << r.id);
        // Taken per row, so a refused row is compared with the state left by the accepted rows
        // before it.
        const Snapshot before(*mode, rows);
        int result = 0;
        switch (r.kind) {
        case Kind::ModeNumber:
            if (r.accepted) {
                // Indexed only for accepted ids, which lie in 0 to 45; refused ids such as -1 or
                // INT_MAX would fall outside the array.
                EXPECT_EQ(defaults.Num[r.id], r.number) << "default";
            }
            result = SetModeNumber(mode, r.id, 3);
            if (r.accepted) {
                // Ids 28 and 29 store one less than given, so 3 becomes 2; every other accepted id
                // keeps 3.
                EXPECT_EQ(mode->Flags.Num[r.id], r.id == 28 || r.id == 29 ? 2 : 3);
            }
            break;
        case Kind::ModeText:
            // Texts map to slot 46 + id - 256, so 256 lands in slot 46 and 263 in slot 53; 261 and
            // 262 have no slot.
            if (r.accepted && r.id != 261 && r.id != 262) {
                EXPECT_EQ(defaults.Text(46 + r.id - 256), nullptr) << "default";
            }
            result = SetModeString(mode, r.id, "ab");
            if (r.accepted && r.id == 261) {
                EXPECT_EQ(mode->MatchName, "ab");
            }
            if (r.accepted && r.id == 262) {
                EXPECT_EQ(mode->MatchLine, "ab");
            }
            if (r.accepted && r.id != 261 && r.id != 262) {
                EXPECT_STREQ(mode->Flags.Text(46 + r.id - 256), "ab");
            }
            break;
        case Kind::GlobalNumber:
            // The default is checked only where a variable exists and the table gives a real
            // value.
            if (r.accepted && r.global && r.number != kFrontEnds) {
                EXPECT_EQ(*r.global, r.number) << "default";
            }
            result = SetGlobalNumber(r.id, 77);
            // Refused rows carry no variable, so this check covers only accepted ids that have
            // one.
            if (r.global) {
                EXPECT_EQ(*r.global, 77);
            }
            break;
        case Kind::GlobalText:
            if (r.accepted) {
                EXPECT_EQ(*r.globalText, r.text) << "default";
                // The longest text it holds is taken whole; one more character is refused.
                std::string longest(r.capacity - 1, 'x');
                EXPECT_EQ(SetGlobalString(r.id, longest.c_str()), 0);
                EXPECT_EQ(*r.globalText, longest);
                std::string tooLong(r.capacity, 'y');
                EXPECT_EQ(SetGlobalString(r.id, tooLong.c_str()), -1) << "text of " << r.capacity << " bytes";
                EXPECT_EQ(*r.globalText, longest) << "a refused text keeps the old one";
            }
            // Every row, accepted or not, finally tries "ab", and refused rows are judged by the
            // result and the snapshot.
            result = SetGlobalString(r.id, "ab");
            if (r.accepted) {
                EXPECT_EQ(*r.globalText, "ab");
            }
            break;
        }
        // Each setter reports only 0 or -1.
        EXPECT_EQ(result, r.accepted ? 0 : -1);
        if (!r.accepted) {
            EXPECT_TRUE(before == Snapshot(*mode, rows)) << "a refused setting wrote something";
        }
    }
    // A null text or a null mode is refused, even with ids that are otherwise taken.
    EXPECT_EQ(SetGlobalString(19, nullptr), -1);
    EXPECT_EQ(SetModeString(mode, 256, nullptr), -1);
    EXPECT_EQ(SetModeNumber(nullptr, 6, 4), -1);
}

// Id 6 raises values below 1 to 1. Ids 28 and 29 store the value minus one, so 72 becomes 71 and 0
// becomes -1. INT_MIN is refused there, and the sentinel 41 stays.
TEST_F(ModeSettings, NumbersThatAreAdjustedOrRefused) {
    struct Case {
        int id, value;
        int result, stored;
    } cases[] = {
        {6, 0, 0, 1},          {6, -5, 0, 1},         {6, INT_MIN, 0, 1}, {6, 4, 0, 4},
        {28, 1, 0, 0},         {29, 72, 0, 71},       {28, 0, 0, -1},     {29, INT_MAX, 0, INT_MAX - 1},
        {28, INT_MIN, -1, 41}, {29, INT_MIN, -1, 41},
    };
    for (const Case &c : cases) {
        // A fresh mode per case, so no case sees what an earlier one stored.
        EMode *mode = AddMode("T");
        // A known value that a refused case must leave in place.
        mode->Flags.Num[28] = mode->Flags.Num[29] = 41;
        EXPECT_EQ(SetModeNumber(mode, c.id, c.value), c.result) << "id " << c.id << " = " << c.value;
        EXPECT_EQ(mode->Flags.Num[c.id], c.stored) << "id " << c.id << " = " << c.value;
    }
}

TEST_F(ModeSettings, ModeTextsAreKeptWholeAndShared) {
    EMode *mode = AddMode("T");
    // 5000 bytes shows the text is not cut to any fixed buffer.
    const std::string pattern(5000, 'p');
    ASSERT_EQ(SetModeString(mode, 256, pattern.c_str()), 0);
    EXPECT_EQ(mode->Flags.Text(bf::RoutinePattern), pattern);
    // A child mode shares the text; a later value of the parent does not reach it.
    EMode *child = AddMode("C", mode);
    ASSERT_EQ(SetModeString(mode, 256, "other"), 0);
    EXPECT_EQ(child->Flags.Text(bf::RoutinePattern), pattern);
    EXPECT_STREQ(mode->Flags.Text(bf::RoutinePattern), "other");
}

TEST_F(ModeSettings, NamedModeStrings) {
    EMode *mode = AddMode("T");
    struct Case {
        const char *text;
        int indenter;
    } indenters[] = {{"C", 1}, {"REXX", 2}, {"SIMPLE", 2}, {"PLAIN", 0}, {"c", 0}, {"3", 0}};
    for (const Case &c : indenters) {
        // Reset to 9 each time, so a result of 0 shows the setter wrote it.
        mode->Flags.Num[bf::IndenterId] = 9;
        EXPECT_EQ(SetModeString(mode, 8, c.text), 0);
        EXPECT_EQ(mode->Flags.Num[bf::IndenterId], c.indenter) << "indenter '" << c.text << "'";
    }
    // Unknown colorizers and event maps leave none, and that is no error.
    EXPECT_EQ(SetModeString(mode, 7, "NoSuchColorizer"), 0);
    EXPECT_EQ(mode->fColorize, nullptr);
    EXPECT_EQ(SetModeString(mode, 42, "NoSuchEventMap"), 0);
    EXPECT_EQ(mode->fEventMap, nullptr);
    // Ids 356 and 357 take character-set texts parsed as in CharacterSetTexts, so "\\-" holds only
    // '-'.
    EXPECT_EQ(SetModeString(mode, 356, "a-c"), 0);
    EXPECT_TRUE(mode->Flags.WordChars.Has('b'));
    EXPECT_FALSE(mode->Flags.WordChars.Has('_'));
    EXPECT_EQ(SetModeString(mode, 357, "\\-"), 0);
    EXPECT_TRUE(mode->Flags.CapitalChars.Has('-'));
    EXPECT_FALSE(mode->Flags.CapitalChars.Has('A'));
}

TEST(Settings, DefaultsUseLinuxLineEndsAndWordCharacters) {
    const EBufferSettings &s = DefaultModeFlags();
    EXPECT_EQ(s.Number(bf::WriteCR), 0);
    EXPECT_EQ(s.Number(bf::WriteLF), 1);
    EXPECT_EQ(s.Number(bf::DetectLineEnds), 1);
    ECharSet words;
    SetCharSet(words, "0-9A-Za-z_");
    // Compared bit for bit with sets built by SetCharSet from the expected texts.
    EXPECT_EQ(std::memcmp(s.WordChars.Bits, words.Bits, sizeof words.Bits), 0);
    ECharSet capitals;
    SetCharSet(capitals, "A-Z");
    EXPECT_EQ(std::memcmp(s.CapitalChars.Bits, capitals.Bits, sizeof capitals.Bits), 0);
}

TEST(Settings, TabSizeNeverBelowOne) {
    // A copy, so the shared defaults are not changed.
    EBufferSettings s = DefaultModeFlags();
    // Zero and negatives are each raised to the floor of 1.
    for (int bad : {0, -1, -100}) {
        s.SetNumber(bf::TabSize, bad);
        EXPECT_EQ(s.Number(bf::TabSize), 1) << "set to " << bad;
    }
    s.SetNumber(bf::TabSize, 4);
    EXPECT_EQ(s.Number(bf::TabSize), 4);
}

// The members of a set as text, in byte order.
std::string Members(const ECharSet &set) {
    std::string out;
    // Walks all 256 byte values in order, so "a\\-z" reads back as "-az".
    for (int c = 0; c < 256; c++)
        if (set.Has(static_cast<unsigned char>(c))) out += char(c);
    return out;
}

TEST(Settings, CharacterSetTexts) {
    struct Case {
        const char *chars;
        std::string members;
    } cases[] = {
        {"a-zA-Z0-9_", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"},
        {"\\-", "-"},
        {"a\\-z", "-az"},
        {"-a", "-a"},
        {"a-", ""}, // a range without its end stops the reading
        {"xa-", "x"},
        {"ab\\", "ab"}, // so does a lone backslash at the end
        {"z-a", ""},    // an inverted range holds nothing
        {"\\\\", "\\"},
        {"x-x", "x"},
        {"", ""},
        {"\xfe-\xff", "\xfe\xff"},
    };
    for (const Case &c : cases) {
        ECharSet set;
        // None of the expected texts holds '!', so its absence shows SetCharSet cleared the set.
        set.Add('!'); // the set is cleared first
        SetCharSet(set, c.chars);
        EXPECT_EQ(Members(set), c.members) << "characters '" << c.chars << "'";
    }
}

TEST(Settings, CompletionIgnoreIsCompiled) {
    // The current pattern is moved out here and put back at the end of the test.
    RegexPtr saved = std::move(CompletionIgnore);
    EXPECT_EQ(SetGlobalString(20, "\\.o$"), 0);
    ASSERT_NE(CompletionIgnore, nullptr);
    // Keeps the address, so the failed compile below can be shown to leave the same object in
    // place.
    const RegexNode *good = CompletionIgnore.get();
    EXPECT_EQ(SetGlobalString(20, "[abc"), -1) << "a pattern that does not compile fails";
    EXPECT_EQ(CompletionIgnore.get(), good) << "and keeps the pattern before it";
    EXPECT_EQ(SetGlobalString(20, ""), 0);
    EXPECT_EQ(CompletionIgnore, nullptr) << "an empty pattern clears it";
    CompletionIgnore = std::move(saved);
}

} // namespace
