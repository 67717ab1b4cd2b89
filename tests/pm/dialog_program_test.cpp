// The dialogs of the whole windowed program, driven as a user would.

#include <sstream>

#include "program_fixture.h"

namespace {

class PmDialogs : public PmProgram {
  protected:
    // Keys go to the dialog once it is shown, and to the view again once it is gone.
    void Shown(const std::string &title) { ASSERT_NE(X.WaitForWindow(title), 0u) << "no " << title; }
    void Gone(const std::string &title) { ASSERT_TRUE(X.WaitForWindowGone(title)) << title << " stays"; }
    void Focus(unsigned long window) { X.Xdotool({"windowfocus", std::to_string(window)}); }
    std::vector<unsigned long> VisibleWindows(const std::string &name) {
        std::istringstream found(X.Xdotool({"search", "--onlyvisible", "--name", name}));
        std::vector<unsigned long> ids;
        for (unsigned long id; found >> id;)
            ids.push_back(id);
        return ids;
    }
    // A second frame on the same file, through the Window menu; its window.
    unsigned long NewFrame() {
        std::size_t shown = VisibleWindows("").size();
        Keys("alt+w");
        WaitUntil(kWaitMs, [&] { return VisibleWindows("").size() > shown; }); // the menu is up
        Keys("f");                                                             // "New &frame"
        unsigned long other = 0;
        WaitUntil(kWaitMs, [&] {
            for (unsigned long id : VisibleWindows("a.txt"))
                if (id != Window) other = id;
            return other != 0;
        });
        return other;
    }
};

TEST_F(PmDialogs, FindPutsTheCursorOnTheMatch) {
    Open("a.txt", "one two\nthree four\n");
    Keys("ctrl+f");
    Shown("Find text");
    Type("four");
    Keys("Return");
    Gone("Find text");
    Type("X");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "one two\nthree Xfour\n")) << X.Dir.Read("a.txt");
}

// A position saved off the screen brings the dialog back onto it; Cancel changes nothing and
// the position is kept for the next time.
TEST_F(PmDialogs, APositionOffTheScreenIsClampedAndKept) {
    std::filesystem::create_directories(X.Dir.File("state/wib"));
    X.Dir.Write("state/wib/wibpm-positions",
                "FindDlg.Height=100\nFindDlg.Width=200\nFindDlg.X=5000\nFindDlg.Y=-300\n");
    Open("a.txt", "one two\n");
    Keys("ctrl+f");
    unsigned long dialog = X.WaitForWindow("Find text");
    ASSERT_NE(dialog, 0u);
    int x, y, w, h;
    ASSERT_TRUE(X.Geometry(dialog, x, y, w, h));
    EXPECT_EQ(x, 1280 - w) << "whole on the screen with its own width, not the one stored";
    EXPECT_EQ(y, 0);
    Type("two");
    Keys("Escape");
    Gone("Find text");
    Type("X");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "Xone two\n")) << "the cursor stayed: " << X.Dir.Read("a.txt");
    EXPECT_NE(X.Dir.Read("state/wib/wibpm-positions").find("FindDlg.X=" + std::to_string(1280 - w) + "\n"),
              std::string::npos)
        << X.Dir.Read("state/wib/wibpm-positions");
}

TEST_F(PmDialogs, ReplaceAllReplacesEveryMatch) {
    Open("a.txt", "a cat\ncat and cat\n");
    Keys("ctrl+r");
    Shown("Find and replace");
    Type("cat");
    Keys("alt+p"); // "Re_place"
    Type("dog");
    Keys("alt+a"); // "All occurences"
    Keys("alt+n"); // "No prompting"
    Keys("Return");
    Gone("Find and replace");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "a dog\ndog and dog\n")) << X.Dir.Read("a.txt");
}

TEST_F(PmDialogs, F3OpensTheTypedPath) {
    X.Dir.Write("b.txt", "bee\n");
    Open("a.txt", "a\n");
    Keys("F3");
    Shown("Open file");
    Type(X.Dir.File("b.txt"));
    Keys("Return");
    EXPECT_NE(X.WaitForWindow("b.txt"), 0u) << "the frame shows b.txt";
}

// Keys typed as fast as a user types them, right after the dialog got its answer, reach the view
// in order: none goes into the dialog, none is lost while the keyboard goes back to the frame
// (which a window manager does in its own time).
struct TypedOn {
    std::vector<std::string> Opens;
    const char *Title;
    std::vector<std::string> Keys; // the answer, then what goes into the text
    std::string Text, Saved;
};

