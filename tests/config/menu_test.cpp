/*
 * Tests the global menu table: creating menus, adding items, separators and submenu links, looking
 * menus up by name, and what happens to links. Submenus named before their menu exists are
 * resolved later, and links that form cycles or nest too deeply are cut by BoundMenuDepth. The
 * table lives for the whole process, so the tests give their menus names made by Fresh.
 */
#include "config/g_menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Menus live for the whole process: names of each run of a test are its own, so that a test run
// again in the same process finds none of the menus of the run before.
std::string Fresh(const char *name) {
    // The counter is shared by every call in the process, so each name handed out is unique even
    // across repeated runs.
    static int run = 0;
    return std::string(name) + "#" + std::to_string(++run);
}

} // namespace

TEST(Menus, ItemsSeparatorsAndSubmenus) {
    const std::string fileName = Fresh("TestFile"), recent = Fresh("TestRecent");
    int file = NewMenu(fileName.c_str());
    EXPECT_EQ(LookupMenu(fileName.c_str()), file);
    // The menu named here does not exist yet, so LookupMenu yields -1 and that value is stored as
    // the link.
    int sub = NewSubMenuItem(file, "&Recent", LookupMenu(recent.c_str()), -1);
    int sep = NewMenuItem(file, nullptr);
    int cmd = NewMenuItem(file, "&Open\tF3");
    Menus[file].Items[cmd].Cmd = 0x10000 + 7;
    // A second menu of the same name gets its own index, but the lookup below still finds the
    // first one.
    int second = NewMenu(fileName.c_str());

    const MenuEntry &m = Menus[file];
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.Items[sub].SubMenu, -1) << "an index looked up before the menu exists stays -1";
    EXPECT_EQ(m.Items[sub].Cmd, -1);
    EXPECT_TRUE(m.Items[sep].Separator);
    EXPECT_EQ(m.Items[sep].SubMenu, -1);
    EXPECT_EQ(m.Items[sep].Cmd, -1);
    EXPECT_EQ(m.Items[cmd].Name, "&Open\tF3");
    EXPECT_EQ(m.Items[cmd].Cmd, 0x10007);
    EXPECT_NE(second, file);
    EXPECT_EQ(LookupMenu(fileName.c_str()), file) << "the first menu of a name wins";
    EXPECT_EQ(LookupMenu("NoSuchMenu"), -1);
    EXPECT_EQ(LookupMenu(nullptr), -1);
}

// NewNamedSubMenuItem remembers the name it was given. The first later NewMenu with that name
// fills in the link, while menus of other names, and later menus of the same name, leave it as it
// is.
TEST(Menus, SubmenuNamedBeforeItIsDefinedOpensIt) {
    const std::string mainName = Fresh("FwdMain"), toolsName = Fresh("FwdTools"),
                      otherName = Fresh("FwdOther"), neverName = Fresh("FwdNeverDefined");
    int main = NewMenu(mainName.c_str());
    int early = NewNamedSubMenuItem(main, "&Tools", toolsName.c_str(), -2);
    int known = NewNamedSubMenuItem(main, "&Self", mainName.c_str(), -1);
    EXPECT_EQ(Menus[main].Items[early].SubMenu, -1) << "nothing to open yet";
    EXPECT_EQ(Menus[main].Items[known].SubMenu, main);

    int other = NewMenu(otherName.c_str());
    EXPECT_EQ(Menus[main].Items[early].SubMenu, -1) << "another name resolves nothing";
    int tools = NewMenu(toolsName.c_str());
    int again = NewMenu(toolsName.c_str());
    const MenuItem &item = Menus[main].Items[early];
    EXPECT_EQ(item.SubMenu, tools) << "the first menu of the name, once it exists";
    EXPECT_NE(item.SubMenu, again);
    EXPECT_EQ(item.Cmd, -2);
    EXPECT_EQ(item.Name, "&Tools");
    EXPECT_NE(other, tools);

    int late = NewNamedSubMenuItem(tools, "&Back", mainName.c_str(), -1);
    EXPECT_EQ(Menus[tools].Items[late].SubMenu, main);
    int never = NewNamedSubMenuItem(tools, "&Gone", neverName.c_str(), -1);
    EXPECT_EQ(Menus[tools].Items[never].SubMenu, -1);
}

// An index equal to MenuCount() and an index of -1 must both stop on the same assertion; the death
// test matches its message text.
TEST(MenusDeathTest, ItemOfAMissingMenuIsAnInternalError) {
    EXPECT_DEATH(NewMenuItem(MenuCount(), "x"), "Assertion failed: menu < MenuCount, file g_menu");
    EXPECT_DEATH(NewNamedSubMenuItem(-1, "x", "y", -1), "Assertion failed: menu < MenuCount, file g_menu");
}

namespace {

// Links that would open a menu inside itself, or nest deeper than the bound, are cut; the rest stay.
TEST(Menus, CyclesAndTooDeepNestingAreCut) {
    int self = NewMenu("CutSelf");
    int selfItem = NewNamedSubMenuItem(self, "&Self", "CutSelf", -1);
    int a = NewMenu("CutA");
    int toB = NewNamedSubMenuItem(a, "&B", "CutB", -1);
    int b = NewMenu("CutB");
    int toA = NewNamedSubMenuItem(b, "&A", "CutA", -1);
    std::vector<int> chain;
    for (int i = 0; i < kMaxMenuDepth + 4; i++)
        chain.push_back(NewMenu(("CutChain" + std::to_string(i)).c_str()));
    for (std::size_t i = 0; i + 1 < chain.size(); i++)
        NewSubMenuItem(chain[i], "&Next", chain[i + 1], -1);
    // The test expects at least 3 on this pass and 0 on the second pass, when nothing new has been
    // linked.
    EXPECT_GE(BoundMenuDepth(), 3);
    EXPECT_EQ(Menus[self].Items[selfItem].SubMenu, -1);
    EXPECT_EQ(Menus[a].Items[toB].SubMenu == -1, Menus[b].Items[toA].SubMenu != -1)
        << "one link of the two goes";
    // The last kMaxMenuDepth menus of the chain still open one another; the link into them goes.
    const std::size_t first = chain.size() - kMaxMenuDepth;
    for (std::size_t i = 0; i + 1 < chain.size(); i++)
        EXPECT_EQ(Menus[chain[i]].Items[0].SubMenu, i + 1 == first ? -1 : chain[i + 1]) << i;
    // Defining CutSelf again must not restore the link that was cut earlier.
    NewMenu("CutSelf");
    EXPECT_EQ(Menus[self].Items[selfItem].SubMenu, -1) << "a later menu of the name does not join it again";
    EXPECT_EQ(BoundMenuDepth(), 0);
}

} // namespace
