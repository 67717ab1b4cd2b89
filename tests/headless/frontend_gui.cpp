// The headless GUI, its event loop over the script, and the free functions of the contract.

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "editor/e_check.h"
#include "headless/peers.h"
#include "views/i_choice.h"

// gui is set by the GUI constructor; frames is the frame whose Active view gets events and whose
// Update draws.
GUI *gui = nullptr;
GFrame *frames = nullptr;
int FrontEndCaps = 0;
int ShowVScroll = 1;
int ShowHScroll = 1;
int ShowMenuBar = 1;
int ToolBarMode = 0;

using headless::S;

// Sizes of 0 or less leave the session defaults, which a GFrame built with -1 sizes then takes.
GUI::GUI(int &argc, char **argv, int width, int height) : fArgc(argc), fArgv(argv) {
    if (width > 0) S().DefaultWidth = width;
    if (height > 0) S().DefaultHeight = height;
    gui = this;
}

// Clears gui only while it still points here.
GUI::~GUI() {
    if (gui == this) gui = nullptr;
}

// Events of kind EventNone and events with no target view are dropped; the result is always 0.
int GUI::DispatchEvent(GFrame *, GView *view, GEvent &event) {
    if (event.What != EventNone && view) view->HandleEvent(event);
    return 0;
}

// A nonzero Start returns 1 without looping; otherwise items are processed until doLoop is
// cleared.
int GUI::Run() {
    if (Start(fArgc, fArgv) != 0) return 1;
    doLoop = 1;
    while (doLoop)
        ProcessEvent();
    Stop();
    return 0;
}

int GUI::ProcessEvent() {
    headless::State &s = S();
    // The frames are drawn first because drawing can queue more script items, so the script is
    // checked a second time before it counts as ended.
    if (s.Script.empty()) {
        if (frames) frames->Update();
        if (s.Script.empty()) {
            // A modal run with an empty script would never end, so it fails the test and is closed
            // with -1.
            if (s.FocusGrab) {
                ADD_FAILURE() << "headless: the script ran out inside a modal run; it ends with -1";
                s.FocusGrab->EndModal(-1);
            } else {
                StopLoop();
            }
            return 0;
        }
    }
    headless::ScriptItem item = std::move(s.Script.front());
    s.Script.pop_front();
    switch (item.What) {
    case headless::ScriptItem::Kind::Call:
        // Calls see the screen as drawn up to this point; Wait items only move the session clock
        // forward.
        if (frames) frames->Update();
        item.Fn();
        return 0;
    case headless::ScriptItem::Kind::Wait: s.ClockMs += item.Ms; return 0;
    case headless::ScriptItem::Kind::Event: break;
    }
    if (!frames) return 0;
    GEvent event = item.Ev;
    GView *target = frames->Active;
    // Event kinds with a bit of 0xF0 set go to the view holding the mouse grab. Without a grab and
    // without a focus grab, a press selects and targets the view under its row.
    if (event.What & 0xF0) {
        if (s.MouseGrab) {
            target = s.MouseGrab;
        } else if (event.What == EventMouseDown && !s.FocusGrab) {
            if (GView *under = headless::ViewAtRow(frames, event.Y)) {
                if (under != frames->Active) headless::SelectView(frames, under);
                target = under;
            }
        }
        if (!target) return 0;
        // The row is turned from frame rows into rows of the target view, which starts at Peer->Y.
        event.Y -= target->Peer->Y;
        event.View = target;
    } else if (event.What == EventCommand) {
        if (item.Target) target = item.Target;
        event.View = target;
    }
    return DispatchEvent(frames, target, event);
}

int GUI::ShowUserScreen() {
    S().UserScreens++;
    return 1;
}

