/*
 * Keeps the core's global settings with their defaults and maps each configuration id to the
 * variable it writes. Number ids go through GlobalNumber to an int, text ids through GlobalString
 * to a string with its capacity, and id 20 to a compiled pattern. The number and text tables are
 * separate, so id 32 means CIndentParams[2] to SetGlobalNumber and CompileCommand to
 * SetGlobalString. An id a table lacks gets -1 and changes nothing.
 */
#include "config/c_globals.h"

#include <cstring>

#include "views/gui.h"

int CIndentParams[kCIndentParamCount] = {4, 0, -1, 0, 4, 0, 4, 0, 0, 1, -1, 4, 4};
int RexxIndentParams[2] = {4, 0};
int InitialWidth = -1;
int InitialHeight = -1;
int CursorInsertStart = 90;
int CursorInsertEnd = 100;
int CursorOverStart = 0;
int CursorOverEnd = 100;
int SysClipboard = 0;
int FilePromptSelect = 0;
int CloseToDirectory = 1;
int HistoryEnabled = 0;
int DesktopLoad = 0;
int DesktopAutoSave = 0;
int KeepMessages = 0;
int ScrollBorderX = 0;
int ScrollBorderY = 0;
int ScrollJumpX = 8;
int ScrollJumpY = 1;
int UseDialogs = 1;
int AltFunctionKeysToView = 0;
int AsciiDrawChars = 0;
int ScrollPastEnd = 0;
int DesktopLocation = 0;

std::string DefaultModeName;
RegexPtr CompletionIgnore;
std::string PrintDevice = "|lpr";
std::string CompileCommand = "make";
std::string WindowFont;
std::string HelpCommand = "man -a";

namespace {

// Id 15 is accepted and kept, and nothing reads it.
int ReservedSetting15 = 1;

// Returns the int an id writes, or nullptr for any id not listed here, such as 4, 5 or 17.
int *GlobalNumber(int id) {
    switch (id) {
    case 1: return &CIndentParams[0];
    case 2: return &CIndentParams[1];
    case 3: return &RexxIndentParams[0];
    case 6: return &InitialWidth;
    case 7: return &InitialHeight;
    case 8: return &CursorInsertStart;
    case 9: return &CursorInsertEnd;
    case 10: return &CursorOverStart;
    case 11: return &CursorOverEnd;
    case 12: return &SysClipboard;
    case 13: return &ShowHScroll;
    case 14: return &ShowVScroll;
    case 15: return &ReservedSetting15;
    case 16: return &FilePromptSelect;
    case 18: return &CIndentParams[3];
    case 22: return &ShowMenuBar;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    // Ids 23 to 28 fill CIndentParams[4] to [9] in order; id 25, for example, gives index 4 + (25
    // - 23) = 6.
    case 28: return &CIndentParams[4 + (id - 23)];
    case 30: return &CloseToDirectory;
    case 32: return &CIndentParams[2];
    case 33: return &RexxIndentParams[1];
    case 34: return &HistoryEnabled;
    case 35: return &DesktopLoad;
    case 36: return &DesktopAutoSave;
    case 38: return &KeepMessages;
    case 39: return &ScrollBorderX;
    case 40: return &ScrollBorderY;
    case 41: return &ScrollJumpX;
    case 42: return &ScrollJumpY;
    case 43: return &ToolBarMode;
    case 44: return &UseDialogs;
    case 45: return &AltFunctionKeysToView;
    case 46: return &AsciiDrawChars;
    case 47: return &ScrollPastEnd;
    case 48: return &DesktopLocation;
    case 50: return &CIndentParams[11];
    case 51: return &CIndentParams[10];
    case 52: return &CIndentParams[12];
    default: return nullptr;
    }
}

struct GlobalText {
    std::string *Text;
    std::size_t Capacity; // bytes with the terminating NUL
};

// Capacity counts the NUL, so a text of capacity less one characters fits: a 31-character
// DefaultModeName is taken, a 32-character one refused.
GlobalText GlobalString(int id) {
    switch (id) {
    case 19: return {&DefaultModeName, 32};
    case 31: return {&PrintDevice, 260};
    case 32: return {&CompileCommand, 256};
    case 37: return {&WindowFont, 64};
    case 49: return {&HelpCommand, 128};
    default: return {nullptr, 0};
    }
}

} // namespace

int SetGlobalNumber(int id, int value) {
    int *setting = GlobalNumber(id);
    if (!setting) return -1;
    *setting = value;
    return 0;
}

int SetGlobalString(int id, const char *text) {
    // A null text is refused for every id, id 20 included.
    if (!text) return -1;
    if (id == 20) {
        // An empty text gives a null pattern, which clears CompletionIgnore. A pattern that fails
        // to compile returns -1 before the move, so the old pattern stays.
        RegexPtr pattern(text[0] ? RegexCompile(text) : nullptr);
        if (text[0] && !pattern) return -1;
        CompletionIgnore = std::move(pattern);
        return 0;
    }
    GlobalText setting = GlobalString(id);
    // Every reader relies on the capacity, so a longer text is refused rather than cut.
    if (!setting.Text || std::strlen(text) >= setting.Capacity) return -1;
    *setting.Text = text;
    return 0;
}
