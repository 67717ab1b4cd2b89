#pragma once

#include <string>
#include <string_view>

#include "config/c_keycode.h"

class GView;
class EModel;

// Event kinds; the values are bits so that a set of kinds can be a mask.
enum : int {
    EventNone = 0,
    EventKeyDown = 1,
    EventKeyUp = 2,
    EventMouseDown = 16,
    EventMouseUp = 32,
    EventMouseMove = 64,
    EventMouseAuto = 128,
    EventCommand = 256,
    EventNotify = 1024,
};

// Command numbers that front ends deliver in command and notify events.
enum : int {
    EventCmdClose = 3, // close request of the view's frame
    EventCmdVScrollUp = 10,
    EventCmdVScrollDown = 11,
    EventCmdVScrollPgUp = 12,
    EventCmdVScrollPgDn = 13,
    EventCmdVScrollMove = 14, // thumb moved to row Param1
    EventCmdHScrollLeft = 15,
    EventCmdHScrollRight = 16,
    EventCmdHScrollPgLt = 17,
    EventCmdHScrollPgRt = 18,
    EventCmdHScrollMove = 19, // thumb moved to column Param1
    EventCmdDroppedFile = 30, // Param2 = the file's full path
    EventCmdPaste = 31,       // text pasted into the terminal: Param2 its bytes, Param1 their count
    NotifyPipeData = 4,       // Param1 = pipe id
};

inline bool IsScrollBarCommand(int command) {
    return command >= EventCmdVScrollUp && command <= EventCmdHScrollMove;
}

// Mouse buttons.
enum : int { MouseLeft = 1, MouseRight = 2, MouseMiddle = 4 };

// One event. What selects which of the other fields mean something: key events use View and Code;
// mouse events View, X, Y, Buttons, Count and KeyMask; command and notify events View, Model,
// Command, Param1 and Param2.
struct GEvent {
    int What = EventNone;
    GView *View = nullptr;
    TKeyCode Code = 0;
    int X = 0;
    int Y = 0;
    int Buttons = 0;
    int Count = 0;
    TKeyCode KeyMask = 0;
    EModel *Model = nullptr;
    int Command = 0;
    long Param1 = 0;
    void *Param2 = nullptr;
};

// The text of an EventCmdPaste; it lives until the front end reads the next event.
inline std::string_view PastedText(const GEvent &event) {
    if (!event.Param2 || event.Param1 <= 0) return {};
    return std::string_view(static_cast<const char *>(event.Param2), std::size_t(event.Param1));
}

// A paste into a one-line text: without its line ends and NULs, as typing gives, and no more than
// room bytes of it.
inline std::string PastedLine(const GEvent &event, std::size_t room = std::string::npos) {
    std::string line;
    for (char c : PastedText(event)) {
        if (line.size() >= room) break;
        if (c != '\r' && c != '\n' && c != 0) line += c;
    }
    return line;
}
