#pragma once

#include "highlight/h_syntax.h"

// States of the makefile highlighter, one per line; a trailing backslash carries it on.
namespace hsmake {
enum : int {
    Text = 0,
    Comment = 1,   // a line starting with "#"
    Directive = 2, // a line starting with "."
    Command = 3,   // a line starting with a tab
};
} // namespace hsmake

// The makefile highlighter (id 3).
int HighlightMake(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol);
