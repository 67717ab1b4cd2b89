#pragma once

#include "editor/e_cell.h"

class EBuffer;
class ETextLine;

// A highlighter: colours one line of B and carries its state from line to line. Out is one screen
// row (or none when only states are wanted); the character at column c goes into cell c - Pos when
// that lies in 0 .. Width - 1. State comes in as the state at the start of the line and goes out as
// the state at its end. StateMap, when given, gets one byte per character: the low byte of the state
// it was drawn under. EndCol is the column after the last character. Row is not used by the built-in
// highlighters. Every highlighter returns 0.
using SyntaxProc = int (*)(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                           unsigned short &State, unsigned char *StateMap, int &EndCol);
