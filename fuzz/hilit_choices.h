#pragma once

// What the highlighter fuzz targets make of their setting bytes: tab sizes and first columns that
// reach the largest column as well as the everyday ones.

#include <climits>

#include "editor/e_pos.h"

namespace fuzzchoice {

// Bits 2 to 7 of the tab settings byte: 0 to 55 as they are, the rest so wide that a few tabs
// come to the largest column or beyond it.
inline int TabSize(unsigned char settings) {
    constexpr int kWide[] = {100000,           1 << 20,      kMaxPosition / 3, kMaxPosition / 2,
                             kMaxPosition - 1, kMaxPosition, kMaxPosition + 1, INT_MAX};
    const int n = settings >> 2;
    return n < 56 ? n : kWide[n - 56];
}

// -40 to 151, or from 192 on the columns around the largest one.
inline int FirstColumn(unsigned char c) {
    return c < 192 ? int(c) - 40 : kMaxPosition - 48 + (int(c) - 192);
}

} // namespace fuzzchoice
