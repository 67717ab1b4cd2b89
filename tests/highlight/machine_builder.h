#pragma once

#include "config/c_settings.h"
#include "highlight/h_machine.h"

// Appends to the machine's last state a transition on text - a literal, or a character set such as
// "0-9" when flags ask for one - that leads to state next and draws in colour slot color.
inline void AddTransition(HStateMachine &m, const char *text, int next, int color, int flags) {
    HTrans t;
    t.match = text;
    t.matchLen = int(t.match.size());
    t.matchFlags = flags;
    t.nextState = next;
    t.color = color;
    if (flags & (hmf::InSet | hmf::NotInSet)) {
        SetCharSet(t.matchSet, text);
        t.matchLen = 1;
    }
    m.AddTrans(t);
}
