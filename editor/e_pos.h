#pragma once

#include <compare>

// A text position. Row is a visible row or a real line as each operation says; Col is a screen
// column with tabs expanded.
struct EPos {
    int Row = 0;
    int Col = 0;

    // Ordered by row, then column.
    friend auto operator<=>(const EPos &, const EPos &) = default;
};
