#include "console/con_menu.h"

#include <vector>

#include "config/c_color.h"
#include "config/g_menu.h"
#include "console/con_input.h"
#include "console/con_screen.h"
#include "views/gui.h"

void DrawMenuBar(int x, int y, int menu, int selected) {
    int width = 0;
    ScreenQueryGridSize(&width, nullptr);
    width -= x;
    if (width <= 0) return;
    std::vector<TCell> row(std::size_t(width), TCell{U' ', ColorOf(UiColor::MenuBackground)});
    if (menu >= 0 && menu < MenuCount()) {
        const MenuEntry &entry = Menus[std::size_t(menu)];
        int col = 1;
        for (int i = 0; i < entry.Count() && col < width; i++) {
            const MenuItem &item = entry.Items[std::size_t(i)];
            if (item.Separator || item.Name.empty()) {
                PutCharCells(row.data(), col, width, GetDrawChar(5), ColorOf(UiColor::MenuBackground), 1);
                col++;
                continue;
            }
            bool active = i == selected;
            TAttr attr = ColorOf(active ? UiColor::MenuActiveItem : UiColor::MenuNormalItem);
            TAttr hot = ColorOf(active ? UiColor::MenuActiveChar : UiColor::MenuNormalChar);
            int len = HotTextLength(item.Name.c_str());
            PutCharCells(row.data(), col, width, U' ', attr, len + 2);
            PutHotStringCells(row.data(), col + 1, width, item.Name.c_str(), attr, hot, len);
            col += len + 2;
        }
    }
    ScreenWriteBox(x, y, width, 1, row.data());
}

void DrawFrameMenuBar(GFrame *frame) {
    DrawMenuBar(0, 0, LookupMenu(frame->Menu.c_str()), -1);
}

int RunMenuBar(GEvent &, char) {
    return -1;
}

int RunPopupMenu(int, int, int, GEvent &, MenuPlace *) {
    return -1;
}

int GFrame::OpenMenuByKey(char key) {
    GEvent event;
    event.What = EventCommand;
    event.Command = CmdMenuByKey;
    event.Param1 = key;
    ConsoleQueueCommand(event);
    return 0;
}

int GFrame::ShowPopupMenu(const char *name) {
    GEvent event;
    event.What = EventCommand;
    event.Command = CmdPopupMenu;
    event.Param1 = LookupMenu(name ? name : "");
    ConsoleQueueCommand(event);
    return 0;
}
