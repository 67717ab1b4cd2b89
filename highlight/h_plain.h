#pragma once

#include "highlight/c_hilit.h"

// The PLAIN highlighter: the text in the colorizer's normal colour (the "PLAIN.Normal" colour for a
// mode without a colorizer), and the words that keyword colouring knows in their colours. Its state
// is always 0.
int HighlightPlain(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                   unsigned short &State, unsigned char *StateMap, int &EndCol);
