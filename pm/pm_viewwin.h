#pragma once

// The widgets of a view on the window thread: a drawing area that paints the view's cells and
// blinks the caret, its two scroll bars and an input method (their input is in pm_viewinput).
// Every function runs on the window thread.

#include <gtk/gtk.h>

#include "pm/pm_input.h"

struct ViewPeer;
struct FrameWindow;
class CellFont;

struct ViewWindow {
    ViewPeer *Peer = nullptr;
    FrameWindow *Frame = nullptr;
    GtkWidget *Area = nullptr, *VBar = nullptr, *HBar = nullptr;
    GtkIMContext *Im = nullptr;
    guint BlinkTimer = 0;
    bool BlinkOn = true;
    double WheelDelta = 0; // of smooth scrolling, until a whole notch
};

// The one font of the window thread, made before the editor thread starts.
void InitViewFont(const char *windowFont);
CellFont &ViewFont();

// Made inside the frame's window (hidden until the frame shows it).
ViewWindow *CreateViewWindow(FrameWindow *frame, ViewPeer *peer);
void DestroyViewWindow(ViewWindow *window);
void SetViewScrollBar(ViewWindow *window, bool vertical, const ScrollBarSettings &bar);
void FocusViewWindow(ViewWindow *window);
// The caret shows at once and blinks while the view has the focus.
void RestartBlink(ViewWindow *window);
