#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/e_pos.h"

class EBuffer;
class EView;

// One global bookmark: a named place in a file that outlives the file's buffer. While attached to
// the buffer of its file its place lives in that buffer as a bookmark of the same name, which the
// edits move with the text; detached, Point is the place. Owns its texts; the buffer is borrowed.
class EMark {
  public:
    std::string Name;
    std::string FileName;
    EPos Point;
    EBuffer *Buffer = nullptr;

    // Attaches at once to the given buffer, or to the loaded buffer of the file when none is given.
    EMark(const char *name, const char *fileName, EPos point, EBuffer *buffer);
    ~EMark();
    EMark(const EMark &) = delete;
    EMark &operator=(const EMark &) = delete;

    // The buffer must hold the mark's file; the row is clamped into its lines. 1, or 0.
    int attach(EBuffer *buffer);
    // 0 when not attached to that buffer; else Point takes the buffer bookmark's place, which goes.
    int detach(EBuffer *buffer);
    // Point, refreshed from the buffer bookmark while attached. When the buffer's own command
    // removed that bookmark, the last place known stays and the mark detaches.
    EPos getPoint();
};

// The one table of global bookmarks, sorted by name in byte order. It owns the bookmarks.
class EMarkTable {
  public:
    // A new bookmark; none when the name is taken or empty, or the file name is empty.
    EMark *insert(const char *name, const char *fileName, EPos point, EBuffer *buffer = nullptr);
    EMark *insertForBuffer(const char *name, EBuffer *buffer, EPos point);
    EMark *find(const char *name);
    // 1 when a bookmark of that name was removed.
    int remove(const char *name);
    // Shows the bookmark's file in the view (opening it when needed) with the cursor on it; 0 when
    // there is no such bookmark or it cannot be reached.
    int goTo(EView *view, const char *name);
    // Attaches every detached bookmark of the buffer's file once the file is loaded; 0 at the first
    // failure.
    int retrieveForBuffer(EBuffer *buffer);
    // Detaches every bookmark attached to the buffer; 0 at the first failure.
    int storeForBuffer(EBuffer *buffer);
    // The bookmarks attached to the buffer take its file name, after the buffer was renamed: their
    // places are in its text, which is now that file's.
    void renameForBuffer(EBuffer *buffer);
    // "#n" with n one above the largest numbered bookmark (0 when there is none); none on failure.
    EMark *pushNumbered(EBuffer *buffer, EPos point);
    // The numbered bookmark pushed last, or none.
    EMark *topNumbered();
    // Goes to the numbered bookmark pushed last and removes it; 0 when there is none or it cannot
    // be reached (it then stays).
    int popNumbered(EView *view);
    // Appends one desktop record "M|row|col|name|file" per bookmark, in table order; 1. A bookmark
    // whose name holds "|" or whose texts hold a line end cannot be read back as it was, and is
    // left out.
    int saveToDesktop(std::string &out);

    int Count() const { return int(Marks.size()); }
    EMark *At(int index) const { return Marks[std::size_t(index)].get(); }
    // Deletes every bookmark.
    void Clear() { Marks.clear(); }

  private:
    std::vector<std::unique_ptr<EMark>> Marks;
};

extern EMarkTable GlobalMarks;
