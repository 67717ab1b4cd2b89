// The dialogs of the whole windowed program, driven as a user would.

#include "program_fixture.h"

namespace {

class PmDialogs : public PmProgram {
  protected:
    void Pause() { X.Xdotool({"sleep", "0.4"}); }
};

TEST_F(PmDialogs, FindPutsTheCursorOnTheMatch) {
    Open("a.txt", "one two\nthree four\n");
    Keys("ctrl+f");
    Pause();
    Type("four");
    Keys("Return");
    Pause();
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
    Pause();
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
    Pause();
    Type("cat");
    Keys("alt+p"); // "Re_place"
    Type("dog");
    Keys("alt+a"); // "All occurences"
    Keys("alt+n"); // "No prompting"
    Keys("Return");
    Pause();
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "a dog\ndog and dog\n")) << X.Dir.Read("a.txt");
}

TEST_F(PmDialogs, F3OpensTheTypedPath) {
    X.Dir.Write("b.txt", "bee\n");
    Open("a.txt", "a\n");
    Keys("F3");
    X.Xdotool({"sleep", "1"});
    Type(X.Dir.File("b.txt"));
    Pause();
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
        XSession session;
        ASSERT_TRUE(session.ServerUp());
        session.Dir.Write("a.txt", "a\n");
        ASSERT_TRUE(session.Start({"a.txt"}));
        unsigned long window = session.WaitForWindow("a.txt");
        ASSERT_NE(window, 0u);
        session.Xdotool({"mousemove", "--window", std::to_string(window), "40", "200"});
        session.Xdotool({"sleep", "0.5"});
        session.Xdotool({"type", "x"});
        session.Xdotool({"key", "alt+x"});
        ASSERT_NE(session.WaitForWindow("File Modified"), 0u) << "no choice box";
        session.Xdotool({"key", c.Answer});
        int status = session.WaitForExit(c.Ends ? kWaitMs : 1000);
        EXPECT_EQ(status, c.Ends ? 0 : -1);
        EXPECT_EQ(session.Dir.Read("a.txt"), c.File);
    }
}

} // namespace
