// Menus and the tool bar of the whole windowed program, driven as a user would.

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "program_fixture.h"

namespace {

class PmMenus : public PmProgram {
  protected:
    // The middle of tool-bar button n (0 the first), after separators ahead of it: buttons of
    // the theme's large tool-bar icons are 37 pixels apart, a separator takes 13.
    std::vector<std::string> ToolButton(int buttons, int separators) {
        return {"mousemove", "--window", std::to_string(Window),
                std::to_string(22 + 37 * buttons + 13 * separators), std::to_string(Top - 22)};
    }
    // A menu lies over the cell, which the view leaves black.
    bool MenuOver(int cx, int cy) { return Background(cx, cy) != kBlack; }
};

TEST_F(PmMenus, F10AndAltFOpenTheFileMenuAndSaveWrites) {
    Open("a.txt", "hello\n");
    Type("x");
    Keys("F10");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return MenuOver(1, 1); })) << "no menu";
    Keys("s"); // "&Save"
    EXPECT_TRUE(FileIs("a.txt", "xhello\n")) << X.Dir.Read("a.txt");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return !MenuOver(1, 1); })) << "the menu stays";
    Type("y");
    Keys("alt+f");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return MenuOver(1, 1); })) << "no menu";
    Keys("s");
    EXPECT_TRUE(FileIs("a.txt", "xyhello\n")) << X.Dir.Read("a.txt");
}

TEST_F(PmMenus, RightClickOpensTheLocalMenuAndItsCutCuts) {
    Open("a.txt", "hello world\n");
    for (int i = 0; i < 5; i++)
        Keys("shift+Right");
    auto at = At(20, 3);
    at.insert(at.end(), {"click", "3"});
    X.Xdotool(at);
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return MenuOver(22, 5); })) << "no menu";
    Keys("t"); // "Cu&t"
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", " world\n")) << X.Dir.Read("a.txt");
}

TEST_F(PmMenus, ToolBarUndoUndoes) {
    Open("a.txt", "hello\n");
    Type("a");
    Keys("F2");
    ASSERT_TRUE(FileIs("a.txt", "ahello\n"));
    auto undo = ToolButton(6, 2);
    undo.insert(undo.end(), {"click", "1"});
    X.Xdotool(undo);
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "hello\n")) << X.Dir.Read("a.txt");
}

// A configuration of the user's whose Edit menu holds one conditional cascade.
class PmCascade : public PmMenus {
  protected:
    void SetUp() override {
        PmMenus::SetUp();
        if (IsSkipped()) return;
        UseConfiguration(R"(
menu Case {
    item "&Upper" { InsertString "U" FileSave }
    item "&Lower" { InsertString "L" FileSave }
}
menu Edit {
    cascade "&Case" Case
}
menu Main {
    submenu "&Edit" Edit
}
eventmap PLAIN {
    set MainMenu "Main"
}
)");
    }
    // The program's visible windows other than the frame: the menus that are open.
    std::vector<unsigned long> Menus() {
        std::istringstream out(X.Xdotool({"search", "--onlyvisible", "--maxdepth", "1", "--class", "wibpm"}));
        std::vector<unsigned long> found;
        for (unsigned long w = 0; out >> w;)
            if (w != Window) found.push_back(w);
        return found;
    }
};

// A click on the cascade chooses its first entry, and the menus close.
TEST_F(PmCascade, AClickOnACascadeChoosesItsFirstEntry) {
    Open("a.txt", "hello\n");
    // The bar's one item begins at the window's top-left corner.
    X.Xdotool({"mousemove", "--window", std::to_string(Window), "10", "6", "click", "1"});
    std::vector<unsigned long> open;
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return (open = Menus()).size() == 1; })) << "no Edit menu";
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(X.Geometry(open[0], x, y, w, h));
    // The menu's one item lies across its middle; pointing at it opens the submenu.
    X.Xdotool({"mousemove", std::to_string(x + w / 2), std::to_string(y + h / 2)});
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return Menus().size() == 2; })) << "no submenu";
    X.Xdotool({"click", "1"});
    EXPECT_TRUE(FileIs("a.txt", "Uhello\n")) << X.Dir.Read("a.txt");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Menus().empty(); })) << "the menus close";
}

} // namespace
