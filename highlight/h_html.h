#pragma once

#include "highlight/h_syntax.h"

// States of the HTML highlighter.
namespace hshtml {
enum : int {
    Text = 0,
    Tag = 1,          // between "<" and ">"
    SingleQuoted = 2, // an attribute value in a tag
    DoubleQuoted = 3,
    Entity = 4,     // from "&", ends with the line
    AfterSlash = 5, // after a "/" inside a tag, up to the next "/"
    Comment = 6,    // from "--" in a tag to the next "--"
};
} // namespace hshtml

// The HTML highlighter (id 2).
int HighlightHtml(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol);
