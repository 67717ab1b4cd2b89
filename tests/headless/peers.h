#pragma once

// Inside the headless front end: the peers of views and frames and the state of one session.

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless.h"

struct ViewPeer {
    GView *View = nullptr;
    int Y = 0; // first frame row of the view
    int Width = 0;
    int Height = 0;
    bool Focus = false;
    int CaretX = 0, CaretY = 0;
    bool CaretVisible = true;
    int CaretStart = 0, CaretEnd = 100;
    headless::ScrollBar V, H;
};

struct FramePeer {
    int Width = 0;
    int Height = 0;
    std::vector<TCell> Cells; // Width * Height, row by row
    std::string Title, ShortTitle;
    bool Shown = false;

    TCell *RowAt(int y) { return Cells.data() + std::size_t(y) * std::size_t(Width); }
};

namespace headless {

struct ScriptItem {
    enum class Kind { Event, Call, Wait } What = Kind::Event;
    GEvent Ev;
    GView *Target = nullptr; // command events only
    std::function<void()> Fn;
    int Ms = 0;
};

struct PipeSlot {
    bool Used = false;
    std::string Command;
    std::string Directory; // empty: the editor's own
    EModel *Notify = nullptr;
    std::string Data;
    int BlockLeft = 0; // of the block being handed out: the real pipes hold one at a time
    bool Ended = false;
    int Status = 0;
};

struct DialogAnswer {
    int Result = 0;
    std::string Text;
};

struct State {
    int DefaultWidth = 80;
    int DefaultHeight = 25;
    bool MultipleFrames = false;
    std::deque<ScriptItem> Script;
    long long ClockMs = 0;
    GView *MouseGrab = nullptr;
    GView *FocusGrab = nullptr;
    std::array<PipeSlot, 4> Pipes;
    bool FailNextPipe = false;
    std::vector<ProgramRun> Programs;
    bool RunPrograms = false;
    int UserScreens = 0;
    std::string ClipboardText;
    bool ClipboardFails = false;
    std::string PrimaryText; // the primary selection; empty when the editor holds none
    std::deque<DialogAnswer> Answers;
    std::vector<DialogCall> Dialogs;
    std::vector<MenuRequest> Menus;
};

State &S();
// A notify event for the pipe's model, as its reader gives one for each block and the end.
void NotifyPipe(int id);
void ResetState(int width, int height);

// Frame layout, as the views come and go.
void AddView(GFrame *frame, GView *view);
void RemoveView(GFrame *frame, GView *view);
int SelectView(GFrame *frame, GView *view); // 1, or 0 when a grab refuses it
GView *ViewAtRow(GFrame *frame, int y);

} // namespace headless
