// The arithmetic of a frame's column of views.

#include <gtest/gtest.h>

#include "pm/pm_layout.h"

namespace {

TEST(PmLayout, SplitGivesTheBarItsRow) {
    EXPECT_EQ(SplitHeights(25).Old, 12);
    EXPECT_EQ(SplitHeights(25).New, 12);
    EXPECT_EQ(SplitHeights(24).Old, 12);
    EXPECT_EQ(SplitHeights(24).New, 11);
    EXPECT_EQ(RowsFreedByRemoval(12), 13); // 12 + 12 + the bar row between: 25 again
}

TEST(PmLayout, GrowRefusals) {
    struct Case {
        bool Last;
        int Rows, NextRows, N;
        bool Allowed;
    } cases[] = {
        {true, 10, 10, 2, false}, // the last view has no next view
        {false, 10, 4, 2, false}, // the neighbour would keep 2 rows
        {false, 10, 4, 1, true},  //
        {false, 4, 10, -2, false}, {false, 4, 10, -1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GrowAllowed(c.Last, c.Rows, c.NextRows, c.N), c.Allowed)
            << c.Last << " " << c.Rows << " " << c.NextRows << " " << c.N;
}

TEST(PmLayout, UserResizeSharesTheHeight) {
    // Three views in 500 pixels, cells 16 high, bars 14: the lower two get equal whole cells.
    std::vector<int> h = ShareHeight(500, 3, 16, 14);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[1], 144); // ((500 - 42) / 3) / 16 = 9 rows
    EXPECT_EQ(h[2], 144);
    EXPECT_EQ(h[0], 16 * ((500 - 2 * (144 + 14) - 14) / 16)); // the rest, rounded down
    EXPECT_EQ(h[0] % 16, 0);
    EXPECT_EQ(ShareHeight(400, 1, 16, 14), (std::vector<int>{384}));
    EXPECT_TRUE(ShareHeight(400, 0, 16, 14).empty());
}

TEST(PmLayout, SnappingToWholeCellsAndLimits) {
    struct Case {
        int W, H, Views, SnappedW, SnappedH;
    } cases[] = {
        {654, 414, 1, 654, 414},                     // 80 x 25 already
        {660, 420, 1, 654, 414},                     // rounded down
        {5000, 5000, 1, 160 * 8 + 14, 96 * 16 + 14}, // the largest view
        {5000, 5000, 2, 160 * 8 + 14, 96 * 16 + 28}, // 96 rows in all
        {10, 10, 1, 8 + 14, 16 + 14},                // at least one cell
    };
    for (const Case &c : cases) {
        ClientSize s = SnapClient(c.W, c.H, c.Views, 8, 16, 14, 14);
        EXPECT_EQ(s.Width, c.SnappedW) << c.W << "x" << c.H;
        EXPECT_EQ(s.Height, c.SnappedH) << c.W << "x" << c.H;
    }
    ClientSize most = MaximumClient(3, 8, 16, 14, 14);
    EXPECT_EQ(most.Width, 160 * 8 + 14);
    EXPECT_EQ(most.Height, 96 * 16 + 3 * 14);
}

// Whose size the column is given decides whether the views keep the editor's rows or share the
// height again; no time enters into it, so a slow window manager cannot turn a layout into a
// user's resize.
TEST(PmLayout, EditorRowsHoldUntilTheUserGivesASize) {
    const ClientSize before{654, 428}, rows{654, 411}, dragged{654, 600};
    struct Case {
        const char *Name;
        ClientSize Given, Last;
        bool Pending, Keeps;
    } cases[] = {
        {"the size the layout asked for", rows, before, false, true},
        {"the old size again: the window manager has not resized yet", before, before, false, true},
        {"a size the user dragged to", dragged, before, false, false},
        {"the user's size again", dragged, dragged, false, true},
        {"the old size back from the user", before, dragged, false, false},
        {"any size while the editor changes the views", dragged, before, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeepsEditorRows({c.Given, c.Last, rows, c.Pending}), c.Keeps) << c.Name;
}

} // namespace
