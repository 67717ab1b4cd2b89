// The list models' common part: position, commands, and the port that paints them.
#include "views/o_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/c_bind.h"
#include "config/c_color.h"
#include "config/c_commands.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/s_files.h"

// A null title is stored as the empty string, so Title is never left unset.
EList::EList(int createFlags, EModel **root, const char *title)
    : EModel(createFlags, root), Title(title ? title : "") {}

EList::~EList() = default;

// The new port copies the list's Row, TopRow and LeftCol in its constructor, so a second view of
// the list opens at the list's current position; the view keeps the port as its Port.
EViewPort *EList::MakePort(EView *view) {
    auto *port = new EListPort(this, view);
    view->Port = port;
    AddView(view);
    return port;
}

int EList::ContextId() {
    return 7;
}

EEventMap *EList::KeyMap() {
    return LookupEventMap("LIST");
}

void EList::DrawItem(TCell *, int, int, TAttr, int) {}

std::string EList::ItemText(int) {
    return {};
}

// The count is what CopyExpandingTabs returns for a buffer of kDrawnColumns + 1 chars. Text past
// the drawn width therefore adds nothing. For example, "a\tb" gives 9: "a", spaces to column 8,
// then "b".
int EList::ItemColumns(int item) {
    const std::string text = ItemText(item);
    char expanded[kDrawnColumns + 1];
    return CopyExpandingTabs(expanded, sizeof expanded, text.data(), int(text.size()));
}

void EList::RescanItems() {}

void EList::ItemsChanged() {
    NeedsUpdate = 1;
}

void EList::FreeItems() {}

int EList::CanActivateItem(int) {
    return 1;
}

int EList::ActivateItem(int) {
    return 0;
}

// Row and column are taken unchecked; FixPosition clamps them at the next command or repaint.
int EList::SetPosition(int row, int column) {
    Row = row;
    LeftCol = column;
    NeedsUpdate = 1;
    return 1;
}

EListPort *EList::CurrentPort() {
    return View ? PortOfView(View) : nullptr;
}

// Null when the view is absent, shows another model, or has a port that is not an EListPort.
EListPort *EList::PortOfView(EView *view) {
    return view && view->Model == this ? dynamic_cast<EListPort *>(view->Port) : nullptr;
}

void EList::SetTitle(const char *title) {
    Title = title ? title : "";
    if (View && View->MView) View->MView->DrawStatus();
}

// On failure width and height are left as they were, so callers start them at 0.
int EList::PaneSize(int *width, int *height) const {
    ExModelView *mv = View ? View->MView : nullptr;
    if (!mv || !mv->Win) return 0;
    // The sizes decide: the front ends differ in what the query itself returns.
    int w = 0, h = 0;
    mv->QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return 0;
    *width = w;
    *height = h;
    return 1;
}

// The pane's last line is the status row, so h - 1 item rows are shown and jump and border are
// capped at half of them.
void EList::FixPosition() {
    int w = 0, h = 0;
    if (!PaneSize(&w, &h)) return;
    const int rows = h - 1;
    const int jump = std::min(ScrollJumpY, rows / 2);
    const int border = std::min(ScrollBorderY, rows / 2);
    const int oldRow = Row, oldTop = TopRow, oldLeft = LeftCol;
    if (LeftCol < 0) LeftCol = 0;
    // Row is clamped to Count - 1 before it is clamped to 0, so an empty list ends with Row 0
    // rather than -1.
    if (Row >= Count) Row = Count - 1;
    // With 5 items in 20 rows this sets TopRow to -15; the clamp at the end makes it 0.
    if (!ScrollPastEnd && TopRow + rows > Count) TopRow = Count - rows;
    if (Row < 0) Row = 0;
    if (EListPort *port = CurrentPort(); port && port->ReCenter) {
        TopRow = Row - rows / 2;
        port->ReCenter = 0;
    }
    // For example, with border 2 and jump 1, Row 5 under TopRow 10 gives TopRow 5 - 1 - 1 = 3.
    // Below, Row 30 in 20 rows from top 0 gives TopRow 2 + 1 + 10 = 13, putting the selection two
    // rows above the bottom edge.
    if (Row < TopRow + border) TopRow = Row - jump - (border - 1);
    if (Row >= TopRow + rows - border) TopRow = border + jump + (Row - rows);
    if (TopRow < 0) TopRow = 0;
    // Any change of scroll or selection forces every row to be repainted, not only the old and new
    // selection.
    if (Row != oldRow || TopRow != oldTop || LeftCol != oldLeft) NeedsUpdate = NeedsRedraw = 1;
}

