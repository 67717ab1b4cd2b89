/*
 * Turns menu table items into what a GTK menu shows: a mnemonic label with "&" rewritten as GTK's
 * "_", the key hint after a tab, and a kind that says whether a pick delivers a command, opens
 * another menu or does nothing. PmMenuItems converts a whole menu through PmMenuItemOf.
 * MenuItemForKey finds the top-level item a typed key opens by comparing upper-cased mnemonics.
 * The tool bar table pairs built-in command ids with theme icon names, and ToolBarCode offsets
 * each id by the menu command base.
 */
#include "pm/pm_menu_model.h"

#include "config/c_commands.h"
#include "config/g_menu.h"

namespace {

// ASCII letters only; any other byte passes unchanged, so mnemonics match without regard to case
// only for a to z.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Bounds check that every function taking a menu number makes before it indexes Menus.
bool ValidMenu(int menu) {
    return menu >= 0 && menu < MenuCount();
}

} // namespace

std::string MnemonicLabel(std::string_view name) {
    // Text after a tab is the key hint and never part of the label; npos keeps the whole name.
    name = name.substr(0, name.find('\t'));
    std::string out;
    bool marked = false;
    for (char c : name) {
        // Only the first "&" marks; later ones go into the label as they are. Example:
        // "&File_X\tCtrl+F" becomes "_File__X".
        if (c == '&' && !marked) {
            out += '_';
            marked = true;
        } else if (c == '_') {
            // Doubled so GTK shows one underscore instead of taking it as a mnemonic marker.
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

char MenuMnemonic(std::string_view name) {
    name = name.substr(0, name.find('\t'));
    std::size_t at = name.find('&');
    // A trailing "&" has no character after it and gives 0; "Save &as" gives 'A'.
    return at == std::string_view::npos || at + 1 >= name.size() ? 0 : Upper(name[at + 1]);
}

PmMenuItem PmMenuItemOf(const MenuItem &item) {
    PmMenuItem out;
    // A separator keeps the default kind Separator and an empty label.
    if (item.Separator) return out;
    out.Label = MnemonicLabel(item.Name);
    std::size_t tab = item.Name.find('\t');
    if (tab != std::string::npos) out.Hint = item.Name.substr(tab + 1);
    if (item.SubMenu != -1 || item.Cmd < 0) {
        // A submenu item, or one whose submenu was never defined: Cmd is -1 or -2 then.
        out.What = ValidMenu(item.SubMenu) ? PmMenuItem::Kind::SubMenu : PmMenuItem::Kind::Inert;
        if (out.What == PmMenuItem::Kind::SubMenu) {
            out.SubMenu = item.SubMenu;
            // Cascade is set only for a valid submenu whose Cmd is -2.
            out.Cascade = item.Cmd == -2;
        }
        return out;
    }
    // Reached only with no submenu and Cmd 0 or above.
    out.What = PmMenuItem::Kind::Command;
    out.Cmd = item.Cmd;
    return out;
}

std::vector<PmMenuItem> PmMenuItems(int menu) {
    std::vector<PmMenuItem> items;
    if (!ValidMenu(menu)) return items;
    for (const MenuItem &item : Menus[std::size_t(menu)].Items)
        items.push_back(PmMenuItemOf(item));
    return items;
}

int MenuItemForKey(int menu, char key) {
    if (!ValidMenu(menu)) return -1;
    const std::vector<MenuItem> &items = Menus[std::size_t(menu)].Items;
    for (std::size_t i = 0; i < items.size(); i++) {
        if (items[i].Separator) continue;
        // Key 0 takes the first item that is not a separator; otherwise Upper(key) lets 'f' match
        // "&File".
        if (key == 0 || MenuMnemonic(items[i].Name) == Upper(key)) return int(i);
    }
    return -1;
}

const std::array<ToolBarButton, 23> ToolBarTable = {{
    {false, cmd::FileOpen, "document-open"},
    {false, cmd::FileSave, "document-save"},
    {false, cmd::FileClose, "window-close"},
    {true, 0, nullptr},
    {false, cmd::FilePrev, "go-previous"},
    {false, cmd::FileLast, "document-open-recent"},
    {false, cmd::FileNext, "go-next"},
    {true, 0, nullptr},
    {false, cmd::Undo, "edit-undo"},
    {false, cmd::Redo, "edit-redo"},
    {true, 0, nullptr},
    {false, cmd::BlockCut, "edit-cut"},
    {false, cmd::BlockCopy, "edit-copy"},
    {false, cmd::BlockPasteStream, "edit-paste"},
    {false, cmd::BlockPasteColumn, "edit-select-all"},
    {true, 0, nullptr},
    {false, cmd::CompilePrevError, "go-up"},
    {false, cmd::CompileNextError, "go-down"},
    {true, 0, nullptr},
    {false, cmd::TagFindWord, "edit-find"},
    {false, cmd::TagPop, "go-home"},
    {false, cmd::TagNext, "go-last"},
    {false, cmd::TagPrev, "go-first"},
}};

int ToolBarCode(const ToolBarButton &button) {
    return kMenuCommandBase + button.Command;
}
