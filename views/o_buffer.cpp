// The buffer's face towards the views, and the port through which one view shows a buffer.
#include "views/o_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/c_bind.h"
#include "config/c_color.h"
#include "config/c_commands.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_mark.h"
#include "views/c_history.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/o_messages.h"
#include "views/s_files.h"

// When nonzero, MakePort leaves a buffer that is not loaded yet unloaded.
int DeferLoad = 0;

EEditPort::EEditPort(EBuffer *buffer, EView *view) : EViewPort(view), Buffer(buffer) {
    // The port opens on the cursor and top line the buffer last saved.
    LoadPosition();
    // The front ends differ in what the query returns (the console gives 1): the sizes decide.
    int w = 0, h = 0;
    if (view->MView && view->MView->Win) view->MView->QueryGridSize(&w, &h);
    if (w > 0 && h > 0) {
        Cols = w;
        // The pane's last grid row is the status row, so a 25-row pane shows 24 buffer rows. With
        // no usable size the port keeps the Cols and Rows it had.
        Rows = h - 1;
    }
}

EEditPort::~EEditPort() {
    // The position is stored back, so the next port on this buffer resumes there.
    SavePosition();
}

ExModelView *EEditPort::Component() const {
    return View ? View->MView : nullptr;
}

void EEditPort::RefreshChanged() {
    Buffer->UpdateViews();
}

void EEditPort::RepaintAll() {
    InvalidateAll();
}

void EEditPort::RefreshStatus() {}
void EEditPort::PaintStatus() {}

void EEditPort::LoadPosition() {
    CurRow = Buffer->Cursor.Row;
    CurCol = Buffer->Cursor.Col;
    TopRow = Buffer->TopPos.Row;
    TopCol = Buffer->TopPos.Col;
}

void EEditPort::SavePosition() {
    Buffer->Cursor = EPos{CurRow, CurCol};
    Buffer->TopPos = EPos{TopRow, TopCol};
}

void EEditPort::Resize(int width, int height) {
    Cols = width;
    // Same rule as the constructor: the last row is the status row.
    Rows = height - 1;
    InvalidateAll();
}

int EEditPort::SetTop(int col, int row) {
    // The row is held to 0..VCount-1. An empty buffer (VCount 0) gets 0, because the lower bound
    // is applied last.
    row = std::max(std::min(row, Buffer->VCount - 1), 0);
    TopRow = row;
    // Scrolling may go on past the largest column, so it stops there.
    TopCol = std::clamp(col, -kMaxPosition, kMaxPosition);
    Buffer->InvalidateRows(Buffer->VisToReal(row), -1);
    return 1;
}

void EEditPort::InvalidateAll() {
    Buffer->InvalidateRows(Buffer->VisToReal(std::max(TopRow, 0)), -1);
}

void EEditPort::ScrollLines(int delta) {
    int n = std::abs(delta);
    ExModelView *mv = Component();
    // Nothing scrolls for a shift of zero, or of Rows or more, where no shown line would stay on
    // screen. The freed rows get the plain background.
    if (!mv || n >= Rows || n == 0) return;
    mv->ScrollBox(delta > 0 ? 0 : 1, 0, 0, Cols, Rows, ColorOf(UiColor::PlainBackground), n);
}

void EEditPort::DrawLine(int row, const TCell *cells) {
    ExModelView *mv = Component();
    // row is a visible buffer row. Only rows TopRow..TopRow+Rows-1 are written, at row-TopRow:
    // with TopRow 100 and Rows 24, row 110 goes to screen row 10. They are written only while the
    // pane's target view is this component.
    if (row < TopRow || row >= TopRow + Rows || !mv || !mv->Win || mv->Win->GetViewTarget() != mv) return;
    mv->WriteBox(0, row - TopRow, Cols, 1, cells);
}

