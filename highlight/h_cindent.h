#pragma once

class EBuffer;

// The C indenter (indenter id 1): the indentation of a real row read backward from the C and C++
// code above it, through the highlight states of its characters and the offsets CIndentParams
// (config/c_globals.h) hold. Type 1 keeps the cursor on the same text, 2 puts it at the
// indentation, any other leaves it. 1, or 0 when an edit fails or the states cannot be obtained
// (the row's old indentation is then gone already).
int IndentC(EBuffer &b, int row, int type);
