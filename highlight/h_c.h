#pragma once

#include "highlight/h_syntax.h"

// States of the C highlighter; the indenter reads them from the state map.
namespace hsc {
enum : int {
    Code = 0,
    Comment = 1,     // "/* */", carried to the next line
    LineComment = 2, // "//" to the end of the line
    Keyword = 4,     // only in the state map
    Char = 10,
    String = 11,
    Preproc = 12,
    PreprocComment = 13,
    PreprocChar = 14,
    PreprocString = 15,
    IncludeName = 16, // the name between "<" and ">" after "include"
};
} // namespace hsc

// The C and C++ highlighter (id 1).
int HighlightC(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
               unsigned char *StateMap, int &EndCol);
