#pragma once

// The arithmetic of a frame's column of views: splitting and removing, the user's resize that
// shares the height equally, snapping to whole cells and the largest size. Pixels unless a name
// says cells. Index 0 of a list is the frame's top view.

#include <vector>

constexpr int kMaxViewColumns = 160;
constexpr int kMaxViewRows = 96; // of all views of a frame together

struct SplitRows {
    int Old = 0, New = 0;
};
// A view of h rows keeps h / 2; the new one gets the rest less the row that the bar between takes.
SplitRows SplitHeights(int h);

// The rows that the neighbour of a removed view grows by (its bar's row too).
inline int RowsFreedByRemoval(int removedRows) {
    return removedRows + 1;
}

// GrowHeight: refused for the last view, or when either view would keep fewer than 3 rows.
bool GrowAllowed(bool isLastView, int rows, int nextRows, int n);

// The user's resize: each view below the top gets an equal share in whole cells, the top view the
// rest, rounded down to whole cells. Heights of the cell areas, without the bars.
std::vector<int> ShareHeight(int height, int views, int cellHeight, int hbarHeight);

// The cell areas of a frame client of width by height pixels with n views, snapped to whole cells
// and to the largest view size.
struct ClientSize {
    int Width = 0, Height = 0;
    bool operator==(const ClientSize &) const = default;
};
ClientSize SnapClient(int width, int height, int views, int cellWidth, int cellHeight, int vbarWidth,
                      int hbarHeight);
// The largest client: 160 columns beside a vertical bar, 96 rows with a bar under each view.
ClientSize MaximumClient(int views, int cellWidth, int cellHeight, int vbarWidth, int hbarHeight);

// Whose size a frame's column of views is given. The editor's layout keeps each view's rows: at
// the size they make, at the size the window had before (the window manager has not given the
// new one yet, however long it takes) and while the editor is changing the views. Any other size
// is the user's, and the height is shared out again.
struct ColumnAllocation {
    ClientSize Given;   // within the largest client
    ClientSize Last;    // the allocation before this one
    ClientSize Rows;    // what the views' own rows and columns make
    bool LayoutPending; // the editor's layout is on its way
};
bool KeepsEditorRows(const ColumnAllocation &a);
