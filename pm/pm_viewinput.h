#pragma once

// The input side of a view's widgets: keys, the input method, the mouse, the wheel, the scroll
// bars and dropped files, each posted to the editor thread as it comes. Window thread only.

#include <gtk/gtk.h>

struct ViewWindow;

// Connects the handlers to the widgets CreateViewWindow made.
void ConnectViewInput(ViewWindow *window);
// A key that the frame passes to the view before its accelerators.
gboolean ViewKeyEvent(ViewWindow *window, GdkEventKey *event);
