#pragma once

class EBuffer;

// The one table of global bookmarks, which survive closing their file. A buffer detaches the
// bookmarks of its file when it goes.
class EMarkTable {
  public:
    // Detaches every bookmark attached to the buffer; 0 at the first failure.
    int storeForBuffer(EBuffer *buffer);
};

extern EMarkTable GlobalMarks;
