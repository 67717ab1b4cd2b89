#pragma once

class EBuffer;
class EView;

// The one table of global bookmarks, which survive closing their file. A buffer detaches the
// bookmarks of its file when it goes. The table stays empty until bookmarks can be placed.
class EMarkTable {
  public:
    // Detaches every bookmark attached to the buffer; 0 at the first failure.
    int storeForBuffer(EBuffer *buffer);
    // Attaches every detached bookmark of the buffer's file; 0 at the first failure.
    int retrieveForBuffer(EBuffer *buffer);
    // 1 when a bookmark of that name was removed.
    int remove(const char *name);
    // Shows the bookmark's file in the view with the cursor on it; 0 when there is none.
    int goTo(EView *view, const char *name);
    // Goes to the numbered bookmark pushed last and removes it; 0 when there is none.
    int popNumbered(EView *view);
};

extern EMarkTable GlobalMarks;
