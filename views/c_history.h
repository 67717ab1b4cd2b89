#pragma once

// Remembers the cursor position of a file for the history file; 0 when memory runs out.
int UpdateFilePos(const char *file, int row, int col);
