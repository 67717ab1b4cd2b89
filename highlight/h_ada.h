#pragma once

#include "highlight/h_syntax.h"

// States of the Ada highlighter.
namespace hsada {
enum : int {
    Code = 0,
    LineComment = 2, // "--" to the end of the line
    Keyword = 4,     // only in the state map
    Char = 10,       // carried on until an empty line
    String = 11,     // carried on until an empty line
};
} // namespace hsada

// The Ada highlighter (id 9).
int HighlightAda(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol);
