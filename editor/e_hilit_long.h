#pragma once

#include "editor/e_cell.h"
#include "highlight/h_syntax.h"

class EBuffer;

// The highlighter over a long line through the marks inside it (e_hilit_marks.h), so that a row
// costs about the characters between two marks, wherever in the line the edit or the view is.

// Whether proc leaves marks in b's lines of row's length.
bool KeepsHilitMarks(const EBuffer &b, SyntaxProc proc, int row);
// The state at the end of the real row coming in with in: from the last mark before the first
// change since the last pass, up to an old mark met again in the same state.
unsigned short LongLineEndState(EBuffer &b, SyntaxProc proc, int row, unsigned short in);
// The column after the row's last character as the highlighter draws it, once LongLineEndState
// has run for in: the line's width, but for a highlighter that hides characters.
int LongLineEndCol(EBuffer &b, SyntaxProc proc, int row, unsigned short in);
// Draws the cells of the row (with HilitCellsOnly set) from the last mark at or left of firstCol;
// false when the marks are not those of the line as it is or none lies there.
bool DrawLongLineCells(EBuffer &b, SyntaxProc proc, int row, unsigned short in, TCell *cells, int firstCol,
                       int width);
