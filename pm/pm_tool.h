#pragma once

// A frame's tool bar, built as GTK widgets from the tool bar's buttons; a click is posted to the
// editor thread as the frame's command. Window thread only.

struct FrameWindow;

// The tool bar above the views (mode 1) or below them (2); mode 0 has none. Made once.
void MakeFrameToolBar(FrameWindow *frame, int mode);
