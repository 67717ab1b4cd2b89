#pragma once

#include <cstdint>

// One screen cell: a Unicode character and the PC attribute byte (foreground in the low four bits,
// background in the high four; 1 blue, 2 green, 4 red, 8 bright). Front ends convert when they talk
// to a terminal or a window.
using TAttr = std::uint8_t;

struct TCell {
    char32_t Ch = U' ';
    TAttr Attr = 0x07;

    friend bool operator==(const TCell &, const TCell &) = default;
};

// A row of a view's cells, as the drawing code fills it.
using PCell = TCell *;
