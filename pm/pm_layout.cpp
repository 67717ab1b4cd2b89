/*
 * Integer arithmetic for a frame's column of views. Divisions round down, and results that could
 * go negative are raised to 0.
 */
#include "pm/pm_layout.h"

#include <algorithm>

SplitRows SplitHeights(int h) {
    // For example, h = 11 keeps 5 rows and gives the new view 11 - 5 - 1 = 5.
    return {h / 2, h - h / 2 - 1};
}

bool GrowAllowed(bool isLastView, int rows, int nextRows, int n) {
    return !isLastView && rows + n >= 3 && nextRows - n >= 3;
}

std::vector<int> ShareHeight(int height, int views, int cellHeight, int hbarHeight) {
    std::vector<int> heights;
    if (views <= 0 || cellHeight <= 0) return heights;
    heights.assign(std::size_t(views), 0);
    // For example, height 400, 3 views, 16-pixel cells and 10-pixel bars give (370 / 3) / 16 = 7
    // cells, a share of 112.
    int share = cellHeight * (((height - views * hbarHeight) / views) / cellHeight);
    share = std::max(share, 0);
    int used = 0;
    for (int i = 1; i < views; i++) {
        heights[std::size_t(i)] = share;
        used += share + hbarHeight;
    }
    // The top view takes the remainder: 400 - 244 - 10 = 146, which rounds down to 144.
    heights[0] = std::max(cellHeight * ((height - used - hbarHeight) / cellHeight), 0);
    return heights;
}

ClientSize SnapClient(int width, int height, int views, int cellWidth, int cellHeight, int vbarWidth,
                      int hbarHeight) {
    if (cellWidth <= 0 || cellHeight <= 0) return {width, height};
    // The clamp keeps at least one column and one row, and no more than the largest view.
    int cols = std::clamp((width - vbarWidth) / cellWidth, 1, kMaxViewColumns);
    int rows = std::clamp((height - views * hbarHeight) / cellHeight, 1, kMaxViewRows);
    return {cols * cellWidth + vbarWidth, rows * cellHeight + views * hbarHeight};
}

ClientSize MaximumClient(int views, int cellWidth, int cellHeight, int vbarWidth, int hbarHeight) {
    return {kMaxViewColumns * cellWidth + vbarWidth, kMaxViewRows * cellHeight + views * hbarHeight};
}

bool KeepsEditorRows(const ColumnAllocation &a) {
    return a.LayoutPending || a.Given == a.Rows || a.Given == a.Last;
}
