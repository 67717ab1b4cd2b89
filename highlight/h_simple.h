#pragma once

#include "highlight/h_syntax.h"

// The configurable highlighter (id 16): runs the state machine of the buffer's colorizer. The state
// carried from line to line is a state number of that machine.
int HighlightSimple(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                    unsigned short &State, unsigned char *StateMap, int &EndCol);
