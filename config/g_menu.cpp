/*
 * Keeps the menu table: menus are appended, items are added to them, submenu links are resolved by
 * name, and BoundMenuDepth cuts links that loop or nest too deeply. Every change increments
 * Changes, which MenuTableChanges exposes to the front ends. A submenu item naming a menu not yet
 * defined keeps the name, and the first later NewMenu of that name links it.
 */
#include "config/g_menu.h"

#include "editor/e_check.h"

#include <algorithm>
#include <cstring>

static const char *const kCheckUnit = "g_menu";

std::vector<MenuEntry> Menus;

static unsigned long long Changes = 0;

unsigned long long MenuTableChanges() {
    return Changes;
}

int NewMenu(const char *name) {
    Changes++;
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
    Changes++; // every caller adds an item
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
    // The name is kept even when the lookup found the menu; cutLink clears it when the link is
    // cut.
    if (submenuName) Menus[menu].Items[item].SubMenuName = submenuName;
    return item;
}

// An iterative depth-first walk: a menu is open while it is on the stack and done once its height
// is known. A link to an open menu closes a loop and is cut. A link to a done menu is cut when
// that menu already opens 16 levels.
int BoundMenuDepth() {
    enum : char { kNew, kOpen, kDone };
    const int n = MenuCount();
    std::vector<char> state(std::size_t(n), kNew);
    std::vector<int> height(std::size_t(n), 1); // levels a menu opens, itself included
    struct Frame {
        int Menu;
        int Item;
    };
    std::vector<Frame> stack; // no recursion: a chain of menus may be very long
    int cut = 0;
    auto cutLink = [&cut](MenuItem &item) {
        Changes++;
        item.SubMenu = -1;
        item.SubMenuName.clear(); // a later menu of that name must not join it again
        cut++;
    };
    for (int root = 0; root < n; root++) {
        if (state[std::size_t(root)] != kNew) continue;
        state[std::size_t(root)] = kOpen;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            // Taken again on every pass because a push may move the stack's storage; each push is
            // followed by continue before f is used again.
            Frame &f = stack.back();
            std::vector<MenuItem> &items = Menus[std::size_t(f.Menu)].Items;
            if (f.Item < int(items.size())) {
                MenuItem &item = items[std::size_t(f.Item++)];
                const int sub = item.SubMenu;
                if (sub < 0 || sub >= n) continue;
                if (state[std::size_t(sub)] == kOpen) {
                    cutLink(item);
                } else if (state[std::size_t(sub)] == kNew) {
                    state[std::size_t(sub)] = kOpen;
                    stack.push_back({sub, 0});
                } else if (height[std::size_t(sub)] >= kMaxMenuDepth) {
                    cutLink(item);
                }
                continue;
            }
            // After all items are walked, the height is 1 plus the tallest submenu, and links to
            // menus at the limit are cut. For example, a chain of 17 menus gets heights 1 to 16
            // from its end, so the first menu's link (height 16) is cut, leaving it at height 1.
            int h = 1;
            for (MenuItem &item : items)
                if (item.SubMenu >= 0 && item.SubMenu < n) {
                    if (height[std::size_t(item.SubMenu)] >= kMaxMenuDepth)
                        cutLink(item);
                    else
                        h = std::max(h, height[std::size_t(item.SubMenu)] + 1);
                }
            height[std::size_t(f.Menu)] = h;
            state[std::size_t(f.Menu)] = kDone;
            stack.pop_back();
        }
    }
    return cut;
}
