#pragma once

#include "highlight/h_syntax.h"

// States of the highlighter of the editor's own configuration language.
namespace hswib {
enum : int {
    Code = 0,
    Comment = 1,    // "#" to the end of the line
    Keyword = 4,    // only in the state map
    Char = 10,      // '...'
    String = 11,    // "..."
    Directive = 12, // "%" to the end of the line
    Regexp = 15,    // /.../
    KeySpec = 16,   // [...]
};
} // namespace hswib

// The configuration-language highlighter (id 14).
int HighlightWib(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol);
