#pragma once

#include "editor/e_cell.h"
#include "editor/e_model.h"

class EBuffer;
class ExModelView;

// The port through which one view shows a buffer: the view's own top and cursor (visible rows) and
// its text area. It borrows the buffer; the view owns the port. While its view is the buffer's
// current one, the buffer's Cursor is the cursor this port shows.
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

    // Mouse events, typed characters and the scroll-bar commands.
    void HandleEvent(GEvent &event) override;
    // The buffer draws every port of it.
    void RefreshChanged() override;
    void RepaintAll() override;
    void RefreshStatus() override;
    void PaintStatus() override;
    void LoadPosition() override;
    void SavePosition() override;
    void Resize(int width, int height) override;
    virtual void HandleMouse(GEvent &event);

    // Puts the top at (row clamped into the buffer's visible rows, col) and redraws from there.
    int SetTop(int col, int row);
    // Scrolls the text area up (delta > 0) or down by |delta| rows when that is less than Rows.
    void ScrollLines(int delta);
    // One drawn buffer row into the pane, when the row is in sight and the view area is this view's.
    void DrawLine(int row, const TCell *cells);
    void InvalidateAll();

  private:
    ExModelView *Component() const;
    int ScrollCommand(GEvent &event);
};

// The port of a model's current view takes the position the model keeps for that view: an edit
// port its cursor (the buffer's), any other port its whole position.
void SyncCurrentPort(EModel *model);

// While non-zero, a buffer that is not loaded yet stays unread when a view first shows it.
extern int DeferLoad;

// The buffer's command table, for the dispatch and for checking it: each entry runs exactly one
// buffer operation, Op spelling that operation as it is called.
struct BufferCommand {
    int Id;
    const char *Op;
    int (*Run)(EBuffer &buffer, MacroCursor &cursor);
};
int BufferCommandCount();
const BufferCommand &BufferCommandAt(int index);
// The entry of a command id, or none.
const BufferCommand *FindBufferCommand(int id);