void EEditPort::HandleEvent(GEvent &event) {
    switch (event.What) {
    case EventMouseDown:
    case EventMouseUp:
    case EventMouseMove:
    case EventMouseAuto: HandleMouse(event); return;
    case EventKeyDown: {
        // A key that is not a character, or that the buffer does not type, is left in the event.
        char ch = 0;
        // Keys reach the port only when no key map bound them: a character is typed.
        if (KeyToChar(event, &ch) && Buffer->PrepareCommand() && Buffer->TypeCharacter(ch))
            event.What = EventNone;
        return;
    }
    case EventCommand:
        if (event.Command == EventCmdPaste) {
            // Pasted text is never read as keys: no binding, indentation or wrap applies to it.
            if (Buffer->PrepareCommand()) Buffer->InsertTextAsIs(PastedText(event));
            event.What = EventNone;
            return;
        }
        // The wheel scrolls a pane without the focus too: its own view, not the focused one.
        if (!IsScrollBarCommand(event.Command)) return;
        // Scroll commands run with this port's view made current, and are then consumed.
        View->AsCurrentView([&] { ScrollCommand(event); });
        event.What = EventNone;
        return;
    default: return;
    }
}

// Thumb positions come from the front end: held to a range no row or column arithmetic overflows.
static int ThumbParam(long value) {
    return int(std::clamp(value, -(1L << 30), 1L << 30));
}

// Returns 1 for a handled scroll command and 0 for any other. Line and page steps use the buffer's
// shift moves; a page is Rows rows or Cols columns.
int EEditPort::ScrollCommand(GEvent &event) {
    EBuffer &b = *Buffer;
    switch (event.Command) {
    case EventCmdVScrollUp: b.ShiftUp(1); return 1;
    case EventCmdVScrollDown: b.ShiftDown(1); return 1;
    case EventCmdVScrollPgUp: b.ShiftUp(Rows); return 1;
    case EventCmdVScrollPgDn: b.ShiftDown(Rows); return 1;
    case EventCmdVScrollMove: {
        int row = ThumbParam(event.Param1);
        // The thumb gives the new top row, and the cursor moves by the same amount to keep its
        // screen row: top 10, cursor 15 and thumb 40 put the cursor near 45.
        b.MoveNear(b.Cursor.Col, b.Cursor.Row - TopRow + row, 0);
        SetTop(TopCol, row);
        InvalidateAll();
        return 1;
    }
    case EventCmdHScrollLeft: b.ShiftLeft(1); return 1;
    case EventCmdHScrollRight: b.ShiftRight(1); return 1;
    case EventCmdHScrollPgLt: b.ShiftLeft(Cols); return 1;
    case EventCmdHScrollPgRt: b.ShiftRight(Cols); return 1;
    case EventCmdHScrollMove: {
        int col = ThumbParam(event.Param1);
        b.MoveNear(b.Cursor.Col - TopCol + col, b.Cursor.Row, 0);
        SetTop(col, TopRow);
        InvalidateAll();
        return 1;
    }
    default: return 0;
    }
}

// The modifiers that choose a block mode or a paste: none, exactly Ctrl or exactly Alt.
static TKeyCode Modifiers(const GEvent &event) {
    return event.KeyMask & (KeyModAlt | KeyModCtrl | KeyModShift);
}

// The scrap-buffer commands go through the command table, which holds them once they exist.
static int RunBufferCommand(EBuffer &b, int id) {
    MacroCursor none;
    return b.RunCommand(id, none);
}

// A block chosen with the mouse goes to the scrap and to the primary selection; the clipboard is
// left to the copy and cut commands.
static void CopyMouseBlock(EBuffer &b) {
    if (!SysClipboard || !b.PrepareCommand()) return;
    // The flag is cleared only for the copy, so BlockCopy runs as if the system clipboard were
    // off, and is set again after. With the flag off on entry, nothing is copied.
    SysClipboard = 0;
    int copied = RunBufferCommand(b, cmd::BlockCopy);
    SysClipboard = 1;
    // The primary selection is filled only when the copy succeeded.
    if (copied) ScrapToPrimary(b);
}

