// The dialog entry points of the console program. The console offers no dialogs (FrontEndCaps is
// 0), so the core never asks for one: being asked is an internal error.

#include "editor/e_check.h"
#include "views/gui.h"

namespace {
constexpr const char *kCheckUnit = "g_nodlg";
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
    CheckFailed("1 == 0", kCheckUnit, __LINE__);
}