int EList::MoveDown() {
    if (Row + 1 >= Count) return 0;
    Row++;
    NeedsUpdate = 1;
    return 1;
}

int EList::MoveUp() {
    if (Row <= 0) return 0;
    Row--;
    NeedsUpdate = 1;
    return 1;
}

int EList::MoveLeft() {
    if (LeftCol <= 0) return 0;
    LeftCol--;
    NeedsUpdate = 1;
    return 1;
}

int EList::MoveRight() {
    LeftCol++;
    NeedsUpdate = 1;
    return 1;
}

int EList::MoveLineStart() {
    LeftCol = 0;
    NeedsUpdate = 1;
    return 1;
}

// The end of the selected item comes to the right edge of the pane.
int EList::MoveLineEnd() {
    // For example, a 100-column item in an 80-column pane gives LeftCol 20. An empty list gives
    // LeftCol 0.
    int w = 0, h = 0;
    if (!PaneSize(&w, &h)) return 0;
    const int length = Row < Count ? ItemColumns(Row) : 0;
    LeftCol = std::max(length - w, 0);
    NeedsUpdate = 1;
    return 1;
}

int EList::MovePageStart() {
    if (Row <= TopRow) return 0;
    Row = TopRow;
    NeedsUpdate = 1;
    return 1;
}

// The last item row on screen is TopRow + h - 2. With TopRow 10 and h 25 that is row 33, capped at
// Count - 1. The result is 1 even when Row is already last.
int EList::MovePageEnd() {
    int w = 0, h = 0;
    if (!PaneSize(&w, &h)) return 0;
    if (Row < Count - 1) {
        Row = std::max(std::min(TopRow + h - 2, Count - 1), 0);
        NeedsUpdate = 1;
    }
    return 1;
}

// Row and TopRow move by the same page of h - 1 rows, so the selection keeps its place on screen
// until the top reaches 0.
int EList::MovePageUp() {
    int w = 0, h = 0;
    if (!PaneSize(&w, &h) || Row == 0) return 0;
    Row = std::max(Row - (h - 1), 0);
    TopRow = std::max(TopRow - (h - 1), 0);
    NeedsUpdate = 1;
    return 1;
}

int EList::MovePageDown() {
    int w = 0, h = 0;
    if (!PaneSize(&w, &h) || Row >= Count - 1) return 0;
    Row = std::min(Row + (h - 1), Count - 1);
    TopRow += h - 1;
    // Near the end Row stops at Count - 1 while TopRow moves a full page, so TopRow is pulled back
    // to keep the selection in sight.
    if (Row < TopRow) TopRow = Row;
    Row = std::max(Row, 0);
    TopRow = std::max(TopRow, 0);
    NeedsUpdate = 1;
    return 1;
}

int EList::MoveFileStart() {
    Row = 0;
    LeftCol = 0;
    NeedsUpdate = 1;
    return 1;
}

int EList::MoveFileEnd() {
    // For an empty list this is row 0. The move fails only when Row and LeftCol are already there.
    const int last = std::max(Count - 1, 0);
    if (Row == last && LeftCol == 0) return 0;
    Row = last;
    LeftCol = 0;
    NeedsUpdate = 1;
    return 1;
}

int EList::ScrollLeft() {
    // ScrollLeft raises LeftCol by 8 columns. ScrollRight lowers it by 8 and fails at column 0.
    return ShiftRight(8);
}

int EList::ScrollRight() {
    return ShiftLeft(8);
}

