#pragma once

#include "highlight/h_syntax.h"

// The overstrike highlighter (id 15), for text such as formatted manual pages: a character struck
// over itself is bold, "_" struck over a character underlines it. The state passes through unchanged.
int HighlightCatBs(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                   unsigned short &State, unsigned char *StateMap, int &EndCol);

// The column its pass reaches at offset To, from offset From at column Col, both places where a
// drawn character starts (or the line's end): the hidden characters take none.
int CatBsColumnAfter(EBuffer *B, const ETextLine *Line, int From, int To, int Col);
