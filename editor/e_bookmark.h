#pragma once

#include <string>

// A named bookmark of one buffer, at a real row and a screen column; the edit primitives move it
// with the text. Names compare exactly.
struct EBookmarkEntry {
    std::string Name;
    int Row = 0;
    int Col = 0;
};
