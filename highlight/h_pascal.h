#pragma once

#include "highlight/h_syntax.h"

// States of the Pascal highlighter.
namespace hspascal {
enum : int {
    Code = 0,
    ParenComment = 1, // "(* *)", carried to the next line
    BraceComment = 2, // "{ }", carried to the next line
    Keyword = 3,      // only in the state map
    SingleQuoted = 4,
    DoubleQuoted = 5,
};
} // namespace hspascal

// The Pascal highlighter (id 12).
int HighlightPascal(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                    unsigned short &State, unsigned char *StateMap, int &EndCol);
