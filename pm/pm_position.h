#pragma once

// The saved frame position: a small key=value file in the state folder ("Frame1.X=40" and so
// on), written whole through a temporary file and a rename with mode 0600. A position read back
// is moved onto the screen, so a frame never opens where the user cannot reach it.

#include <string>

struct FramePosition {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// wibpm-positions in the state folder of the history and desktop files; "" when there is none.
std::string PositionsFile();
// false when the file or the key is missing or a value does not read as a number.
bool ReadFramePosition(const std::string &file, const std::string &key, FramePosition &pos);
// Keeps the other keys of the file; false when it could not be written.
bool WriteFramePosition(const std::string &file, const std::string &key, const FramePosition &pos);
// What a window manager adds around a window: its title bar and borders.
struct FrameExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};
// X and Y place the outer corner, the decorations' (as a window manager takes a position and
// gives it back); Width and Height are the window's own. The window with its decorations is kept
// on the screen; one too big for it keeps its top-left corner there.
FramePosition ClampOntoScreen(FramePosition pos, int screenWidth, int screenHeight,
                              FrameExtents extents = {});
