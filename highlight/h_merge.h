#pragma once

#include "highlight/h_syntax.h"

// States of the merge-conflict highlighter: where the line stands between the marker lines.
namespace hsmerge {
enum : int {
    Outside = 0,
    Ours = 1,   // after "<<<<<<<"
    Base = 2,   // after "|||||||"
    Theirs = 3, // after "======="
};
} // namespace hsmerge

// The merge-conflict highlighter (id 8).
int HighlightMerge(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line,
                   unsigned short &State, unsigned char *StateMap, int &EndCol);
