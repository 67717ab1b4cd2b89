#pragma once

#include <string>

#include "config/c_keycode.h"
#include "views/ex_view.h"

// Waits for one key and keeps its full code. A modifier key pressed alone is recorded and the
// prompt keeps waiting. The modal result is 1 once a key came.
class ExKey : public ExView {
  public:
    std::string Prompt; // kept, never drawn
    TKeyCode Key = 0;

    explicit ExKey(const char *prompt);

    ExView *GetViewTarget() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;
};
