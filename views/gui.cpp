#include "views/gui.h"

// The members of the front-end classes that are the same in every program.

int GUI::Start(int &, char **) {
    return 0;
}

void GUI::Stop() {}

void GUI::StopLoop() {
    doLoop = 0;
}

void GUI::DeleteFrame(GFrame *frame) {
    // Asked before the frame goes: afterwards its ring links are gone.
    bool only = GFrame::IsOnlyFrame(frame);
    delete frame;
    if (only) frames = nullptr;
}

bool GFrame::IsOnlyFrame(GFrame *frame) {
    return frame && frame->Next == frame && frame == frames;
}
