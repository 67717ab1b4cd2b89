#pragma once

// What the windowed program's menus and tool bar show, apart from GTK: each menu table item as
// a GTK menu item (its mnemonic label, key hint, command or submenu), the top-level item a key
// opens, and the tool bar's buttons with their commands and theme icons.

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct MenuItem;

struct PmMenuItem {
    enum class Kind {
        Separator,
        Command, // delivers Cmd, the item's whole command value
        SubMenu, // opens menu SubMenu
        Inert,   // shown, does nothing: a submenu that never came or an item without a command
    };
    Kind What = Kind::Separator;
    std::string Label; // for gtk_label_new_with_mnemonic
    std::string Hint;  // shown at the right
    int Cmd = -1;
    int SubMenu = -1;
    bool Cascade = false; // SubMenu: its first item is the default
};

// The label up to a tab with its first "&" as GTK's "_" and every literal "_" doubled.
std::string MnemonicLabel(std::string_view name);
// The character after the first "&" in upper case, 0 for none.
char MenuMnemonic(std::string_view name);
PmMenuItem PmMenuItemOf(const MenuItem &item);
std::vector<PmMenuItem> PmMenuItems(int menu);
// The top-level item that a key opens: key 0 the first text item, else the first whose mnemonic
// is the key in either case; -1 for none.
int MenuItemForKey(int menu, char key);

struct ToolBarButton {
    bool Separator = false;
    int Command = 0;            // a built-in command id
    const char *Icon = nullptr; // a name of the desktop's icon theme
};
extern const std::array<ToolBarButton, 23> ToolBarTable;
// What a button delivers, as a menu item naming the command would.
int ToolBarCode(const ToolBarButton &button);
