// The buffer list and the routine list of a buffer.
#include "views/o_buflist.h"

#include <cstdio>
#include <string>
#include <utility>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "editor/e_buffer.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/s_files.h"

// Cleared by the destructor only while it still points at the list being destroyed, so destroying
// some other BufferView leaves it alone.
BufferView *TheBufferView = nullptr;

namespace {

// Does nothing when buf is null or max is 0 or less; otherwise text is cut to max - 1 bytes and
// always ends with a terminator.
void PutText(char *buf, int max, const char *text) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", text);
}

// text from column firstColumn into a row of width cells; a row starting past its end stays blank.
void DrawTextFrom(TCell *cells, const char *text, int length, int firstColumn, TAttr attr, int width) {
    // Example: length 10 and firstColumn 3 draw the 7 bytes from text + 3; firstColumn 10 or -1
    // returns before any cell is touched.
    if (firstColumn < 0 || firstColumn >= length) return;
    PutTextCells(cells, 0, width, text + firstColumn, attr, length - firstColumn);
}

// Null when the view is null or is not attached to an MView.
GxView *PaneOf(EView *view) {
    return view && view->MView ? view->MView->Win : nullptr;
}

} // namespace

// The lines are built at once, so Count and BCount are valid before the first draw.
BufferView::BufferView(int createFlags, EModel **root) : EList(createFlags, root, "Buffers") {
    ModelNo = 0;
    ItemsChanged();
}

BufferView::~BufferView() {
    if (TheBufferView == this) TheBufferView = nullptr;
}

int BufferView::ContextId() {
    return 9;
}

EEventMap *BufferView::KeyMap() {
    return LookupEventMap("BUFFERS");
}

void BufferView::InfoText(char *buf, int max) {
    // Row is shown 1-based: ModelNo 0, Row 4 and Count 12 give " 0 0005/012 Buffers".
    if (buf && max > 0)
        std::snprintf(buf, std::size_t(max), "%2d %04d/%03d Buffers", ModelNo, Row + 1, Count);
}

void BufferView::TitleText(char *title, int max, char *shortTitle, int smax) {
    PutText(title, max, "Buffers");
    PutText(shortTitle, smax, "Buffers");
}

void BufferView::DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) {
    if (item < 0 || item >= BCount) return;
    // Bounds are checked against BCount, the size of the snapshot, not against the live ring.
    const std::string &line = BList[std::size_t(item)];
    DrawTextFrom(cells, line.data(), int(line.size()), firstColumn, attr, width);
}

std::string BufferView::ItemText(int item) {
    return item >= 0 && item < BCount ? BList[std::size_t(item)] : std::string();
}

int BufferView::ItemColumns(int item) {
    return int(ItemText(item).size()); // drawn as it stands
}

// Walks Next from ActiveModel until it comes back round, one InfoText line per model, each cut to
// 511 bytes; with no ActiveModel the list becomes empty.
void BufferView::ItemsChanged() {
    std::vector<std::string> lines;
    if (EModel *start = ActiveModel) {
        EModel *m = start;
        do {
            char info[512] = "";
            m->InfoText(info, sizeof info);
            lines.emplace_back(info);
            m = m->Next;
        } while (m != start);
    }
    // The lines are drawn only where the selection or the scroll position moved: a line that
    // changed under them (a model opened, closed or shown elsewhere) needs every row painted.
    if (lines != BList) NeedsRedraw = 1;
    BList = std::move(lines);
    // Count and BCount are set together before the base class is told, so EList sees the new item
    // count.
    Count = BCount = int(BList.size());
    EList::ItemsChanged();
}

// This walks the live ring, not BList, so an index matches its drawn line only while the ring is
// unchanged since the last ItemsChanged. Example: in a ring of 3, index 2 is the third model;
// index 3 wraps back to start and gives null.
EModel *BufferView::GetModel(int index) {
    EModel *start = ActiveModel;
    if (!start || index < 0) return nullptr;
    EModel *m = start;
    for (int i = 0; i < index; i++) {
        m = m->Next;
        if (m == start) return nullptr;
    }
    return m;
}

// Gives 0 when the item has no model or the list is not shown in a view.
int BufferView::ActivateItem(int item) {
    EModel *m = GetModel(item);
    if (!m || !View) return 0;
    View->ShowModelFirst(m);
    return 1;
}

// The list never activates itself. The selected model is shown in this view before the list is
// closed from that view.
int BufferView::CloseActivate() {
    EModel *m = GetModel(Row);
    EView *view = View;
    if (!m || m == this || !view) return 0;
    view->ShowModelFirst(m);
    // Any other view still showing the list moves on before it goes.
    view->CloseModel(this);
    return 1;
}

// The model is shown in the view after View in its Next chain, while this view keeps showing the
// list.
int BufferView::ActivateInOtherWindow() {
    EModel *m = GetModel(Row);
    if (!m || !View) return 0;
    View->Next->ShowModelFirst(m);
    return 1;
}

// Only a model whose ContextId is 1 is treated as an EBuffer; any other model, or a failed save,
// gives 0.
int BufferView::FileSave() {
    EModel *m = GetModel(Row);
    if (!m || m->ContextId() != 1) return 0;
    return static_cast<EBuffer *>(m)->FileSave() ? 1 : 0;
}

