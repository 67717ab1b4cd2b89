#pragma once

#include "editor/e_model.h"

class EBuffer;

// The port through which one view shows a buffer: the view's own top and cursor (visible rows) and
// its text area. It borrows the buffer; the view owns the port.
class EEditPort : public EViewPort {
  public:
    EBuffer *Buffer;
    int TopRow = 0;
    int TopCol = 0;
    int OldTopRow = -1; // the top at the last drawing
    int OldTopCol = -1;
    int CurRow = 0;
    int CurCol = 0;
    int Rows = 0; // text rows, the status row excluded
    int Cols = 0;

    EEditPort(EBuffer *buffer, EView *view);
    ~EEditPort() override;

    void LoadPosition() override;
    void SavePosition() override;

    // Puts the top at (row clamped into the buffer's visible rows, col) and redraws from there.
    int SetTop(int col, int row);
};
