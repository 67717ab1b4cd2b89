#pragma once

#include "highlight/h_syntax.h"

// The plain highlighter (id 0), also used when highlighting is off: text in the normal colour, words
// in their keyword colour when the colorizer has keywords or the buffer highlighted words. The state
// is always 0.
int HighlightPlain(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                   unsigned short &State, unsigned char *StateMap, int &EndCol);
