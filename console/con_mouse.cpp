/*
 * Turns terminal mouse reports into press, release and move events, and repeats a held press or
 * drag while no report arrives. A report whose button mask differs from LastButtons yields a press
 * or release of the changed bits; an equal mask yields a move. Presses of the same buttons close
 * in time raise ClickCount. NextRepeatIn tells the caller how long to wait before Read with no
 * report will give a repeat.
 */
#include "console/con_mouse.h"

#include "platform/term_keys.h"

namespace {

long long Since(long long now, long long then) {
    // An absolute difference, so a clock that steps backwards still yields a gap.
    return now > then ? now - then : then - now;
}

bool Repeats(const GEvent &e) {
    return e.What == EventMouseDown || (e.What == EventMouseMove && e.Buttons != 0);
}

} // namespace

int MouseState::NextRepeatIn(int mask, long long now) const {
    if (!(mask & EventMouseAuto)) return -1;
    int wait;
    if (LastMouseEvent.What == EventMouseAuto)
        wait = AutoRepeatRate;
    else if (Repeats(LastMouseEvent))
        wait = AutoRepeatDelay;
    else
        return -1;
    // With the 400 delay, last event at 1000 and now 1250, 150 remain. An overdue repeat gives 0.
    long long left = wait - Since(now, LastMouseTime);
    return left > 0 ? int(left) : 0;
}

int MouseState::Read(GEvent *event, int mask, const TermMouse *report, long long now) {
    event->What = EventNone;
    if (!report) {
        if (!(mask & EventMouseAuto)) return 0;
        if (LastMouseEvent.What == EventMouseAuto) {
            if (Since(now, LastMouseTime) < AutoRepeatRate) return 0;
        } else if (Repeats(LastMouseEvent)) {
            if (Since(now, LastMouseTime) < AutoRepeatDelay) return 0;
            // The first repeat changes the stored kind, so the ones after it use the faster rate.
            LastMouseEvent.What = EventMouseAuto;
        } else {
            return 0;
        }
        *event = LastMouseEvent;
        LastMouseTime = now;
        return 1;
    }
    GEvent e;
    e.X = report->X;
    e.Y = report->Y;
    int buttons = report->Buttons;
    if (buttons == LastButtons) {
        if (LastMouseEvent.What != EventNone && e.X == LastMouseEvent.X && e.Y == LastMouseEvent.Y) return 0;
        e.What = EventMouseMove;
        e.Buttons = buttons;
    } else {
        int changed = buttons ^ LastButtons;
        e.Buttons = changed;
        // Bits that were held and changed mean a release: held 3 then 0 gives a release of 3. Held
        // 1 then 3 gives a press of 2.
        e.What = (changed & LastButtons) ? EventMouseUp : EventMouseDown;
    }
    e.Count = 1;
    LastButtons = buttons;
    if (e.What == EventMouseDown) {
        // Each press is measured from the previous press of the same buttons: presses at 0, 200
        // and 450 count 1, 2 and 3. A longer gap starts again at 1.
        if (ClickCount != 0 && e.Buttons == LastDownButtons) {
            if (Since(now, LastDownTime) <= MultiClickTime)
                e.Count = ++ClickCount;
            else
                ClickCount = 0;
        } else if (e.Buttons != LastDownButtons) {
            LastDownButtons = 0;
            ClickCount = 0;
            LastDownTime = 0;
        }
        LastDownButtons = e.Buttons;
        if (ClickCount < 1) ClickCount = 1;
        LastDownTime = now;
    }
    e.KeyMask = report->Mods;
    *event = e;
    LastMouseEvent = e;
    LastMouseTime = now;
    return 1;
}