void PrintTo(const TypedOn &c, std::ostream *os) {
    *os << c.Title;
}

std::string Lines(int n, int marked = 0, const std::string &mark = "") {
    std::string text;
    for (int i = 1; i <= n; i++)
        text += (i == marked ? mark : "") + "l" + std::to_string(i) + "\n";
    return text;
}

class PmDialogKeys : public PmDialogs, public ::testing::WithParamInterface<std::tuple<TypedOn, bool>> {};

TEST_P(PmDialogKeys, KeysRightAfterTheAnswerReachTheView) {
    const auto &[c, managed] = GetParam();
    pid_t manager = -1;
    if (managed) manager = StartWindowManager();
    Open("a.txt", c.Text);
    for (const std::string &key : c.Opens)
        Keys(key);
    ASSERT_NE(X.WaitForWindow(c.Title), 0u);
    std::vector<std::string> keys{"key", "--delay", "20"};
    keys.insert(keys.end(), c.Keys.begin(), c.Keys.end());
    keys.push_back("F2");
    X.Xdotool(keys);
    EXPECT_TRUE(FileIs("a.txt", c.Saved)) << X.Dir.Read("a.txt");
    X.Stop(manager);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PmDialogKeys,
    ::testing::Combine(
        ::testing::Values(
            TypedOn{{"ctrl+f"},
                    "Find text",
                    {"m", "a", "i", "n", "Return", "X", "Y", "Z"},
                    "a main b\n",
                    "a XYZmain b\n"},
            TypedOn{{"alt+j"}, "Goto Line", {"2", "0", "Return", "Q", "Q"}, Lines(30), Lines(30, 20, "QQ")},
            TypedOn{{"x", "alt+x"}, "File Modified", {"alt+c", "Q"}, "a\n", "xQa\n"}), // "&Cancel"
        ::testing::Bool()));

// While a prompt of one frame runs, a key typed in another frame brings the prompt to the front.
// A status row prompt swallows the key; a dialog holds it for the other frame's view, which gets
// it once the dialog is answered.
class PmOtherFrame : public PmDialogs {
  protected:
    // Opens the prompt in the first frame, types q in a second one, then Esc and Z.
    void TypeInTheOtherFrame(const char *opens, const char *dialog) {
        Open("a.txt", "one\n");
        unsigned long other = NewFrame();
        ASSERT_NE(other, 0u) << "no second frame";
        Focus(Window);
        Keys(opens);
        unsigned long front = dialog ? X.WaitForWindow(dialog) : Window;
        ASSERT_NE(front, 0u);
        Focus(other);
        Keys("q");
        EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return FocusedWindow() == front; }))
            << "the focus is on " << FocusedWindow() << ", the prompt's window is " << front;
        Keys("Escape");
        Type("Z");
        Keys("F2");
    }
};

TEST_F(PmOtherFrame, AStatusRowPromptSwallowsTheKey) {
    TypeInTheOtherFrame("ctrl+s", nullptr);
    EXPECT_TRUE(FileIs("a.txt", "Zone\n")) << X.Dir.Read("a.txt");
}

TEST_F(PmOtherFrame, ADialogHoldsTheKeyForTheOtherView) {
    TypeInTheOtherFrame("ctrl+f", "Find text");
    // The q comes first, at the other view's cursor; this view's cursor may or may not move past it.
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] {
        std::string text = X.Dir.Read("a.txt");
        return text == "qZone\n" || text == "Zqone\n";
    })) << X.Dir.Read("a.txt");
}

// Alt+X on a modified buffer asks, and each answer does what the console's prompt does.
TEST_F(PmDialogs, ExitAsksAboutAModifiedBuffer) {
    struct Case {
        const char *Answer;
        const char *File; // afterwards
        bool Ends;
    } cases[] = {
        {"alt+s", "xa\n", true},  // "&Save"
        {"alt+d", "a\n", true},   // "&Discard"
        {"Escape", "a\n", false}, // the last button, "&Cancel"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer);
        Open("a.txt", "a\n");
        Type("x");
        Keys("alt+x");
        Shown("File Modified");
        Keys(c.Answer);
        int status = X.WaitForExit(c.Ends ? kWaitMs : 1000);
        EXPECT_EQ(status, c.Ends ? 0 : -1);
        EXPECT_EQ(X.Dir.Read("a.txt"), c.File);
    }
}

} // namespace
