// What the edits record for the next drawing: the rows to redraw and where highlighting resumes.
#include "editor/e_buffer.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

void EBuffer::InvalidateRows(int first, int last) {
    if (first == -1) first = 0;
    if (RedrawFirst == -1 || first < RedrawFirst) {
        if (RedrawLast == -1) RedrawLast = first;
        RedrawFirst = first;
    }
    if (last == -1) {
        RedrawToEnd = 1;
        RedrawLast = RedrawFirst;
    } else if (RedrawLast == -1 || last > RedrawLast) {
        RedrawLast = last;
    }
}

void EBuffer::MarkHilitDirty(int row) {
    if (row == -1) return;
    if (StartHilit == -1 || StartHilit > row) StartHilit = row;
}

// Every view of a buffer shows it through a port that the buffer made.
EEditPort *EBuffer::PortOf(EView *view) const {
    return view ? static_cast<EEditPort *>(view->Port) : nullptr;
}

EEditPort *EBuffer::ActivePort() const {
    return PortOf(View);
}
