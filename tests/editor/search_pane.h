#pragma once

// A buffer shown in a pane of the headless front end, whose questions and prompts are answered by
// scripted dialogs, so that the search commands can ask and report.

#include <memory>
#include <string>
#include <string_view>

#include "config/c_globals.h"
#include "cursor_text.h"
#include "views/e_view.h"
#include "views/pane_fixture.h"

class BufferPaneTest : public PaneTest {
  protected:
    BufferPaneTest() : SavedCaps(FrontEndCaps), SavedUseDialogs(UseDialogs) {
        delete pane->PopView();
        FrontEndCaps = kCapChoiceBox | kCapPrompt;
        UseDialogs = 1;
    }
    ~BufferPaneTest() override {
        while (frames)
            delete frames;
        B.reset();
        FrontEndCaps = SavedCaps;
        UseDialogs = SavedUseDialogs;
    }

    // A new buffer in the pane, in place of the one shown before.
    EBuffer &Show(std::string_view text) {
        if (pane->Top) delete pane->PopView();
        B = MakeWithCursor(&Ring, text);
        View = new EView(B.get());
        pane->PushView(new ExModelView(View));
        return *B;
    }
    std::string Text() const { return ShowWithCursor(*B); }
    std::string Message() const { return View->CurMsg ? View->CurMsg : ""; }
    const headless::DialogCall &LastDialog() const { return headless::DialogCalls().back(); }
    std::size_t Dialogs() const { return headless::DialogCalls().size(); }

    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
    EView *View = nullptr; // owned by its component in the pane

  private:
    int SavedCaps;
    int SavedUseDialogs;
};
