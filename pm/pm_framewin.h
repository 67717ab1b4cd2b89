#pragma once

// A frame's window on the window thread: a GtkWindow holding the menu-bar slot, the tool-bar slot
// and the column of views with their bars. The column keeps its views whole cells in size: a
// layout asked for by the editor keeps each view's rows; a size the user gives shares the height
// equally (pm_layout). Every function runs on the window thread.

#include <gtk/gtk.h>
#include <vector>

#include "pm/pm_position.h"

struct FramePeer;
struct ViewWindow;

struct FrameWindow {
    FramePeer *Peer = nullptr;
    GtkWidget *Window = nullptr;
    GtkWidget *Box = nullptr;
    GtkWidget *MenuSlot = nullptr;   // for the menu bar
    GtkWidget *ToolSlot = nullptr;   // for the tool bar
    GtkWidget *Stack = nullptr;      // the views and their bars
    std::vector<ViewWindow *> Order; // the views from the top down
    bool AltFunctionKeysToView = false;
    bool BarsMade = false;             // the menu and tool bars, by the first SetMenu
    int LastWidth = 0, LastHeight = 0; // of the stack's last allocation
};

FrameWindow *CreateFrameWindow(FramePeer *peer);
void DestroyFrameWindow(FrameWindow *frame);
void AddViewWidgets(FrameWindow *frame, ViewWindow *view);
// The column as the editor has it now; the window is fitted around it.
void LayoutFrameWindow(FrameWindow *frame, std::vector<ViewWindow *> order);
FramePosition QueryFramePosition(FrameWindow *frame);
// The window comes up with the keyboard in focus (when given): a first key typed as it appears
// must not reach a tool-bar button that GTK would otherwise pick.
void ShowFrameWindow(FrameWindow *frame, const FramePosition *position, ViewWindow *focus);
