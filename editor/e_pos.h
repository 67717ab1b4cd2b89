#pragma once

// A text position. Row is a visible row or a real line as each operation says; Col is a screen
// column with tabs expanded.
struct EPos {
    int Row = 0;
    int Col = 0;

    friend bool operator==(const EPos &, const EPos &) = default;
};
