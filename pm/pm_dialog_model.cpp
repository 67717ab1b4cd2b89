/*
 * Maps between the find dialogs' check boxes and the search option bits, and checks and trims what
 * the dialogs hand back: the accepted find request, the choice box's button, prompt text and file
 * names sized to the caller's buffer, and the key a choice box's position is saved under.
 * FindChecksOf and FindOptionsOf both walk the FindBoxes table in the same order, so a box's index
 * is its place in the table.
 */
#include "pm/pm_dialog_model.h"

#include <cstring>

#include "editor/e_search.h"
#include "pm/pm_text.h"

// Delete line is in the find dialog only and No prompting in the replace dialog only; every other
// box is in both.
const std::array<FindBox, kFindBoxes> FindBoxes = {{
    {"_Ignore Case", FindOpt_IgnoreCase, true, true},
    {"Rege_xps", FindOpt_Regexp, true, true},
    {"_Words only", FindOpt_WordStart | FindOpt_WordEnd, true, true},
    {"_Block", FindOpt_InBlock, true, true},
    {"_Global", FindOpt_FromEdge, true, true},
    {"_Reverse", FindOpt_Backward, true, true},
    {"_All occurences", FindOpt_AllMatches, true, true},
    {"_No prompting", FindOpt_NoPrompt, false, true},
    {"_Delete line", FindOpt_DeleteLine, true, false},
    {"_Join line", FindOpt_JoinLine, true, true},
}};

namespace {

bool InDialog(const FindBox &box, bool replace) {
    return replace ? box.InReplace : box.InFind;
}

} // namespace

// A box with two bits, such as Words only, is checked when either bit is set, and a box the dialog
// lacks is always false.
FindChecks FindChecksOf(std::uint32_t options, bool replace) {
    FindChecks checks{};
    for (std::size_t i = 0; i < FindBoxes.size(); i++)
        checks[i] = InDialog(FindBoxes[i], replace) && (options & FindBoxes[i].Bits) != 0;
    return checks;
}

std::uint32_t FindOptionsOf(const FindChecks &checks, bool replace) {
    // Option bits that no box stands for are lost. Words only rebuilds both of its bits, so
    // options holding only FindOpt_WordStart come back with FindOpt_WordEnd as well.
    std::uint32_t options = replace ? std::uint32_t(FindOpt_Replace) : 0u;
    for (std::size_t i = 0; i < FindBoxes.size(); i++)
        if (checks[i] && InDialog(FindBoxes[i], replace)) options |= FindBoxes[i].Bits;
    return options;
}

void AcceptFind(SearchReplaceRecord &record, bool replace, const std::string &find, const std::string &with,
                const FindChecks &checks) {
    record.Ok = 1;
    // The match count is reset on each accept.
    record.MatchCount = 0;
    record.Options = FindOptionsOf(checks, replace);
    SetSearchText(record.Find, std::string(Utf8Head(find, kFindTextMax)).c_str());
    // The find dialog leaves the replace text empty.
    SetSearchText(record.Replace, replace ? std::string(Utf8Head(with, kFindTextMax)).c_str() : "");
}

int ChoiceAnswer(int response, int count) {
    // For example, three buttons and GTK_RESPONSE_DELETE_EVENT, which is negative, give 2. With no
    // buttons the result is -1.
    return response >= 0 && response < count ? response : count - 1;
}

int PromptMaxBytes(int bufLen) {
    // For example, bufLen 256 allows 255 bytes, and bufLen 1 allows none, leaving room only for
    // the terminator.
    return bufLen > 1 ? bufLen - 1 : 0;
}

void StorePromptText(std::string_view text, int bufLen, char *buffer) {
    if (bufLen <= 0) return;
    std::string_view head = Utf8Head(text, std::size_t(PromptMaxBytes(bufLen)));
    // At most bufLen - 1 bytes plus the terminator are written, so the buffer never overflows.
    std::memcpy(buffer, head.data(), head.size());
    buffer[head.size()] = 0;
}

int StoreFileName(const std::string &name, int bufLen, char *buffer) {
    // A 10-byte name needs bufLen of 11 or more. A name with an embedded NUL is refused because
    // the copy would end early as a C string.
    if (bufLen <= 0 || name.size() >= std::size_t(bufLen) || name.find('\0') != std::string::npos) return 0;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 1;
}

std::string ChoicePositionKey(std::string_view title) {
    std::string key = "MsgBox: ";
    // The positions file holds one key=value a line.
    for (char c : title)
        key += c == '=' || c == '\n' || c == '\r' ? '_' : c;
    return key;
}
