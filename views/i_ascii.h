#pragma once

#include "views/ex_view.h"

// Where the character table was left, kept for the rest of the program run: the code picked last
// and the first code shown.
extern int ASCIIPos;
extern int ASCIILPos;

// The 256 character codes as a strip on the status row; the cursor keys choose one. The modal
// result is the code chosen (Enter) or -1 (Esc). It reopens where it was left.
class ExASCII : public ExView {
  public:
    int Pos = 0;  // the selected code, 0 to 255
    int LPos = 0; // the first code shown at the left edge

    ExASCII();
    ~ExASCII() override;

    ExView *GetViewTarget() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;
};
