// The windowed program's input arithmetic: pointer pixels to cells, which moves reach a view,
// scroll bars to and from rows, and what a modal prompt holds back.

#include <gtest/gtest.h>

#include "pm/pm_input.h"
#include "views/g_event.h"

namespace {

TEST(PmInput, PointerPixelsToCells) {
    struct Case {
        double X, Y;
        int CellX, CellY;
    } cases[] = {
        {0, 0, 0, 0},       {7.9, 15.9, 0, 0},  {8, 16, 1, 1},
        {639, 399, 79, 24}, {-0.5, -1, -1, -1}, {-8, -17, -1, -2},
    };
    for (const Case &c : cases) {
        CellPoint p = MouseCell(c.X, c.Y, 8, 16);
        EXPECT_EQ(p.X, c.CellX) << c.X << "," << c.Y;
        EXPECT_EQ(p.Y, c.CellY) << c.X << "," << c.Y;
    }
}

TEST(PmInput, MovesWithinTheSameCellAreDroppedInsideTheView) {
    int lastX = 65535, lastY = 65535;
    struct Step {
        int X, Y, Buttons;
        bool Delivered;
    } steps[] = {
        {3, 4, 1, true},   // a new cell
        {3, 4, 1, false},  // the same cell, inside
        {5, 4, 1, true},   // moved on
        {5, 4, 0, true},   // no button held: always delivered
        {-1, 4, 1, true},  // outside, left
        {-1, 4, 1, true},  // outside and the same cell: dragging beyond keeps producing moves
        {10, 25, 1, true}, // below the last row
        {10, 25, 1, true},
    };
    for (const Step &s : steps)
        EXPECT_EQ(MoveDelivered({s.X, s.Y}, s.Buttons, 80, 25, lastX, lastY), s.Delivered)
            << s.X << "," << s.Y;
}

TEST(PmInput, ScrollBarSettingsFromRows) {
    struct Case {
        int Pos, Amount, Total;
        double Value, Upper, Page;
    } cases[] = {
        {0, 25, 10, 0, 0, 0},       // everything shown: an empty bar
        {10, 25, 100, 10, 100, 25}, //
        {90, 25, 100, 75, 100, 25}, // kept inside the range
        {40000, 100, 64000, 40000, 64000, 100},
        {99976, 24, 100000, 99976, 100000, 24}, // the last page of a 100,000-line file
        {2000000000, 50, 2100000000, 2000000000, 2100000000, 50},
    };
    for (const Case &c : cases) {
        ScrollBarSettings s = ScrollBarFor(c.Pos, c.Amount, c.Total);
        EXPECT_EQ(s.Value, c.Value) << c.Pos << " " << c.Amount << " " << c.Total;
        EXPECT_EQ(s.Upper, c.Upper) << c.Pos << " " << c.Amount << " " << c.Total;
        EXPECT_EQ(s.PageSize, c.Page) << c.Pos << " " << c.Amount << " " << c.Total;
    }
}

TEST(PmInput, SliderValueBackToRow) {
    struct Case {
        double Value;
        int Amount, Total;
        long Row;
    } cases[] = {
        {16000, 25, 64000, 16000},  {16000.4, 25, 32000, 16000},
        {-3, 25, 100, 0},           {1e12, 25, 100, 75}, // beyond the end: the last page
        {67109, 30, 100000, 67109},                      // past where a 32-bit scale overflowed
        {99970, 30, 100000, 99970}, {0, 25, 10, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScrollTarget(c.Value, c.Amount, c.Total), c.Row) << c.Value;
}

TEST(PmInput, BarMovesToCommands) {
    EXPECT_EQ(ScrollCommandFor(BarMove::StepBack, true), EventCmdVScrollUp);
    EXPECT_EQ(ScrollCommandFor(BarMove::StepForward, true), EventCmdVScrollDown);
    EXPECT_EQ(ScrollCommandFor(BarMove::PageBack, true), EventCmdVScrollPgUp);
    EXPECT_EQ(ScrollCommandFor(BarMove::PageForward, true), EventCmdVScrollPgDn);
    EXPECT_EQ(ScrollCommandFor(BarMove::Jump, true), EventCmdVScrollMove);
    EXPECT_EQ(ScrollCommandFor(BarMove::StepBack, false), EventCmdHScrollLeft);
    EXPECT_EQ(ScrollCommandFor(BarMove::Jump, false), EventCmdHScrollMove);
    EXPECT_EQ(ScrollCommandFor(BarMove::Other, true), 0);
}

TEST(PmInput, ModalPromptSwallowsInputForOtherViewsAndKeepsDrops) {
    for (PmKind k : {PmKind::Key, PmKind::Text, PmKind::Mouse, PmKind::Move, PmKind::Wheel, PmKind::Scroll,
                     PmKind::Command, PmKind::Close}) {
        EXPECT_EQ(DuringGrabFor(k, false), DuringGrab::Swallow) << int(k);
        EXPECT_EQ(DuringGrabFor(k, true), DuringGrab::Deliver) << int(k);
    }
    for (bool own : {false, true}) {
        EXPECT_EQ(DuringGrabFor(PmKind::Drop, own), DuringGrab::KeepUntilEnd) << own;
        for (PmKind k : {PmKind::Size, PmKind::Focus})
            EXPECT_EQ(DuringGrabFor(k, own), DuringGrab::Deliver) << int(k);
    }
}

} // namespace
