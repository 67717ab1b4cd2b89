// Menu table items as the windowed program's menus show them, and the tool bar's buttons.

#include <gtest/gtest.h>

#include "config/c_commands.h"
#include "config/g_menu.h"
#include "pm/pm_menu_model.h"

namespace {

using Kind = PmMenuItem::Kind;

// Each case's Item is the index that the New call returned, and the size check below makes it also
// the case's position. The expected labels show the label rules: the first "&" before a letter
// becomes "_", a "_" is doubled, and "&&" and any later "&" are kept as written. The text after a
// tab becomes the hint.
TEST(PmMenuModel, ItemsAsTheMenusShowThem) {
    int sub = NewMenu("PmModelSub");
    NewMenuItem(sub, "&First");
    int menu = NewMenu("PmModelMenu");
    struct Case {
        int Item;
        Kind What;
        const char *Label, *Hint;
        int Cmd, SubMenu;
        bool Cascade;
    } cases[] = {
        {NewMenuItem(menu, "&Save\tF2"), Kind::Command, "_Save", "F2", 0x10000 + 5, -1, false},
        {NewMenuItem(menu, "Save &as && &more"), Kind::Command, "Save _as && &more", "", 0x10000 + 6, -1,
         false},
        {NewMenuItem(menu, "snake_case &x"), Kind::Command, "snake__case _x", "", 0x10000 + 7, -1, false},
        {NewMenuItem(menu, "no mark\tCtrl+K B"), Kind::Command, "no mark", "Ctrl+K B", 0x10000 + 8, -1,
         false},
        // A macro index of 0x4000 and beyond keeps its whole value, so it is never a command id.
        {NewMenuItem(menu, "&Big"), Kind::Command, "_Big", "", 0x10000 + 0x4000, -1, false},
        {NewMenuItem(menu, "&Open"), Kind::Command, "_Open", "", 0x14000 + cmd::FileOpen, -1, false},
        {NewMenuItem(menu, nullptr), Kind::Separator, "", "", -1, -1, false},
        {NewMenuItem(menu, "&Dead"), Kind::Inert, "_Dead", "", -1, -1, false},
        {NewSubMenuItem(menu, "S&ub", sub, -1), Kind::SubMenu, "S_ub", "", -1, sub, false},
        {NewSubMenuItem(menu, "&Cascade", sub, -2), Kind::SubMenu, "_Cascade", "", -1, sub, true},
        {NewNamedSubMenuItem(menu, "&Never", "PmModelNeverDefined", -1), Kind::Inert, "_Never", "", -1, -1,
         false},
        {NewSubMenuItem(menu, "&Wild", 100000, -1), Kind::Inert, "_Wild", "", -1, -1, false},
    };
    // The command values the configuration reader would store.
    for (const Case &c : cases)
        if (c.What == Kind::Command) Menus[std::size_t(menu)].Items[std::size_t(c.Item)].Cmd = c.Cmd;
    // The model is read only after the Cmd values are stored, so each Command item reports the
    // stored value unchanged, whether it is a macro code below 0x14000 or a command code at or
    // above it.
    std::vector<PmMenuItem> items = PmMenuItems(menu);
    ASSERT_EQ(items.size(), std::size(cases));
    for (const Case &c : cases) {
        const PmMenuItem &it = items[std::size_t(c.Item)];
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(it.What, c.What);
        EXPECT_EQ(it.Label, c.Label);
        EXPECT_EQ(it.Hint, c.Hint);
        // Separators, sub menus and inert items report a Cmd of -1, whatever their table entry
        // holds.
        EXPECT_EQ(it.Cmd, c.What == Kind::Command ? c.Cmd : -1);
        EXPECT_EQ(it.SubMenu, c.SubMenu);
        EXPECT_EQ(it.Cascade, c.Cascade);
    }
    // A menu index below zero or at MenuCount() gives an empty list.
    EXPECT_TRUE(PmMenuItems(-1).empty());
    EXPECT_TRUE(PmMenuItems(MenuCount()).empty());
}

// Keys match the marked letter in either case, and "plain" has no mark, so 'p' finds nothing. A
// key of 0 gives item 1, the first item after the separator.
TEST(PmMenuModel, TheItemAKeyOpens) {
    int menu = NewMenu("PmModelBar");
    NewMenuItem(menu, nullptr);
    NewMenuItem(menu, "&File");
    NewMenuItem(menu, "E&dit");
    NewMenuItem(menu, "plain");
    struct Case {
        char Key;
        int Item;
    } cases[] = {{0, 1}, {'f', 1}, {'F', 1}, {'d', 2}, {'D', 2}, {'x', -1}, {'p', -1}};
    for (const Case &c : cases)
        EXPECT_EQ(MenuItemForKey(menu, c.Key), c.Item) << "key " << int(c.Key);
    EXPECT_EQ(MenuItemForKey(-1, 'f'), -1);
    // The mark is returned upper-cased. A mark after the tab, or an "&" with nothing after it,
    // gives 0.
    EXPECT_EQ(MenuMnemonic("Sa&ve\tF2"), 'V');
    EXPECT_EQ(MenuMnemonic("tab\t&F2"), 0);
    EXPECT_EQ(MenuMnemonic("end&"), 0);
}

TEST(PmMenuModel, ToolBarButtons) {
    // The order and the separators of the bar; each button names its command.
    std::string order;
    // Separators show as "|" and buttons as their command name followed by a space, so the string
    // pins both the order and the gaps.
    for (const ToolBarButton &b : ToolBarTable)
        order += b.Separator ? std::string("|") : std::string(CommandName(b.Command)) + " ";
    EXPECT_EQ(order,
              "FileOpen FileSave FileClose |FilePrev FileLast FileNext |Undo Redo |BlockCut BlockCopy "
              "BlockPasteStream BlockPasteColumn |CompilePrevError CompileNextError |TagFindWord TagPop "
              "TagNext TagPrev ");
    for (const ToolBarButton &b : ToolBarTable) {
        if (b.Separator) continue;
        EXPECT_NE(b.Icon, nullptr);
        // Every button's code is 0x14000 plus its command.
        EXPECT_EQ(ToolBarCode(b), 0x14000 + b.Command);
    }
    // The first button is FileOpen, so this fixes that command's number at 173.
    EXPECT_EQ(ToolBarCode(ToolBarTable[0]), 0x14000 + 173);
}

} // namespace
