#pragma once

// Where a window of wibpm may lie: the screen's work area, and a window moved to a position it
// was saved at, kept where the user can reach it. Window thread.

#include <gtk/gtk.h>

#include "pm/pm_position.h"

// The work area of the primary monitor (else of the first); empty without one.
GdkRectangle ScreenWorkArea();
// Moves the window to the saved position, clamped onto the work area (when there is one) with the
// size the window takes, whatever size was saved, and with the title bar and borders of a window
// manager: it is placed again once the window manager has told them.
void MoveOntoScreen(GtkWindow *window, FramePosition saved);
