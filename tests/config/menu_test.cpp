#include "config/g_menu.h"

#include <gtest/gtest.h>

TEST(Menus, ItemsSeparatorsAndForwardReferences) {
    int file = NewMenu("TestFile");
    EXPECT_EQ(LookupMenu("TestFile"), file);
    // A submenu named before it exists is stored as -1; the configuration resolves it later.
    int sub = NewSubMenuItem(file, "&Recent", LookupMenu("TestRecent"), -1);
    int sep = NewMenuItem(file, nullptr);
    int cmd = NewMenuItem(file, "&Open\tF3");
    Menus[file].Items[cmd].Cmd = 0x10000 + 7;
    int second = NewMenu("TestFile");

    const MenuEntry &m = Menus[file];
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.Items[sub].SubMenu, -1);
    EXPECT_EQ(m.Items[sub].Cmd, -1);
    EXPECT_TRUE(m.Items[sep].Separator);
    EXPECT_EQ(m.Items[sep].SubMenu, -1);
    EXPECT_EQ(m.Items[sep].Cmd, -1);
    EXPECT_EQ(m.Items[cmd].Name, "&Open\tF3");
    EXPECT_EQ(m.Items[cmd].Cmd, 0x10007);
    EXPECT_NE(second, file);
    EXPECT_EQ(LookupMenu("TestFile"), file) << "the first menu of a name wins";
    EXPECT_EQ(LookupMenu("NoSuchMenu"), -1);
    EXPECT_EQ(LookupMenu(nullptr), -1);
}

TEST(MenusDeathTest, ItemOfAMissingMenuIsAnInternalError) {
    EXPECT_DEATH(NewMenuItem(MenuCount(), "x"), "Assertion failed: menu < MenuCount, file g_menu");
}
