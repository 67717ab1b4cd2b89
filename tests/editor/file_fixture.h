#pragma once

// A buffer shown in a pane of the headless front end, with files in a directory of its own. Error
// boxes and questions arrive as dialog calls that the test answers.

#include <string>

#include <gtest/gtest.h>

#include "buffer_fixture.h"
#include "editor/e_buffer.h"
#include "headless/headless.h"
#include "temp_dir.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

class FileTest : public ::testing::Test {
  protected:
    FileTest() : app(session.Argc, session.Argv, -1, -1) {
        EnsureTestMode();
        FrontEndCaps = kCapChoiceBox;
        frame = new GFrame(-1, -1);
        pane = new GxView(frame);
        frame->Show();
    }
    ~FileTest() override {
        while (frames)
            delete frames;
        while (ActiveModel)
            delete ActiveModel;
    }

    // A new buffer for the file name, shown in the pane, with the default settings.
    EBuffer &Open(const std::string &path) {
        auto *b = new EBuffer(0, &ActiveModel, path.c_str());
        b->SetFileName(path.c_str(), nullptr);
        b->Settings = DefaultModeFlags();
        // Shown without being read, so that each test loads it as it needs.
        DeferLoad = 1;
        if (!view) {
            view = new EView(b);
            pane->PushView(new ExModelView(view));
        } else {
            view->ShowModel(b);
        }
        DeferLoad = 0;
        return *b;
    }
    std::string Message() const { return view && view->CurMsg ? view->CurMsg : ""; }
    // The message of the last error box, "" when none was shown since the last call.
    std::string TakeBox() {
        const auto &calls = headless::DialogCalls();
        std::string text = calls.size() > Boxes ? calls.back().Message : "";
        Boxes = calls.size();
        return text;
    }

    headless::Session session;
    GUI app;
    GFrame *frame = nullptr;
    GxView *pane = nullptr;
    EView *view = nullptr;
    TempDir Dir;
    std::size_t Boxes = 0;
};
