#pragma once

class EBuffer;

// The indenters that LineIndent chooses by the buffer's IndenterId: each gives one real row its
// indentation and returns 1, or 0 when an edit fails. The type says what happens to the cursor:
// 1 it stays on the same text of the row, 0 it is left alone.

// Every id but 1 to 3: the indentation of the row above (none for row 0).
int IndentPlain(EBuffer &b, int row, int type);
// Id 3: like IndentPlain, and the cursor is never moved.
int IndentLikePrevLine(EBuffer &b, int row);
