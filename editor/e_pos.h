#pragma once

#include <climits>
#include <compare>

// A text position. Row is a visible row or a real line as each operation says; Col is a screen
// column with tabs expanded.
struct EPos {
    int Row = 0;
    int Col = 0;

    // Ordered by row, then column.
    friend auto operator<=>(const EPos &, const EPos &) = default;
};

// The largest row or column a position taken from outside (files, macros, the command line) may
// have: drawing and moving add widths to a column, which must stay within an int.
constexpr int kMaxPosition = INT_MAX / 2;
