#pragma once

#include "highlight/h_syntax.h"

// States of the mail and news highlighter, one per line.
namespace hsmsg {
enum : int {
    Plain = 0,
    Header = 1, // carried on to lines that start with a blank or a tab
    Quote = 2,
    Signature = 3, // the "-- " separator
    Control = 4,   // " * Origin:" and lines starting with 0x01
};
} // namespace hsmsg

// The highlighter of mail and news messages (id 10).
int HighlightMsg(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol);
