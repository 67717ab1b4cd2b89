#pragma once

#include "highlight/h_syntax.h"

// The highlighter of differences (id 5): each line in one colour by its first character. The state
// is always 0.
int HighlightDiff(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol);