namespace {

// Every run is recorded; a command runs only when RunPrograms is set, with standard input from
// /dev/null. A normal exit returns its code, a signal returns 128 plus its number, and any other
// status returns 128.
int RecordAndRun(const headless::ProgramRun &run) {
    S().Programs.push_back(run);
    if (!S().RunPrograms) return 0;
    std::string line = "exec </dev/null\n" + run.Command;
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

int GUI::RunProgram(int mode, const char *command) {
    return RecordAndRun({mode, command ? command : "", false});
}

int GUI::RunAndWait(const char *command) {
    return RecordAndRun({0, command ? command : "", true});
}

// FailNextPipe fails one open and then clears itself. Otherwise the first unused slot is reset and
// claimed, and its index is the id; -1 comes back when every slot is in use.
int GUI::OpenPipe(const char *command, EModel *notify, const char *directory) {
    headless::State &s = S();
    if (s.FailNextPipe) {
        s.FailNextPipe = false;
        return -1;
    }
    for (int id = 0; id < int(s.Pipes.size()); id++) {
        headless::PipeSlot &p = s.Pipes[id];
        if (p.Used) continue;
        p = headless::PipeSlot{};
        p.Used = true;
        p.Command = command ? command : "";
        p.Directory = directory ? directory : "";
        p.Notify = notify;
        return id;
    }
    return -1;
}

// Data is handed out in blocks of up to 4096 bytes. With 5000 bytes and len 10000, the first read
// returns 4096 and announces the rest, and the next returns 904. With no data, the result is -1
// once the pipe has ended and 0 before.
int GUI::ReadPipe(int id, void *buf, int len) {
    headless::State &s = S();
    if (id < 0 || id >= int(s.Pipes.size()) || !s.Pipes[id].Used || len < 0) return -1;
    headless::PipeSlot &p = s.Pipes[id];
    if (p.Data.empty()) return p.Ended ? -1 : 0;
    if (p.BlockLeft == 0) p.BlockLeft = std::min(4096, int(p.Data.size()));
    int n = std::min(len, p.BlockLeft);
    std::memcpy(buf, p.Data.data(), std::size_t(n));
    p.Data.erase(0, std::size_t(n));
    p.BlockLeft -= n;
    // The next block is announced once this one is taken, as a reader thread does.
    if (p.BlockLeft == 0 && !p.Data.empty()) headless::NotifyPipe(id);
    return n;
}

// Returns the stored Status only if the pipe has ended, else 0, and frees the slot for reuse.
int GUI::ClosePipe(int id) {
    headless::State &s = S();
    if (id < 0 || id >= int(s.Pipes.size()) || !s.Pipes[id].Used) return -1;
    int status = s.Pipes[id].Ended ? s.Pipes[id].Status : 0;
    s.Pipes[id] = headless::PipeSlot{};
    return status;
}

int MultipleFramesAllowed() {
    return S().MultipleFrames ? 1 : 0;
}

void FatalError(int exitCode, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fflush(stderr);
    std::exit(exitCode);
}

char32_t GetDrawChar(int index) {
    constexpr const char *kCheckUnit = "headless";
    E_CHECK(index >= 0 && index <= 20);
    return Cp437DrawChar(index);
}

namespace {

// With no answer queued the test fails and the dialog is treated as cancelled with -1.
headless::DialogAnswer NextAnswer(const char *kind) {
    headless::State &s = S();
    if (s.Answers.empty()) {
        ADD_FAILURE() << "headless: a " << kind << " dialog was shown with no answer queued; it is cancelled";
        return {-1, {}};
    }
    headless::DialogAnswer a = std::move(s.Answers.front());
    s.Answers.pop_front();
    return a;
}

// The text is copied only for a result of 1 and a positive bufLen. It is cut to bufLen - 1 bytes
// and ended with a zero, so 10 bytes into 4 leave 3 and the terminator.
int AnswerText(const char *kind, int bufLen, char *buffer) {
    headless::DialogAnswer a = NextAnswer(kind);
    if (a.Result == 1 && bufLen > 0) {
        std::size_t n = std::min(a.Text.size(), std::size_t(bufLen - 1));
        std::memcpy(buffer, a.Text.data(), n);
        buffer[n] = 0;
    }
    return a.Result == 1 ? 1 : 0;
}

} // namespace

int DialogChoice(GView *, const char *title, int count, va_list args, int flags) {
    ChoiceText text = ReadChoiceArgs(count, args);
    S().Dialogs.push_back({"choice", title ? title : "", text.Message, text.Labels, flags, 0, 0});
    int r = NextAnswer("choice").Result;
    // A cancel (-1) or any out-of-range answer picks the last choice, count - 1.
    return r >= 0 && r < count ? r : count - 1;
}

int DialogPrompt(GView *, const char *prompt, int bufLen, char *buffer, int historyId) {
    S().Dialogs.push_back({"prompt", prompt ? prompt : "", buffer ? buffer : "", {}, 0, historyId, bufLen});
    return AnswerText("prompt", bufLen, buffer);
}

int DialogFileName(GView *, const char *title, int bufLen, char *name, int flags) {
    S().Dialogs.push_back({"file", title ? title : "", name ? name : "", {}, flags, 0, bufLen});
    return AnswerText("file", bufLen, name);
}

int DialogFind(GView *, SearchReplaceRecord *) {
    S().Dialogs.push_back({"find", "", "", {}, 0, 0, 0});
    return NextAnswer("find").Result == 1 ? 1 : 0;
}

int DialogFindReplace(GView *, SearchReplaceRecord *) {
    S().Dialogs.push_back({"replace", "", "", {}, 0, 0, 0});
    return NextAnswer("replace").Result == 1 ? 1 : 0;
}

// On failure the text is left empty and -1 is returned.
int ReadClipboardText(std::string &out) {
    out.clear();
    if (S().ClipboardFails) return -1;
    out = S().ClipboardText;
    return 0;
}

int WriteClipboardText(const std::string &text) {
    S().ClipboardText = text;
    return 0;
}

int WritePrimaryText(const std::string &text) {
    S().PrimaryText = text;
    return 0;
}

void ReleasePrimaryText() {
    S().PrimaryText.clear();
}