int EList::Activate() {
    // Success needs ActivateItem to return exactly 1. An EDirectory that enters a directory
    // returns 0, so the command reports 0 then.
    return Count > 0 && CanActivateItem(Row) && ActivateItem(Row) == 1 ? 1 : 0;
}

int EList::ShiftUp(int n) {
    if (TopRow == 0) return 0;
    TopRow = std::max(TopRow - n, 0);
    Row = std::max(Row - n, 0);
    NeedsUpdate = 1;
    return 1;
}

// Fails only when TopRow is on the last item. A top that passes the clamped Row is pulled back to
// it.
int EList::ShiftDown(int n) {
    if (TopRow == Count - 1) return 0;
    TopRow += n;
    Row = std::max(std::min(Row + n, Count - 1), 0);
    if (TopRow > Row) TopRow = Row;
    NeedsUpdate = 1;
    return 1;
}

int EList::ShiftLeft(int n) {
    if (LeftCol == 0) return 0;
    LeftCol = std::max(LeftCol - n, 0);
    NeedsUpdate = 1;
    return 1;
}

int EList::ShiftRight(int n) {
    LeftCol += n;
    NeedsUpdate = 1;
    return 1;
}

int EList::RunCommand(int command, MacroCursor &cursor) {
    // Moves start from a clamped, in-sight position, so each one can assume Row lies inside the
    // items.
    FixPosition();
    switch (command) {
    case cmd::MoveDown: return MoveDown();
    case cmd::MoveUp: return MoveUp();
    case cmd::MoveLeft: return MoveLeft();
    case cmd::MoveRight: return MoveRight();
    case cmd::MoveLineStart: return MoveLineStart();
    case cmd::MoveLineEnd: return MoveLineEnd();
    case cmd::MovePageStart: return MovePageStart();
    case cmd::MovePageEnd: return MovePageEnd();
    case cmd::MovePageUp: return MovePageUp();
    case cmd::MovePageDown: return MovePageDown();
    case cmd::MoveFileStart: return MoveFileStart();
    case cmd::MoveFileEnd: return MoveFileEnd();
    case cmd::ScrollLeft: return ScrollLeft();
    case cmd::ScrollRight: return ScrollRight();
    case cmd::Activate: return Activate();
    // Always reports 1, whatever the subclass's rescan found.
    case cmd::Rescan: RescanItems(); return 1;
    default: return EModel::RunCommand(command, cursor);
    }
}

// A new port starts from the list's shared position. The destructor writes its own position back,
// so the next port picks up where this one left off.
EListPort::EListPort(EList *list, EView *view) : EViewPort(view), List(list) {
    LoadPosition();
}

EListPort::~EListPort() {
    SavePosition();
}

void EListPort::LoadPosition() {
    Row = List->Row;
    TopRow = List->TopRow;
    LeftCol = List->LeftCol;
}

void EListPort::SavePosition() {
    List->Row = Row;
    List->TopRow = TopRow;
    List->LeftCol = LeftCol;
    // The list is marked for update so its other views repaint from the saved position.
    List->NeedsUpdate = 1;
}

int EListPort::IsCurrent() const {
    return List->View == View;
}

// The recorded values are what RefreshChanged compares with to decide whether a full repaint is
// needed.
void EListPort::Painted() {
    OldRow = Row;
    OldTopRow = TopRow;
    OldLeftCol = LeftCol;
    OldCount = List->Count;
    List->NeedsUpdate = 0;
    List->NeedsRedraw = 0;
}

// The scroll check runs before and after FixPosition, since clamping can move TopRow or LeftCol.
// Only the current view reloads the list's position; other views keep their own. If nothing
// changed, the paint is skipped entirely.
void EListPort::RefreshChanged() {
    auto checkScroll = [this] {
        if (LeftCol != OldLeftCol || TopRow != OldTopRow || List->Count != OldCount)
            List->NeedsUpdate = List->NeedsRedraw = 1;
    };
    checkScroll();
    if (!List->NeedsUpdate) return;
    List->ItemsChanged();
    List->FixPosition();
    if (IsCurrent()) LoadPosition();
    checkScroll();
    PaintRows(List->NeedsRedraw);
    Painted();
}

