#pragma once

#include "highlight/h_syntax.h"

// States of the IPF highlighter.
namespace hsipf {
enum : int {
    Text = 0,
    Symbol = 1,  // "&" up to "."
    Tag = 2,     // ":" up to "."; an unfinished tag carries on
    Control = 3, // a line starting with "."
    String = 4,  // '...' inside a tag
};
} // namespace hsipf

// The highlighter of the Information Presentation Facility markup (id 6).
int HighlightIpf(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol);
