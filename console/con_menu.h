#pragma once

// Menus drawn in cells: the menu bar on screen row 0 and the popup boxes (pulldowns, submenus and
// the local menus the core asks for), each with its modal loop. A loop reads events itself until
// an item is chosen or the menu is left; a chosen item turns the event it was given into the
// item's command, which the caller dispatches.

#include "views/g_event.h"

class GFrame;

// One open menu level: the bar, a pulldown or a popup. Lives on the stack of its loop (the bar's
// is MenuBarPlace); borrows its parent.
struct MenuPlace {
    MenuPlace *Parent = nullptr;
    int Menu = -1;
    int Vertical = 0; // 0 the bar, 1 a box
    int X = 0, Y = 0, W = 0, H = 0;
    int Selected = -1; // the level's selected item: the one a box below it was opened from
    int Top = 0;       // a box taller than the screen shows its items from this one
};

extern MenuPlace MenuBarPlace;

// The bar row at (x, y): items with their hot keys, the selected one in the active colours.
void DrawMenuBar(int x, int y, int menu, int selected);
void DrawFrameMenuBar(GFrame *frame); // the frame's bar, nothing selected
// The column where the item's text starts (2 for the first item); -1 for no such item.
int MenuBarItemColumn(int menu, int item);
// The text item whose cells hold column x, or -1 (separators and empty space).
int MenuBarItemAt(int menu, int x);

// The longest item text (without "&" marks, a tab counting as one) and the item count.
void PopupMenuSize(int menu, int &width, int &count);
// A box at (x, y), boxWidth wide (-1: its natural width) showing rows items from item top (-1:
// all). -1 for a menu that does not exist.
int DrawPopupMenu(int x, int y, int menu, int selected, int boxWidth = -1, int rows = -1, int top = 0);
// The item under a box-relative cell (rows 1 .. rows are items top ..); borders, separators and
// cells outside give -1.
int PopupMenuItemAt(int menu, int width, int x, int y, int top = 0, int rows = -1);
// The upper-case hot key of an item text (the character after its first "&"), 0 for none.
int MenuHotKey(const char *text);

// The modal loops: 1 when an item was chosen (the event has become its command), else -1; a popup
// under a parent gives -3 when every level is to close. A screen resize closes every level and
// is left in the event (command 2) for the caller.
int RunMenuBar(GEvent &event, char key);
int RunPopupMenu(int x, int y, int menu, GEvent &event, MenuPlace *parent);