void EListPort::RepaintAll() {
    PaintRows(1);
    Painted();
}

// Nothing is painted when the pane targets another view, or has no room for an item row beside the
// status row. Rows past Count are painted as blanks. The selection is highlighted only in the
// active view.
void EListPort::PaintRows(int all) {
    ExModelView *mv = View ? View->MView : nullptr;
    GxView *pane = mv ? mv->Win : nullptr;
    if (!pane || pane->GetViewTarget() != mv) return;
    int w = 0, h = 0;
    mv->QueryGridSize(&w, &h);
    if (w <= 0 || h <= 1) return;
    const int active = mv->IsActive();
    std::vector<TCell> cells(static_cast<std::size_t>(w));
    for (int i = 0; i < h - 1; i++) {
        const int r = TopRow + i;
        // Without a full redraw, only the rows of the new and the previously painted selection are
        // repainted.
        if (!all && !List->NeedsRedraw && r != Row && r != OldRow) continue;
        const TAttr attr = ColorOf(r == Row && active ? UiColor::ListSelected : UiColor::ListNormal);
        FillCells(cells.data(), U' ', attr, w);
        if (r < List->Count) List->DrawItem(cells.data(), r, LeftCol, attr, w);
        mv->WriteBox(0, i, w, 1, cells.data());
    }
}

void EListPort::RefreshStatus() {
    PaintStatus();
}

void EListPort::PaintStatus() {
    List->ItemsChanged();
    List->FixPosition();
    if (IsCurrent()) LoadPosition();
    ExModelView *mv = View ? View->MView : nullptr;
    GxView *pane = mv ? mv->Win : nullptr;
    if (!pane || pane->GetStatusTarget() != mv) return;
    int w = 0, h = 0;
    mv->QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    // With ScrollPastEnd the range grows by h - 1, so the thumb can bring the last item to the
    // top. The horizontal range is fixed at 1024 columns.
    pane->SetVScroll(TopRow, h, ScrollPastEnd ? List->Count + h - 1 : List->Count);
    pane->SetHScroll(LeftCol, w, ScrollPastEnd ? w + 1023 : 1024);
    const int active = mv->IsActive();
    const TAttr attr = ColorOf(active ? UiColor::StatusActive : UiColor::StatusNormal);
    std::vector<TCell> cells(static_cast<std::size_t>(w));
    FillCells(cells.data(), U' ', attr, w);
    // A pending view message replaces both the title and the position.
    if (View->CurMsg) {
        PutStringCells(cells.data(), 0, w, View->CurMsg, attr, w);
    } else {
        PutTextCells(cells.data(), 0, w, List->Title.data(), attr, int(List->Title.size()));
        // For example, Row 4 of 12 items gives "5/12", right-aligned after one drawing character.
        const std::string where = std::to_string(Row + 1) + "/" + std::to_string(List->Count);
        const int x = w - 1 - int(where.size());
        PutCharCells(cells.data(), x, w, GetDrawChar(5), attr, 1);
        PutTextCells(cells.data(), x + 1, w, where.data(), attr, int(where.size()));
    }
    mv->WriteBox(0, h - 1, w, 1, cells.data());
    if (active) {
        mv->ShowCaret();
        // The caret goes to column 0 of the selected row, relative to the top shown.
        mv->SetCaret(0, Row - TopRow);
    }
}

// Thumb positions come from the front end: held to a range no row or column arithmetic overflows.
static int ThumbPosition(long value) {
    return int(std::clamp(value, 0L, 1L << 30));
}