void EEditPort::HandleMouse(GEvent &event) {
    ExModelView *mv = Component();
    GxView *pane = mv ? mv->Win : nullptr;
    if (!pane) return;
    int w = 0, h = 0;
    pane->QueryGridSize(&w, &h);
    if (event.What == EventMouseDown && event.Y == h - 1) return; // the status row resizes panes
    EBuffer &b = *Buffer;
    // Pane cells map to buffer positions through the top row and column. The column is never below
    // 0, and the row stays within the buffer's visible rows.
    int col = std::max(event.X + TopCol, 0);
    int row = std::clamp(event.Y + TopRow, 0, std::max(b.VCount - 1, 0));

    switch (event.What) {
    case EventMouseDown:
        // Without the mouse grab the press is left alone; with it, the drag state starts over.
        if (!pane->GrabMouse(1)) return;
        mv->MouseCaptured = 1;
        mv->MouseMoved = 0;
        if (event.Buttons & MouseLeft) {
            b.MoveNear(col, row, 0);
            // The click count runs in a cycle of five: 2 selects a word, 3 a line and 4 a
            // paragraph, while 1, 5 or 6 only place the cursor.
            switch (event.Count % 5) {
            case 2: b.BlockSelectWord(); break;
            case 3: b.BlockSelectLine(); break;
            case 4: b.BlockSelectPara(); break;
            default: break;
            }
            CopyMouseBlock(b);
            event.What = EventNone;
        } else if (event.Buttons & MouseRight) {
            b.MoveNear(col, row, 0);
        }
        return;
    case EventMouseMove:
    case EventMouseAuto:
        if (!mv->MouseCaptured) return;
        if (event.Buttons & MouseLeft) {
            if (!mv->MouseMoved) {
                // On the first motion of a drag the block mode comes from the modifiers: Ctrl
                // gives a column, Alt lines, and anything else a stream.
                TKeyCode mods = Modifiers(event);
                if (mods == KeyModCtrl)
                    b.BlockMarkColumn();
                else if (mods == KeyModAlt)
                    b.BlockMarkLine();
                else
                    b.BlockMarkStream();
                b.BlockUnmark();
            }
            // Only real moves count as a drag. Auto events while the mouse is held still extend
            // the block but leave MouseMoved unset.
            if (event.What == EventMouseMove) mv->MouseMoved = 1;
            // The cursor move between these two calls is what extends the block.
            b.BlockExtendBegin();
            b.MoveNear(col, row, 0);
            b.BlockExtendEnd();
        } else if ((event.Buttons & MouseRight) && Modifiers(event) != KeyModAlt) {
            b.MoveNear(col, row, 0);
        }
        event.What = EventNone;
        return;
    case EventMouseUp: {
        if (!mv->MouseCaptured) return;
        pane->GrabMouse(0);
        mv->MouseCaptured = 0;
        TKeyCode mods = Modifiers(event);
        if (event.Buttons & MouseLeft) {
            // A click was already copied at the press; only a drag copies again here.
            if (mv->MouseMoved) CopyMouseBlock(b);
        } else if (event.Buttons & MouseRight) {
            // A right click without a drag opens the key map's menu at index 1, or "Local" when
            // there is none.
            if (!mv->MouseMoved) {
                EEventMap *map = pane->GetKeyMap();
                const char *menu = map ? map->GetMenu(1) : nullptr;
                if (pane->Parent) pane->Parent->ShowPopupMenu(menu ? menu : "Local");
            }
        } else if ((event.Buttons & MouseMiddle) && SysClipboard && b.PrepareCommand()) {
            // A middle click pastes: with no modifier as a stream, with Ctrl as a column, with Alt
            // as lines. Other combinations paste nothing.
            if (mods == 0)
                RunBufferCommand(b, cmd::BlockPasteStream);
            else if (mods == KeyModCtrl)
                RunBufferCommand(b, cmd::BlockPasteColumn);
            else if (mods == KeyModAlt)
                RunBufferCommand(b, cmd::BlockPasteLine);
        }
        event.What = EventNone;
        return;
    }
    default: return;
    }
}

