// The frame's menu operations of the contract, on the editor thread: each asks the window thread
// to build or open the GTK menus (pm_menu) and waits for it.

#include "config/g_menu.h"
#include "pm/pm_framewin.h"
#include "pm/pm_menu.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_tool.h"

int GFrame::SetMenu(const char *name) {
    std::string wanted = name ? name : "";
    bool same = Menu == wanted;
    Menu = wanted;
    FrameWindow *fw = Peer ? Peer->Window : nullptr;
    if (!fw) return 1;
    // A name the menu table lacks leaves the frame without a bar rather than ending the program.
    int menu = ShowMenuBar ? LookupMenu(Menu.c_str()) : -1;
    int toolBar = ToolBarMode;
    bool made = false;
    // Whether the window has its bars yet is for its own thread to say.
    RunOnWindowThread([&] {
        if (same && fw->BarsMade) return;
        fw->BarsMade = true;
        MakeFrameToolBar(fw, toolBar);
        SetFrameMenuBar(fw, menu);
        made = true;
    });
    // The bars change the window's height around its views.
    if (made) Peer->Layout();
    return 1;
}

int GFrame::OpenMenuByKey(char key) {
    FrameWindow *fw = Peer ? Peer->Window : nullptr;
    if (fw) RunOnWindowThread([&] { OpenFrameMenu(fw, key); });
    return 0;
}

int GFrame::ShowPopupMenu(const char *name) {
    FrameWindow *fw = Peer ? Peer->Window : nullptr;
    int menu = LookupMenu(name);
    if (fw && menu != -1) RunOnWindowThread([&] { PopupFrameMenu(fw, menu); });
    return 0;
}
