// The services of the contract that wibpm does not offer yet. FrontEndCaps is 0, so the core
// prompts in the view itself and never asks for these dialogs; the clipboard stays inside the
// program until it reaches the system's.

#include <string>

#include "editor/e_check.h"
#include "views/gui.h"

namespace {

constexpr const char *kCheckUnit = "g_pm";

} // namespace

int DialogFileName(GView *, const char *, int, char *, int) {
    CheckFailed("1==0", kCheckUnit, __LINE__);
}

int DialogChoice(GView *, const char *, int, va_list, int) {
    CheckFailed("1==0", kCheckUnit, __LINE__);
}

int DialogFind(GView *, SearchReplaceRecord *) {
    CheckFailed("1==0", kCheckUnit, __LINE__);
}

int DialogFindReplace(GView *, SearchReplaceRecord *) {
    CheckFailed("1==0", kCheckUnit, __LINE__);
}

int DialogPrompt(GView *, const char *, int, char *, int) {
    CheckFailed("1==0", kCheckUnit, __LINE__);
}
