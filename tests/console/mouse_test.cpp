// The console's mouse state machine on a fake clock.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "console/con_input.h"
#include "console/con_mouse.h"
#include "platform/term_keys.h"

namespace {

// L and R are the button bits a report carries; in the expected texts a press of L shows as b1 and
// a press of R as b2.
constexpr int L = MouseLeft, R = MouseRight;
// Held set to kNone makes Play pass no report at all, so Read only learns that the clock has moved
// on to the step's Ms.
constexpr int kNone = -1; // no report: only time passes

// Each step is one call to MouseState::Read at time Ms. Mask defaults to the main loop's, and Mods
// is copied into the report and must come back as the event's KeyMask whenever an event comes out.
struct Step {
    long long Ms;
    int X, Y, Held;     // the report; Held kNone for none
    const char *Expect; // "down 5,5 b1 n1", "up ...", "move ...", "auto ...", or "-"
    int Mask = kMaskMainLoop;
    TKeyCode Mods = 0;
};

// Turns an event into one string such as "down 5,5 b1 n1", or "-" for no event, so a step's whole
// expectation is a single comparison. An unexpected kind shows its number rather than passing
// silently.
std::string Describe(const GEvent &e) {
    if (e.What == EventNone) return "-";
    std::ostringstream out;
    switch (e.What) {
    case EventMouseDown: out << "down"; break;
    case EventMouseUp: out << "up"; break;
    case EventMouseMove: out << "move"; break;
    case EventMouseAuto: out << "auto"; break;
    default: out << "what " << e.What; break;
    }
    out << " " << e.X << "," << e.Y << " b" << e.Buttons << " n" << e.Count;
    return out.str();
}

// Each sequence gets a fresh MouseState, so click counts and repeat timers from one sequence never
// reach the next.
void Play(const char *name, const std::vector<Step> &steps) {
    MouseState m;
    for (std::size_t i = 0; i < steps.size(); i++) {
        const Step &s = steps[i];
        TermMouse report;
        report.X = s.X;
        report.Y = s.Y;
        report.Buttons = s.Held;
        report.Mods = s.Mods;
        GEvent e;
        // The time is handed in rather than read, so the whole machine runs on the steps' fake
        // clock and nothing sleeps. Read's result must be 1 exactly when an event was produced.
        int got = m.Read(&e, s.Mask, s.Held == kNone ? nullptr : &report, s.Ms);
        EXPECT_EQ(got, e.What != EventNone ? 1 : 0);
        EXPECT_EQ(Describe(e), s.Expect) << name << ", step " << i << " at " << s.Ms << " ms";
        if (e.What != EventNone) {
            EXPECT_EQ(e.KeyMask, s.Mods) << name << ", step " << i;
        }
    }
}

// The downs at 250 and 500 each come 200 ms after the previous up and count 2 and 3. The down at
// 900 comes 350 ms after the up at 550 and counts 1 again. Every up here reports n1 whatever its
// down counted.
TEST(MouseState, ClickCounts) {
    Play("three clicks 250 ms apart, a fourth 400 ms later", {
                                                                 {0, 5, 5, L, "down 5,5 b1 n1"},
                                                                 {50, 5, 5, 0, "up 5,5 b1 n1"},
                                                                 {250, 5, 5, L, "down 5,5 b1 n2"},
                                                                 {300, 5, 5, 0, "up 5,5 b1 n1"},
                                                                 {500, 5, 5, L, "down 5,5 b1 n3"},
                                                                 {550, 5, 5, 0, "up 5,5 b1 n1"},
                                                                 {900, 5, 5, L, "down 5,5 b1 n1"},
                                                                 {950, 5, 5, 0, "up 5,5 b1 n1"},
                                                             });
    // A right press right after a left click starts again at n1, and only the next right press
    // counts 2.
    Play("another button starts counting again", {
                                                     {0, 1, 1, L, "down 1,1 b1 n1"},
                                                     {10, 1, 1, 0, "up 1,1 b1 n1"},
                                                     {20, 1, 1, R, "down 1,1 b2 n1"},
                                                     {30, 1, 1, 0, "up 1,1 b2 n1"},
                                                     {40, 1, 1, R, "down 1,1 b2 n2"},
                                                 });
}

// Held still, the first auto comes 400 ms after the press and then every 5 ms: 404 gives nothing,
// while 405 and 410 repeat. After the up at 411, even 2000 ms brings no repeat.
TEST(MouseState, AutoRepeatWhileAButtonIsHeld) {
    Play("held still", {
                           {0, 3, 4, L, "down 3,4 b1 n1"},
                           {399, 0, 0, kNone, "-"},
                           {400, 0, 0, kNone, "auto 3,4 b1 n1"},
                           {404, 0, 0, kNone, "-"},
                           {405, 0, 0, kNone, "auto 3,4 b1 n1"},
                           {410, 0, 0, kNone, "auto 3,4 b1 n1"},
                           {411, 3, 4, 0, "up 3,4 b1 n1"},
                           {2000, 0, 0, kNone, "-"},
                       });
    // The delay counts from the last move, not the press: the move at 100 puts the first auto at
    // 500, at the move's cell 4,4.
    Play("a drag that stops repeats its last move", {
                                                        {0, 3, 4, L, "down 3,4 b1 n1"},
                                                        {100, 4, 4, L, "move 4,4 b1 n1"},
                                                        {499, 0, 0, kNone, "-"},
                                                        {500, 0, 0, kNone, "auto 4,4 b1 n1"},
                                                    });
    // With the menu's mask no auto comes, even 1000 ms after the press.
    Play("not for a caller whose mask leaves auto-repeat out", {
                                                                   {0, 3, 4, L, "down 3,4 b1 n1", kMaskMenu},
                                                                   {1000, 0, 0, kNone, "-", kMaskMenu},
                                                               });
    // Press at 1000, so the first repeat is due at 1400: at 1100 that is 300 ms away. The menu's
    // mask gets -1 because it never repeats. After the repeat at 1400 the next is due at 1405,
    // which is 3 ms from 1402.
    MouseState m;
    GEvent e;
    TermMouse press;
    press.Buttons = L;
    m.Read(&e, kMaskMainLoop, &press, 1000);
    EXPECT_EQ(m.NextRepeatIn(kMaskMainLoop, 1100), 300);
    EXPECT_EQ(m.NextRepeatIn(kMaskMenu, 1100), -1);
    m.Read(&e, kMaskMainLoop, nullptr, 1400);
    EXPECT_EQ(m.NextRepeatIn(kMaskMainLoop, 1402), 3);
}

// A report in the cell already reported is dropped, as at 20 ms. A report with no button held
// after the up still gives a move, with b0.
TEST(MouseState, DragsMovesAndSeveralButtons) {
    Play("a drag; a move within the same cell is dropped", {
                                                               {0, 1, 1, L, "down 1,1 b1 n1"},
                                                               {10, 2, 1, L, "move 2,1 b1 n1"},
                                                               {20, 2, 1, L, "-"},
                                                               {30, 3, 2, L, "move 3,2 b1 n1"},
                                                               {40, 3, 2, 0, "up 3,2 b1 n1"},
                                                               {50, 7, 7, 0, "move 7,7 b0 n1"},
                                                           });
    // Pressing R while L is held gives a down for b2 alone, and each release reports only the
    // button that went up.
    Play("a second button while the first is held", {
                                                        {0, 1, 1, L, "down 1,1 b1 n1"},
                                                        {10, 1, 1, L | R, "down 1,1 b2 n1"},
                                                        {20, 1, 1, L, "up 1,1 b2 n1"},
                                                        {30, 1, 1, 0, "up 1,1 b1 n1"},
                                                    });
    // The modifiers reach the event's KeyMask, which Play checks for every event.
    Play("modifiers come with the report",
         {{0, 1, 1, L, "down 1,1 b1 n1", kMaskMainLoop, KeyModCtrl | KeyModShift}});
}

} // namespace
