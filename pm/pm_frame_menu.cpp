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
    FrameWindow *fw = Peer ? Peer->Window : nullptr;
    if (!fw) {
        Menu = wanted;
        return 1;
    }
    bool first = !g_object_get_data(G_OBJECT(fw->Window), "wib-menu-set");
    if (!first && Menu == wanted) return 1;
    Menu = wanted;
    // A name the menu table lacks leaves the frame without a bar rather than ending the program.
    int menu = ShowMenuBar ? LookupMenu(Menu.c_str()) : -1;
    int toolBar = ToolBarMode;
    RunOnWindowThread([&] {
        g_object_set_data(G_OBJECT(fw->Window), "wib-menu-set", GINT_TO_POINTER(1));
        MakeFrameToolBar(fw, toolBar);
        SetFrameMenuBar(fw, menu);
    });
    // The bars change the window's height around its views.
    Peer->Layout();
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
