#pragma once

// The console's mouse state machine: reports of the buttons held at a cell become presses with
// click counts, releases and moves (a move within the same cell is dropped), and a held button
// repeats while nothing new arrives. Time is given by the caller.

#include "views/g_event.h"

struct TermMouse;

struct MouseState {
    static constexpr int AutoRepeatDelay = 400;
    static constexpr int AutoRepeatRate = 5;
    static constexpr int MultiClickTime = 300;

    GEvent LastMouseEvent;
    long long LastMouseTime = 0;
    int LastButtons = 0; // held after the last report
    int ClickCount = 0;
    int LastDownButtons = 0;
    long long LastDownTime = 0;

    // One report from the terminal (report not none), or none (then only an auto-repeat can come,
    // when mask has 0x80). 1 with an event, else 0 and What 0.
    int Read(GEvent *event, int mask, const TermMouse *report, long long now);
    // Milliseconds until an auto-repeat is due for that mask, or -1.
    int NextRepeatIn(int mask, long long now) const;
};
