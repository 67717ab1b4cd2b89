#pragma once

// The program's icon: a blue page with lines of text and a caret, drawn at any size from one
// description, which also gives the SVG that is installed for the desktop.

#include <array>
#include <gdk/gdk.h>
#include <string>

// The sizes drawn for windows and installed into the icon theme.
constexpr std::array<int, 6> kIconSizes = {16, 32, 48, 64, 128, 256};

// Draws the icon into the square of size pixels at the origin.
void DrawProgramIcon(cairo_t *cr, int size);
// The same as an SVG document.
std::string ProgramIconSvg();
// One picture per size of kIconSizes, made once; the list and its pictures stay the caller's to
// pass to GTK, which takes its own references.
GList *ProgramIcons();
