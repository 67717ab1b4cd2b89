#pragma once

#include "highlight/h_syntax.h"

// States of the TeX highlighter.
namespace hstex {
enum : int {
    Text = 0,
    Control = 1, // after "\"; a line ending in "\" carries it on
    Comment = 2, // "%" to the end of the line
    Special = 3, // only in the state map
};
} // namespace hstex

// The TeX highlighter (id 13).
int HighlightTex(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol);
