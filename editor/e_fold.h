#pragma once

// One fold of a buffer: it starts at real row Line and runs to the line before the next fold whose
// Level is not greater, or to the end of the buffer. A buffer keeps its folds sorted by Line, at
// most one per line.
struct EFoldEntry {
    int Line = 0;
    unsigned char Level = 0; // 0 to 99
    unsigned char Open = 1;  // 1 open, 0 closed
    unsigned short Flags = 0;
};
