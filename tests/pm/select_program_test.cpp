// Which view of the window has the input while a prompt asks in one of them.

#include "program_fixture.h"

namespace {

// Status lines: the active view's in gray, another view's in cyan; the search prompt's in blue.
const unsigned kActive = PaletteRgb(7), kOther = PaletteRgb(3), kPrompt = PaletteRgb(1);

class PmViews : public PmProgram {};

TEST_F(PmViews, F12DuringASearchLeavesTheViewThatAsksActive) {
    Open("a.txt", "hello\nworld\n");
    Keys("ctrl+F4");
    int asking = -1, other = -1; // the status rows of the two views
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] {
        asking = other = -1;
        for (int row = 1; row <= 24; row++) { // the frame keeps its 25 rows
            unsigned bg = Background(0, row);
            if (bg == kActive) asking = row;
            if (bg == kOther) other = row;
        }
        return asking > 0 && other > 0;
    })) << "no second status line";
    Keys("ctrl+s");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return Background(0, asking) == kPrompt; })) << "no search prompt";
    // F12 under the search asks the frame for the next view: refused while the prompt runs.
    Keys("F12");
    Keys("Escape");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Background(0, asking) == kActive; }))
        << "the view that searched is no longer the active one";
    EXPECT_EQ(Background(0, other), kOther);
}

} // namespace
