// The dialogs of the whole windowed program, driven as a user would.

#include "program_fixture.h"

namespace {

class PmDialogs : public PmProgram {
  protected:
    // Keys go to the dialog once it is shown, and to the view again once it is gone.
    void Shown(const std::string &title) { ASSERT_NE(X.WaitForWindow(title), 0u) << "no " << title; }
    void Gone(const std::string &title) { ASSERT_TRUE(X.WaitForWindowGone(title)) << title << " stays"; }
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
