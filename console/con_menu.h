#pragma once

// Menus drawn in cells: the menu bar on screen row 0 and the popup boxes.
//
// Only the bar's drawing and the queueing of the core's menu requests stand here; the modal menu
// loops are still to come, and until then they open nothing (-1).

#include "views/g_event.h"

class GFrame;

// One open menu level: the bar, a pulldown or a popup.
struct MenuPlace {
    MenuPlace *Parent = nullptr;
    int Menu = -1;
    int Vertical = 0;
    int X = 0, Y = 0, W = 0, H = 0;
};

// The bar row at (x, y): items with their hot keys, the selected one in the active colours.
void DrawMenuBar(int x, int y, int menu, int selected);
void DrawFrameMenuBar(GFrame *frame); // the frame's bar, nothing selected

// The modal loops: 1 when an item was chosen (the event has become its command), else -1; a popup
// under a parent gives -3 when every level is to close.
int RunMenuBar(GEvent &event, char key);
int RunPopupMenu(int x, int y, int menu, GEvent &event, MenuPlace *parent);
