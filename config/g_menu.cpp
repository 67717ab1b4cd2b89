#include "config/g_menu.h"

#include "editor/e_check.h"

#include <cstring>

static const char *const kCheckUnit = "g_menu";

std::vector<MenuEntry> Menus;

int NewMenu(const char *name) {
    Menus.push_back(MenuEntry{name ? name : "", {}});
    const int index = MenuCount() - 1;
    // Only the first menu of a name resolves: a later one finds nothing waiting.
    for (MenuEntry &m : Menus)
        for (MenuItem &item : m.Items)
            if (item.SubMenu == -1 && !item.SubMenuName.empty() && item.SubMenuName == Menus[index].Name)
                item.SubMenu = index;
    return index;
}

static MenuEntry &CheckedMenu(int menu) {
    E_CHECK_TEXT(menu >= 0 && menu < MenuCount(), "menu < MenuCount");
    return Menus[menu];
}

int NewMenuItem(int menu, const char *text) {
    MenuEntry &m = CheckedMenu(menu);
    MenuItem item;
    if (text)
        item.Name = text;
    else
        item.Separator = true;
    m.Items.push_back(item);
    return m.Count() - 1;
}

int NewSubMenuItem(int menu, const char *text, int submenu, int cmd) {
    MenuEntry &m = CheckedMenu(menu);
    MenuItem item;
    item.Name = text ? text : "";
    item.SubMenu = submenu;
    item.Cmd = cmd;
    m.Items.push_back(item);
    return m.Count() - 1;
}

int LookupMenu(const char *name) {
    if (!name) return -1;
    for (int i = 0; i < MenuCount(); i++)
        if (Menus[i].Name == name) return i;
    return -1;
}

int NewNamedSubMenuItem(int menu, const char *text, const char *submenuName, int cmd) {
    const int item = NewSubMenuItem(menu, text, LookupMenu(submenuName), cmd);
    if (submenuName) Menus[menu].Items[item].SubMenuName = submenuName;
    return item;
}
