#pragma once

#include <cstdint>

// The numbered settings that every mode holds and every buffer copies from its mode.
// Numbers 0 to 45 are integers, 46 to 53 texts; the numbers are the configuration's own.
namespace bf {
enum : int {
    AutoIndent = 0,
    Insert = 1,
    Highlighting = 3,
    ExpandTabs = 4,
    Trim = 5,
    TabSize = 6,
    IndenterId = 8,
    ShowTabs = 9,
    LineSeparator = 10,
    StripTrailingChar = 11,
    WriteLF = 12,
    WriteCR = 13,
    NewlineAtEnd = 14,
    Undo = 16,
    ReadOnly = 17,
    KeepBackups = 19,
    FixedLineLength = 20,
    UndoLimit = 21,
    MatchCase = 22,
    BackSpKillTab = 23,
    DeleteKillTab = 24,
    BackSpUnindents = 25,
    SpaceTabs = 26,
    IndentWithTabs = 27,
    LeftMargin = 28,
    RightMargin = 29,
    OverlayBackgroundOnly = 30,
    WordWrap = 31,
    ShowMarkers = 32,
    CursorInsideTabs = 33,
    FoldMarkers = 34,
    CarryHighlightState = 35,
    ShowMatchingBracket = 36,
    ExpandAbbreviations = 37,
    BackSpaceKillsBlock = 38,
    DeleteKillsBlock = 39,
    KeepBlockOnMove = 40,
    TypingReplacesBlock = 41,
    RecordCursorMoves = 43,
    DetectLineEnds = 44,
    TrimOnSave = 45,

    NumberCount = 46,

    RoutinePattern = 46,
    FindDefaultOptions = 47,
    ReplaceDefaultOptions = 48,
    FoldMarkerPrefix = 49,
    FoldMarkerSuffix = 50,
    LocalCompileCommand = 53,

    FirstText = 46,
    TextCount = 8,
};
} // namespace bf

// A 256-bit character set: bit c of byte c / 8 stands for character c.
struct ECharSet {
    std::uint8_t Bits[32] = {};

    bool Has(unsigned char c) const { return (Bits[c >> 3] >> (c & 7)) & 1; }
    void Add(unsigned char c) { Bits[c >> 3] |= std::uint8_t(1u << (c & 7)); }
    void Clear() { *this = ECharSet(); }
};

// Fills a set from a text such as "a-zA-Z0-9_": "x-y" adds the inclusive range, a
// backslash takes the next character literally, and a dangling backslash or "x-" ends the reading.
void SetCharSet(ECharSet &set, const char *chars);

struct EBufferSettings {
    int Num[bf::NumberCount] = {};
    // Texts are owned by the configuration and shared by the modes that copy them.
    const char *Str[bf::TextCount] = {};
    ECharSet WordChars;
    ECharSet CapitalChars;

    int Number(int id) const { return Num[id]; }
    // Stores a number setting; a tab size below 1 would divide by zero, so it becomes 1.
    void SetNumber(int id, int value);
    const char *Text(int id) const { return Str[id - bf::FirstText]; }
};

// The settings of a mode without a parent: the defaults of every setting, with the Linux line ends
// (LF written, line ends of existing files detected).
const EBufferSettings &DefaultModeFlags();