// The list itself and the last remaining line are never closed. If the user declines in AskClose,
// nothing is closed, but the lines are still rebuilt and 1 is returned.
int BufferView::FileClose() {
    EModel *m = GetModel(Row);
    EView *view = View;
    if (!m || m == this || BCount <= 1 || !view) return 0;
    if (m->AskClose(PaneOf(view), 0)) {
        // As closing a file from its own view: the lists that exist only for it go first.
        m->DropDependents();
        // The model is closed only if it still exists once its dependents are dropped.
        if (ModelExists(m)) view->CloseModel(m);
    }
    ItemsChanged();
    return 1;
}

int BufferView::RunCommand(int command, MacroCursor &cursor) {
    // Runs before any command below reads Row.
    FixPosition();
    switch (command) {
    case cmd::CloseActivate: return CloseActivate();
    case cmd::ActivateInOtherWindow: return ActivateInOtherWindow();
    case cmd::BufListFileSave: return FileSave();
    case cmd::BufListFileClose: return FileClose();
    default: return EList::RunCommand(command, cursor);
    }
}

RoutineView::RoutineView(int createFlags, EModel **root, EBuffer *buffer)
    : EList(createFlags, root, "Routines"), Buffer(buffer) {
    if (!Buffer) return;
    if (Buffer->RoutineCount() == 0) Buffer->ScanRoutines();
    ItemsChanged();
    const int line = Buffer->VisToReal(Buffer->Cursor.Row);
    Row = 0;
    for (int i = 0; i < Buffer->RoutineCount() && Buffer->RoutineRows[std::size_t(i)] <= line; i++)
        Row = i;
    std::string title = "Routines " + Buffer->FileName + ": " + std::to_string(Buffer->RoutineCount());
    SetTitle(title.c_str());
}

// The back pointer is cleared only if the buffer still points at this list.
RoutineView::~RoutineView() {
    if (Buffer && Buffer->RoutineList == this) Buffer->RoutineList = nullptr;
}

EEventMap *RoutineView::KeyMap() {
    return LookupEventMap("ROUTINES");
}

void RoutineView::NameText(char *buf, int max) {
    PutText(buf, max, "Routines");
}

void RoutineView::InfoText(char *buf, int max) {
    if (buf && max > 0)
        std::snprintf(buf, std::size_t(max), "%2d %04d/%03d Routines (%s)", ModelNo, Row + 1, Count,
                      Buffer ? Buffer->FileName.c_str() : "");
}

void RoutineView::TitleText(char *title, int max, char *shortTitle, int smax) {
    if (title && max > 0)
        std::snprintf(title, std::size_t(max), "Routines: %s", Buffer ? Buffer->FileName.c_str() : "");
    PutText(shortTitle, smax, "Routines");
}

// A buffer deleted without dropping its dependents (at shut-down) leaves nothing to point at.
void RoutineView::ModelClosing(EModel *dying) {
    if (dying == Buffer) {
        Buffer = nullptr;
        ItemsChanged();
    }
}

// A stored row outside 0..RCount-1 counts as no line, so a stale row never reaches RealLine.
int RoutineView::RoutineLine(int item) const {
    if (!Buffer || item < 0 || item >= Buffer->RoutineCount()) return -1;
    const int line = Buffer->RoutineRows[std::size_t(item)];
    return line >= 0 && line < Buffer->RCount ? line : -1;
}

void RoutineView::DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) {
    const int line = RoutineLine(item);
    if (line < 0) return;
    const ETextLine *text = Buffer->RealLine(line);
    // The column count returned by the tab-expanding copy bounds the drawing, not the raw byte
    // count of the line.
    char expanded[kDrawnColumns + 1];
    const int columns = CopyExpandingTabs(expanded, sizeof expanded, text->Chars.get(), text->Count);
    DrawTextFrom(cells, expanded, columns, firstColumn, attr, width);
}

// Unlike DrawItem, this gives the raw bytes with tabs kept.
std::string RoutineView::ItemText(int item) {
    const int line = RoutineLine(item);
    if (line < 0) return {};
    const ETextLine *text = Buffer->RealLine(line);
    return std::string(text->Chars.get(), std::size_t(text->Count));
}

// A rescan can change lines that are not under the selection, so every row is repainted.
void RoutineView::RescanItems() {
    if (Buffer) Buffer->ScanRoutines();
    ItemsChanged();
    NeedsRedraw = 1;
}

void RoutineView::ItemsChanged() {
    Count = Buffer ? Buffer->RoutineCount() : 0;
    EList::ItemsChanged();
}

// RoutineLine is non-negative only when Buffer is set, so buffer is non-null past the check.
int RoutineView::ShowRoutine(EView *view, int item) {
    const int line = RoutineLine(item);
    EBuffer *buffer = Buffer;
    if (line < 0 || !view) return 0;
    view->ShowModelFirst(buffer);
    buffer->CenterAtReal(0, line, 0);
    return 1;
}

int RoutineView::ActivateItem(int item) {
    return ShowRoutine(View, item);
}

int RoutineView::RunCommand(int command, MacroCursor &cursor) {
    FixPosition();
    switch (command) {
    case cmd::Rescan: RescanItems(); return 1;
    // A routine list never closes itself on activation; the command gives 0.
    case cmd::CloseActivate: return 0;
    // Uses the current Row in the view after View; with no View there is no target and the call
    // gives 0.
    case cmd::ActivateInOtherWindow: return ShowRoutine(View ? View->Next : nullptr, Row);
    default: return EList::RunCommand(command, cursor);
    }
}