void SyncCurrentPort(EModel *model) {
    EView *current = model ? model->View : nullptr;
    EViewPort *port = current ? current->Port : nullptr;
    if (!port) return;
    // An edit port takes only the cursor and keeps its own top; other ports reload their whole
    // position.
    if (auto *edit = dynamic_cast<EEditPort *>(port)) {
        edit->CurRow = edit->Buffer->Cursor.Row;
        edit->CurCol = edit->Buffer->Cursor.Col;
    } else {
        port->LoadPosition();
    }
}

EViewPort *EBuffer::MakePort(EView *view) {
    // The port is tied to the view, and the view added to the buffer, before the first load.
    auto *port = new EEditPort(this, view);
    view->Port = port;
    AddView(view);
    if (!Loaded && !DeferLoad) {
        // A file opened while loading was deferred is read when a view first shows it.
        Load();
        if (CompilerMsgs) CompilerMsgs->FindFileErrors(this);
        GlobalMarks.retrieveForBuffer(this);
        int row = 0, col = 0;
        if (RetrieveFilePos(FileName.c_str(), &row, &col) == 1 && RCount > 0) {
            // A stored position beyond the end is held to the last line: row 500 in a 200-line
            // file becomes 199.
            row = std::clamp(row, 0, RCount - 1);
            MoveNearReal(FitStoredColumn(*this, row, col, port->Cols), row, 0);
        }
        port->LoadPosition();
        port->ReCenter = 1;
    }
    return port;
}

int EBuffer::ContextId() {
    return 1;
}

EEventMap *EBuffer::KeyMap() {
    return Mode ? Mode->GetEventMap() : nullptr;
}

int EBuffer::PrepareCommand() {
    // Typed input and pastes open a command group first; a 0 here makes them do nothing.
    return BeginCommandGroup();
}

void EBuffer::HandleInput(GEvent &event) {
    EModel::HandleInput(event);
}

// Writes text cut to max-1 characters and terminated; a null buffer or a max below 1 gets nothing.
static void PutText(char *buf, int max, const char *text) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", text);
}

void EBuffer::NameText(char *buf, int max) {
    PutText(buf, max, FileName.c_str());
}

void EBuffer::PathText(char *buf, int max) {
    std::string dir;
    DirectoryPart(FileName.c_str(), dir);
    PutText(buf, max, dir.c_str());
}

void EBuffer::InfoText(char *buf, int max) {
    if (!buf || max <= 0) return;
    // A name longer than the line holds is cut at the end of the caller's buffer.
    std::snprintf(buf, std::size_t(max), "%2d %04d:%03d%c%-150s ", ModelNo, VisToReal(Cursor.Row) + 1,
                  Cursor.Col + 1, Modified ? '*' : ' ', FileName.c_str());
}

void EBuffer::TitleText(char *title, int max, char *shortTitle, int smax) {
    PutText(title, max, FileName.c_str());
    // The short title is what follows the last '/', or the whole name when there is none.
    std::size_t slash = FileName.rfind('/');
    PutText(shortTitle, smax, slash == std::string::npos ? FileName.c_str() : FileName.c_str() + slash + 1);
}

int EBuffer::MayClose() {
    return Modified == 0 ? 1 : 0;
}

int EBuffer::RunCommand(int command, MacroCursor &cursor) {
    // Buffer commands are looked up first; the model handles the rest.
    if (const BufferCommand *c = FindBufferCommand(command)) return c->Run(*this, cursor);
    return EModel::RunCommand(command, cursor);
}
