/*
 * Builds an 80 by 25 headless session, an application, one frame and one pane, and puts a Backdrop
 * named base in the pane as its only view, logging into the fixture's log. Backdrop asks the grid
 * size on every draw, so it fills whatever size the session has. It fills all rows but the last
 * with the first letter of its name and writes the name on the last row. The session and app
 * members are constructed before the constructor body runs, so the front end exists when the frame
 * is made and shown.
 */
#pragma once

// A frame with one pane over the headless front end, its bottom a plain component that fills the
// view area with its letter, shows its name on the status row and logs Activate calls.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless/headless.h"
#include "views/ex_view.h"
#include "views/gx_view.h"

class Backdrop : public ExView {
  public:
    Backdrop(std::string name, std::vector<std::string> *log) : Name(std::move(name)), Log(log) {}
    // Deleted stays null unless a test points it at a flag to learn the backdrop was destroyed.
    ~Backdrop() override {
        if (Deleted) *Deleted = true;
    }

    // Logs base+ when focus is gained and base- when it is lost.
    void Activate(int gotFocus) override {
        if (Log) Log->push_back(Name + (gotFocus ? "+" : "-"));
    }
    void RefreshView() override { DrawView(); }
    void RefreshStatus() override { DrawStatus(); }
    void DrawView() override {
        int w = 0, h = 0;
        QueryGridSize(&w, &h);
        // Name[0] needs a non-empty name; each row is that letter the whole width.
        std::vector<TCell> row(std::size_t(w), TCell{char32_t(Name[0]), 0x07});
        for (int y = 0; y < h - 1; y++)
            WriteBox(0, y, w, 1, row.data());
    }
    void DrawStatus() override {
        int w = 0, h = 0;
        QueryGridSize(&w, &h);
        std::vector<TCell> row(std::size_t(w), TCell{U' ', 0x30});
        PutTextCells(row.data(), 0, w, Name.data(), 0x30, int(Name.size()));
        WriteBox(0, h - 1, w, 1, row.data());
    }
    // Counts a key only after the base class has handled the event.
    void HandleEvent(GEvent &event) override {
        ExView::HandleEvent(event);
        if (event.What == EventKeyDown) Keys++;
    }

    std::string Name;
    std::vector<std::string> *Log;
    bool *Deleted = nullptr;
    int Keys = 0;
};

class PaneTest : public ::testing::Test {
  protected:
    // Derived fixtures may pass another grid size to the session.
    explicit PaneTest(int width = 80, int height = 25)
        : session(width, height), app(session.Argc, session.Argv, -1, -1) {
        frame = new GFrame(-1, -1);
        pane = new GxView(frame);
        bottom = new Backdrop("base", &log);
        pane->PushView(bottom);
        frame->Show();
    }

    headless::Session session;
    GUI app;
    GFrame *frame = nullptr;
    GxView *pane = nullptr;
    Backdrop *bottom = nullptr;
    std::vector<std::string> log;
};
