#pragma once

#include "highlight/h_syntax.h"

// States of the shell-script highlighter. The line state of a here-document body is HereDocLine
// plus the place of the terminator that ends it (see h_sh.cpp); its characters are in HereDoc.
namespace hssh {
enum : int {
    Code = 0,
    SingleQuoted = 1,
    DoubleQuoted = 2,
    BackQuoted = 3,
    BackQuotedInDouble = 4, // `...` inside "..."
    Comment = 7,
    Variable = 8, // the name after "$"; never outlives it
    HereDoc = 9,  // the lines up to the terminator word
    HereDocLine = 0x8000,
};
} // namespace hssh

// The shell-script highlighter (id 11).
int HighlightSh(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                unsigned char *StateMap, int &EndCol);