// When the pane size is unknown, w stays 0 and the horizontal page moves shift by nothing.
int EListPort::ScrollCommand(const GEvent &event) {
    int w = 0, h = 0;
    List->PaneSize(&w, &h);
    switch (event.Command) {
    case EventCmdVScrollUp: List->ShiftUp(1); return 1;
    case EventCmdVScrollDown: List->ShiftDown(1); return 1;
    case EventCmdVScrollPgUp: List->MovePageUp(); return 1;
    case EventCmdVScrollPgDn: List->MovePageDown(); return 1;
    case EventCmdVScrollMove: {
        const int top = ThumbPosition(event.Param1);
        // Row moves by the same amount as the top, keeping its place on screen. For example,
        // TopRow 10 and Row 15 with the thumb at 40 give Row 45; FixPosition clamps it later.
        List->Row += top - List->TopRow;
        List->TopRow = top;
        List->NeedsUpdate = 1;
        return 1;
    }
    case EventCmdHScrollLeft: List->ShiftLeft(1); return 1;
    case EventCmdHScrollRight: List->ShiftRight(1); return 1;
    case EventCmdHScrollPgLt: List->ShiftLeft(w); return 1;
    case EventCmdHScrollPgRt: List->ShiftRight(w); return 1;
    case EventCmdHScrollMove:
        List->LeftCol = ThumbPosition(event.Param1);
        List->NeedsUpdate = 1;
        return 1;
    default: return 0;
    }
}

void EListPort::HandleEvent(GEvent &event) {
    switch (event.What) {
    case EventMouseDown:
    case EventMouseUp:
    case EventMouseMove:
    case EventMouseAuto: HandleMouse(event); return;
    case EventCommand:
        // The wheel scrolls a pane without the focus too: its own view, not the focused one.
        if (!IsScrollBarCommand(event.Command)) return;
        View->AsCurrentView([&] { ScrollCommand(event); });
        // The event is consumed so no other handler acts on the same scroll command.
        event.What = EventNone;
        return;
    default: return;
    }
}

// The hit row is the click's pane line plus TopRow. Clicks below the last item still capture the
// mouse but change nothing.
void EListPort::HandleMouse(GEvent &event) {
    ExModelView *mv = View ? View->MView : nullptr;
    GxView *pane = mv ? mv->Win : nullptr;
    if (!pane) return;
    int w = 0, h = 0;
    pane->QueryGridSize(&w, &h);
    const int row = std::max(event.Y + TopRow, 0);
    const bool valid = row < List->Count;
    // Kept in a local so the list stays reachable after activation, which may delete this port.
    EList *list = List;
    switch (event.What) {
    case EventMouseDown:
        if (event.Y == h - 1) return; // the status row belongs to the pane
        if (!pane->GrabMouse(1)) return;
        mv->MouseCaptured = 1;
        event.What = EventNone;
        if (!valid || !(event.Buttons & (MouseLeft | MouseRight))) return;
        list->SetPosition(row, LeftCol);
        // Only a left double click activates. The mouse is released first because the port may not
        // survive the command.
        if ((event.Buttons & MouseLeft) && event.Count == 2 && list->CanActivateItem(list->Row)) {
            pane->GrabMouse(0);
            mv->MouseCaptured = 0;
            // Activating may show another model in this view, which deletes this port.
            MacroCursor none;
            list->RunCommand(cmd::Activate, none);
        }
        return;
    case EventMouseMove:
    case EventMouseAuto:
        if (!mv->MouseCaptured) return;
        if ((event.Buttons & (MouseLeft | MouseRight)) && valid) list->SetPosition(row, LeftCol);
        event.What = EventNone;
        return;
    case EventMouseUp: {
        if (!mv->MouseCaptured) return;
        pane->GrabMouse(0);
        mv->MouseCaptured = 0;
        event.What = EventNone;
        // On a right-button release the clicked row is selected and the pane's key-map menu pops
        // up, or "Local" when the map names none.
        if (!(event.Buttons & MouseRight)) return;
        if (valid) list->SetPosition(row, LeftCol);
        EEventMap *map = pane->GetKeyMap();
        const char *menu = map ? map->GetMenu(1) : nullptr;
        if (pane->Parent) pane->Parent->ShowPopupMenu(menu ? menu : "Local");
        return;
    }
    default: return;
    }
}
