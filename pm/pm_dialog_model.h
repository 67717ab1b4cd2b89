#pragma once

// What the windowed program's dialogs take and give, apart from GTK: the find dialogs' check
// boxes and the option bits they stand for, the accepted find request, the choice box's answer,
// the prompt's and the file dialog's limits, and the keys their positions are saved under.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SearchReplaceRecord;

struct FindBox {
    const char *Label; // with GTK's "_" before the mnemonic
    std::uint32_t Bits;
    bool InFind, InReplace;
};
constexpr int kFindBoxes = 10;
extern const std::array<FindBox, kFindBoxes> FindBoxes;
using FindChecks = std::array<bool, kFindBoxes>;

// A box is checked when any of its bits is set; boxes the dialog lacks stay clear.
FindChecks FindChecksOf(std::uint32_t options, bool replace);
// The options rebuilt from the boxes alone (FindOpt_Replace added in the replace dialog).
std::uint32_t FindOptionsOf(const FindChecks &checks, bool replace);
// OK in a find dialog: the record as the dialog leaves it. The texts are at most 511 bytes.
void AcceptFind(SearchReplaceRecord &record, bool replace, const std::string &find, const std::string &with,
                const FindChecks &checks);
constexpr int kFindTextMax = 511;

// A button's index; Esc, the close button and anything else give the last button.
int ChoiceAnswer(int response, int count);

// The prompt takes at most bufLen - 1 bytes; all of them come back, terminated.
int PromptMaxBytes(int bufLen);
void StorePromptText(std::string_view text, int bufLen, char *buffer);
// The chosen name into the caller's buffer: 1; 0 (buffer untouched) when it does not fit.
int StoreFileName(const std::string &name, int bufLen, char *buffer);

// The key of a choice box's saved position.
std::string ChoicePositionKey(std::string_view title);
