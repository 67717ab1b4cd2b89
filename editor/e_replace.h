#pragma once

// Expansion of a replacement template against a regular-expression match: group references,
// case conversion and character escapes.

#include "editor/e_regex.h"

#include <string>
#include <string_view>

// Case flags of one expansion, all clear at its start.
enum : int {
    ReplaceCase_Upper = 0x01,     // "\U": what follows in upper case
    ReplaceCase_Lower = 0x02,     // "\L": what follows in lower case
    ReplaceCase_NextUpper = 0x04, // "\u": the next character in upper case
    ReplaceCase_NextLower = 0x08, // "\l": the next character in lower case
};

// Expands replaceTemplate against line (the matched line, lineLength bytes) and match (offsets from
// the line's start). 0 with out holding the result; -1 with out empty when the template ends in a
// lone backslash, names a group that did not take part in the match, or holds a malformed numeric
// escape.
int RegexBuildReplacement(std::string_view replaceTemplate, const char *line, int lineLength,
                          RegexMatch match, std::string &out);
