#pragma once

#include "editor/e_cell.h"
#include "editor/e_model.h"

class EBuffer;
class ExModelView;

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

    // The buffer draws every port of it.
    void RefreshChanged() override;
    void RepaintAll() override;
    void LoadPosition() override;
    void SavePosition() override;
    void Resize(int width, int height) override;

    // Puts the top at (row clamped into the buffer's visible rows, col) and redraws from there.
    int SetTop(int col, int row);
    // Scrolls the text area up (delta > 0) or down by |delta| rows when that is less than Rows.
    void ScrollLines(int delta);
    // One drawn buffer row into the pane, when the row is in sight and the view area is this view's.
    void DrawLine(int row, const TCell *cells);
    void InvalidateAll();

  private:
    ExModelView *Component() const;
};
