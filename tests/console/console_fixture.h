#pragma once

// The console front end on a pseudo-terminal with libvterm behind it, and views that record what
// reaches them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/con_input.h"
#include "console/con_peer.h"
#include "console/con_screen.h"
#include "console/pty_terminal.h"
#include "platform/term_keys.h"
#include "platform/term_screen.h"
#include "views/gui.h"

// A view that keeps the events it is given and paints itself with one character.
struct RecordingView : GView {
    explicit RecordingView(GFrame *frame, char32_t fill = U'.') : GView(frame, -1, -1), Fill(fill) {}
    void HandleEvent(GEvent &event) override {
        Events.push_back(event);
        if (OnEvent) OnEvent(event);
    }
    void Repaint() override {
        int w = 0, h = 0;
        QueryGridSize(&w, &h);
        if (w <= 0 || h <= 0) return;
        std::vector<TCell> row(std::size_t(w), TCell{Fill, 0x07});
        WriteLineRepeat(0, 0, w, h, row.data());
        Repaints++;
    }
    std::vector<GEvent> Events;
    std::function<void(GEvent &)> OnEvent;
    char32_t Fill;
    int Repaints = 0;
};

// Deletes what the test left: the views (the last one takes the frame with it).
inline void DeleteFrames() {
    while (frames && frames->Top)
        delete frames->Top;
    if (frames) delete frames;
    MouseGrabView = FocusGrabView = nullptr;
}

inline void ResetSettings() {
    ShowMenuBar = ShowVScroll = ShowHScroll = 1;
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSettings();
        setenv("TERM", "xterm", 1);
        ConsoleUseTerminal(Term.Slave());
        App = std::make_unique<GUI>(Argc, Argv, -1, -1);
        ASSERT_EQ(gui, App.get()) << "the console did not start on the pseudo-terminal";
    }
    void TearDown() override {
        DeleteFrames();
        App.reset();
        ConsoleUseTerminal(-1);
    }
    // The screen as the terminal shows it, after the frames were drawn.
    void Show() {
        if (frames) frames->Update();
        ScreenFlush();
        Term.Sync();
    }
    // Runs the loop until the view has that many events.
    void RunUntil(RecordingView *view, std::size_t count) {
        for (int guard = 0; view->Events.size() < count && guard < 100; guard++)
            gui->ProcessEvent();
        ASSERT_GE(view->Events.size(), count);
    }

    PtyTerminal Term{80, 25};
    int Argc = 1;
    char Arg0[4] = "wib";
    char *Argv[2] = {Arg0, nullptr};
    std::unique_ptr<GUI> App;
};
