#pragma once

#include "highlight/h_syntax.h"

// States of the REXX highlighter.
namespace hsrexx {
enum : int {
    Code = 0,
    Comment = 1, // "/* */", carried to the next line
    SingleQuoted = 3,
    DoubleQuoted = 4,
    Keyword = 5, // only in the state map
};
} // namespace hsrexx

// The REXX highlighter (id 4).
int HighlightRexx(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol);

// The REXX indenter (indenter id 2): the indentation of a real row from the keywords above it.
// Types and result as IndentC's.
int IndentRexx(EBuffer &b, int row, int type);
