#pragma once

#include "editor/e_regex.h"

// The compiler-error expressions that the messages of child programs are matched against, filled
// by the configuration reader in configuration order. (The messages list itself is not here yet.)
struct CRegexp {
    int FileGroup = 0; // the sub-match of the file name
    int LineGroup = 0; // of the line number
    int MsgGroup = 0;  // of the message
    RegexPtr Rx;
};

constexpr int kMaxErrorRegexps = 32;
extern CRegexp ErrorRegexps[kMaxErrorRegexps];
extern int ErrorRegexpCount;

// Appends an error expression: 1, or 0 (nothing changed) when 32 are in use or it does not compile.
int AddCRegexp(int fileGroup, int lineGroup, int msgGroup, const char *regexp);
