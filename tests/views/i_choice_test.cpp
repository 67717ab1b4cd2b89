// The choice prompt through the headless front end: hot keys, arrows, the mouse with its separator
// columns, long messages, and narrow and very wide panes.

#include "views/i_choice.h"
#include "views/pane_fixture.h"

namespace {

// Reuses PaneTest's constructors so that derived fixtures can choose the screen size.
class ChoiceTest : public PaneTest {
  protected:
    using PaneTest::PaneTest;

    // The four options sit at the right end of an 80-column status row: separators at columns
    // 56, 61, 69 and 73, labels "Save" 57-60, "Discard" 62-68, "All" 70-72, "Cancel" 74-79.
    int Ask() {
        // The & in each label marks its hot key. The message is built from a printf-style format
        // and its argument.
        return pane->PromptChoice(0, "File Modified", 4, "&Save", "&Discard", "A&ll", "&Cancel",
                                  "%s is modified.", "a.c");
    }
};

TEST_F(ChoiceTest, Keys) {
    struct Case {
        const char *Keys;
        int Result;
    } cases[] = {
        {"s", 0},
        {"S", 0},
        {"d", 1},
        {"c", 3},
        {"l Esc", -1}, // the hot key of A&ll is written in lower case
        {"Tab Tab Enter", 2},
        {"Right Right Right Right Enter", 0},
        {"Left Enter", 3},
        {"S+Tab S+Tab Enter", 2},
        {"End Enter", 3},
        {"End Home Enter", 0},
        {"Enter", 0},
        {"A+S Esc", -1},
        {"C+S Esc", -1},
        {"x Esc", -1},
        {"F12 Down C+Q Esc", -1},
        {"Esc", -1},
    };
    // Each case queues keys and then runs one prompt. Hot keys match in either case, and arrows
    // and Tab wrap: four Rights from Save come back to Save, and Left from Save reaches Cancel.
    // Keys the prompt does not know are swallowed.
    for (const Case &c : cases) {
        headless::Press(c.Keys);
        EXPECT_EQ(Ask(), c.Result) << c.Keys;
        EXPECT_EQ(pane->Top, bottom);
        // Every queued key is consumed, including the ones after an answer, and the prompt is
        // popped again.
        EXPECT_EQ(headless::Pending(), 0) << c.Keys;
    }
    EXPECT_EQ(bottom->Keys, 0) << "keys the prompt leaves alone go no further down";
}

// A Press whose DownX is 0 is skipped, so the zero-filled second entry of most cases means no
// press.
TEST_F(ChoiceTest, Mouse) {
    struct Press {
        int DownX, MoveX, UpX;
    };
    struct Case {
        Press Presses[2];
        const char *Keys; // after the presses
        int Result;
    } cases[] = {
        {{{58, -1, 58}}, "", 0},      {{{58, 64, 64}}, "", 1},
        {{{58, 61, 71}}, "", 2},     // through a separator to "All"
        {{{61, -1, 61}}, "Esc", -1}, // a separator column hits nothing
        {{{61, -1, 61}}, "Enter", 0}, {{{64, -1, 61}, {78, -1, 78}}, "", 3},
        {{{10, -1, 10}}, "Esc", -1},  {{{56, -1, 56}}, "Esc", -1},
    };
    // The option under the release column is chosen, not the one pressed. A release on a separator
    // chooses nothing and leaves the prompt running; the Enter, or a later press on Cancel, then
    // answers.
    for (const Case &c : cases) {
        for (const Press &p : c.Presses) {
            if (p.DownX == 0) continue;
            headless::MouseDown(p.DownX, 24);
            if (p.MoveX >= 0) headless::MouseMove(p.MoveX, 24);
            headless::MouseUp(p.UpX, 24);
        }
        headless::Press(c.Keys);
        EXPECT_EQ(Ask(), c.Result) << "press at " << c.Presses[0].DownX << ", release at "
                                   << c.Presses[0].UpX;
        EXPECT_EQ(headless::Pending(), 0);
    }
}

TEST_F(ChoiceTest, HitTestFollowsTheLayout) {
    headless::Then([&] {
        auto *choice = static_cast<ExChoice *>(pane->Top);
        // Traced: the labels take 4+7+3+6 = 20 columns, and the four separators make 24, so the
        // options start at column 80-24 = 56.
        EXPECT_EQ(choice->OptionsWidth, 24);
        struct {
            int X, Y, Option;
        } hits[] = {{56, 24, -1}, {57, 24, 0}, {60, 24, 0},  {61, 24, -1}, {62, 24, 1},
                    {73, 24, -1}, {79, 24, 3}, {57, 23, -1}, {0, 24, -1}};
        // Row 23 is above the status row, and column 0 lies in the message, so both miss.
        for (auto h : hits)
            EXPECT_EQ(choice->HitTest(h.X, h.Y), h.Option) << "at " << h.X << "," << h.Y;
    });
    headless::Press("Esc");
    Ask();
}

TEST_F(ChoiceTest, TheRowShowsTitleMessageAndOptions) {
    headless::Then([&] {
        std::string options = "\u2502Save\u2502Discard\u2502All\u2502Cancel";
        // Traced: the title, ": " and the message take 31 columns, 25 blanks fill the gap, and the
        // options take 24, for 80 in all.
        EXPECT_EQ(headless::Row(-1), "File Modified: a.c is modified." + std::string(25, ' ') + options);
        EXPECT_EQ(headless::AttrRuns(-1),
                  "1F*13 17*2 1B*16 17*26 2F*1 20*3 17*1 1E*1 1F*6 17*1 1F*1 1E*1 1F*1 17*1 1E*1 1F*5");
        EXPECT_EQ(headless::CaretOf(pane).X, 57);
        EXPECT_EQ(headless::Text(0), std::string(80, 'b'))
            << "the view area stays with the component beneath";
    });
    headless::Press("Right");
    headless::Then([&] {
        // After Right, Save's hot key falls back to 1E, Discard's takes 2F, and the caret moves to
        // Discard's first column.
        EXPECT_EQ(headless::Cell(57, 24).Attr, 0x1E);
        EXPECT_EQ(headless::Cell(62, 24).Attr, 0x2F);
        EXPECT_EQ(headless::CaretOf(pane).X, 62);
    });
    headless::Press("Esc");
    Ask();
}

TEST_F(ChoiceTest, ALongMessageIsCutAndTheOptionsStayVisible) {
    std::string huge(5000, 'm');
    huge[0] = '<';
    headless::Then([&] {
        auto *choice = static_cast<ExChoice *>(pane->Top);
        // The 5000-character argument is cut, so the formatted message keeps 159 characters and
        // the options are still drawn at the row's right end.
        EXPECT_EQ(choice->Msg.size(), 159u);
        std::string row = headless::Row(-1);
        EXPECT_EQ(row.substr(0, 35), "Error: Failed to write block to <mm");
        EXPECT_EQ(row.substr(row.size() - std::string("\u2502OK").size()), "\u2502OK");
    });
    headless::Press("Enter");
    EXPECT_EQ(pane->PromptChoice(4, "Error", 1, "O&K", "Failed to write block to %s", huge.c_str()), 0);
}

class NarrowChoiceTest : public ChoiceTest {
  protected:
    // Sixteen columns by six rows, so the status row is row 5.
    NarrowChoiceTest() : ChoiceTest(16, 6) {}
};

TEST_F(NarrowChoiceTest, OptionsWiderThanThePaneAreClipped) {
    // Twenty columns of options in sixteen: "Save" starts left of the pane.
    headless::Then([&] {
        // Four of the 20 option columns fall off the left edge, so column 0 holds the last letter
        // of "Save". The caret, whose option starts off screen, is held at column 0.
        EXPECT_EQ(headless::Row(-1).substr(1), "\u2502Discard\u2502Cancel");
        EXPECT_EQ(headless::CaretOf(pane).X, 0);
    });
    // Column 5 lies inside "Discard", which starts at column 2.
    headless::Click(5, 5);
    EXPECT_EQ(pane->PromptChoice(0, "File Changed on Disk", 3, "&Save", "&Discard", "&Cancel", "%s", "file"),
              1);
    headless::Press("s");
    EXPECT_EQ(pane->PromptChoice(0, "File Changed on Disk", 3, "&Save", "&Discard", "&Cancel", "%s", "file"),
              0);
}

class WideChoiceTest : public ChoiceTest {
  protected:
    WideChoiceTest() : ChoiceTest(300, 6) {}
};

// Traced: the options start at 300-24 = 276, Save's first letter at 277 takes the caret, and
// column 299 is the last letter of "Cancel".
TEST_F(WideChoiceTest, TheWholeRowIsDrawn) {
    headless::Then([&] {
        std::string row = headless::Row(-1);
        EXPECT_EQ(row.substr(0, 31), "File Modified: a.c is modified.");
        EXPECT_EQ(headless::Cell(275, 5).Ch, U' ');
        EXPECT_EQ(headless::Cell(276, 5).Ch, U'\u2502');
        EXPECT_EQ(headless::Cell(299, 5).Ch, U'l');
        EXPECT_EQ(headless::CaretOf(pane).X, 277);
    });
    headless::Click(295, 5);
    EXPECT_EQ(Ask(), 3);
}

} // namespace
