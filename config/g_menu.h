#pragma once

#include <string>
#include <vector>

// The menu table: named menus of items, filled by the configuration reader and then only read by
// the front ends. Menus are addressed by index and never removed.
struct MenuItem {
    std::string Name; // "&" before the hot key, optionally a tab before a key hint; empty for a separator
    bool Separator = false;
    int Reserved = 0;
    int SubMenu = -1; // index of the menu this item opens, or -1
    int Cmd = -1;     // command code delivered when chosen; -1 separator or submenu, -2 submenu with default
    std::string SubMenuName; // the menu a submenu item names, kept until a menu of that name exists
};

struct MenuEntry {
    std::string Name;
    std::vector<MenuItem> Items;
    int Count() const { return int(Items.size()); }
};

extern std::vector<MenuEntry> Menus;
inline int MenuCount() {
    return int(Menus.size());
}

// Grows with every change the functions below make to the table, so that a front end drawing
// from it can tell that what it drew is still current.
unsigned long long MenuTableChanges();

// Appends a menu; submenu items waiting for a menu of this name now open it.
int NewMenu(const char *name);
// A command item with a copy of text, or a separator when text is none; SubMenu and Cmd are -1.
int NewMenuItem(int menu, const char *text);
int NewSubMenuItem(int menu, const char *text, int submenu, int cmd);
// A submenu item opening the first menu named submenuName. When no such menu exists yet, SubMenu
// stays -1 until NewMenu makes one, so a configuration may name a menu before it defines it.
int NewNamedSubMenuItem(int menu, const char *text, const char *submenuName, int cmd);
// The first menu of that exact name, or -1.
int LookupMenu(const char *name);

// Levels of open menus at most: the bar or a popup, and the boxes opened one from another.
constexpr int kMaxMenuDepth = 16;
// Cuts every submenu link that would open a menu inside itself, or open boxes more than
// kMaxMenuDepth levels deep; such an item then opens nothing. The number of links cut.
int BoundMenuDepth();
