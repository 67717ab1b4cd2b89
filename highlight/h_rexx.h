#pragma once

#include <string_view>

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
// Types and result as IndentC's (1 keep the cursor on its text, 2 cursor to the indentation).
int IndentRexx(EBuffer &b, int row, int type);
// 1 when word fits into the line at position, each of its characters has the state (when states
// are given) and it equals the text there, letter case ignored; what follows is not looked at.
int MatchWordAt(int lineLength, int position, const unsigned char *states, const char *text,
                std::string_view word, int state);
