#pragma once

// A frame's menu bar and the pop-up menus, built as GTK widgets from the menu table. A pick is posted to the
// editor thread as the frame's command: the item's whole command value (a macro index or a command id above
// their bases). Every function runs on the window thread.

struct FrameWindow;

// The bar of the menu (none for -1) in the frame's menu slot, replacing the one there.
void SetFrameMenuBar(FrameWindow *frame, int menu);
// Opens the bar's item that the key names (0: the first) with its submenu.
void OpenFrameMenu(FrameWindow *frame, char key);
// The menu at the pointer; the last pop-up menu goes first.
void PopupFrameMenu(FrameWindow *frame, int menu);
