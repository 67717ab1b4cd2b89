#include "editor/e_buffer.h"

#include <sys/stat.h>

#include <algorithm>

#include "config/c_mode.h"
#include "config/c_modefind.h"
#include "editor/e_check.h"
#include "editor/e_mark.h"
#include "views/c_history.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

static constexpr const char *kCheckUnit = "e_buffer";

SyntaxProc HighlighterOf(const EMode *mode) {
    return mode->fColorize ? HilitProcById(mode->fColorize->SyntaxParser) : nullptr;
}

EBuffer::EBuffer(int createFlags, EModel **root, const char *) : EModel(createFlags, root) {
    Mode = FindModeForFile("");
    E_CHECK_TEXT(Mode != nullptr, "Mode != 0");
    Settings = Mode->Flags;
    Settings.Num[bf::Undo] = 0;
    Settings.Num[bf::ReadOnly] = 0;
    Highlighter = HighlighterOf(Mode);
    // The one empty line of a new buffer, without an undo record.
    InsertLineAt(Cursor, 0, nullptr);
    Settings = Mode->Flags;
    MarkSaved();
}

EBuffer::~EBuffer() {
    if (!FileName.empty() && Loaded) UpdateFilePos(FileName.c_str(), VisToReal(Cursor.Row), Cursor.Col);
    // No global bookmark may keep pointing at a buffer that is gone.
    GlobalMarks.storeForBuffer(this);
    Clear();
}

void EBuffer::Clear() {
    for (int i = 0; i < RCount; i++)
        delete RealLine(i);
    Lines.reset();
    RAllocated = RGap = RCount = 0;
    VisDeltas.reset();
    VAllocated = VGap = VCount = VTailShift = 0;
    FreeUndo();
    FF.clear();
    RoutineRows.clear();
    StartHilit = 0;
    LastHilitRow = -1;
    IndentRows.reset();
    Modified = 1;
    US.CurState = ++US.LastState;
}

int EBuffer::SetFileName(const char *name, const char *modeName) {
    FileStatValid = FileAbsent = 0;
    FileName = name;
    EMode *mode = modeName ? LookupMode(modeName) : nullptr;
    Mode = mode ? mode : FindModeForFile(name);
    E_CHECK_TEXT(Mode != nullptr, "Mode != 0");
    Settings = Mode->Flags;
    UndoSettingChanged();
    Highlighter = HighlighterOf(Mode);
    RefreshTitle();
    return 1;
}

void EBuffer::DropDependents() {
    if (!RoutineList) return;
    if (ActiveView)
        ActiveView->CloseModel(RoutineList);
    else
        delete RoutineList; // no view can show it
    RoutineList = nullptr;
}

GxView *EBuffer::Pane() const {
    return View && View->MView ? View->MView->Win : nullptr;
}

int EBuffer::BeginChange() {
    if (Flag(bf::ReadOnly)) {
        Msg(3, "File is read-only.");
        return 0;
    }
    if (Modified == 0) {
        if (FileChangedOnDisk()) {
            // Without a pane nobody can be asked, and only "&Modify" lets the change through.
            GxView *pane = Pane();
            if (!pane) return 0;
            pane->PromptChoice(4, "Warning! Press Esc!", 0, "File %-.55s changed on disk!", FileName.c_str());
            if (pane->PromptChoice(0, "File Changed on Disk", 2, "&Modify", "&Cancel", "%s",
                                   FileName.c_str()) != 0)
                return 0;
        }
        if (Flag(bf::Undo) && !PushUndoByte(uk::Modified)) return 0;
    }
    // Whatever switched Undo off, groups recorded before must not outlive a change they miss.
    UndoSettingChanged();
    NoteChange();
    // The counter wraps past the largest value but never comes back to 0.
    Modified = int(unsigned(Modified) + 1u);
    if (Modified == 0) Modified = 1;
    return 1;
}

int EBuffer::LineWidth(int row) const {
    E_CHECK_TEXT(row >= 0 && row < RCount, "Row >= 0 && Row < RCount");
    const ETextLine *line = RealLine(row);
    return ScreenColumn(line, line->Count);
}

int EBuffer::LineCharCount(int row) const {
    E_CHECK_TEXT(row >= 0 && row < RCount, "Row >= 0 && Row < RCount");
    return RealLine(row)->Count;
}

int EBuffer::EnsureLine(int row) {
    if (row == RCount) return InsertLine(row, 0, 1);
    return 1;
}

int EBuffer::MoveTo(int col, int vrow, int tabMode) {
    E_CHECK_TEXT(col >= 0 && vrow >= 0 && vrow < VCount, "Col >= 0 && Row >= 0 && Row < VCount");
    // No column lies right of the largest one: a move past it stays there.
    col = std::min(col, kMaxPosition);
    if (Flag(bf::Undo) == 1 && Flag(bf::RecordCursorMoves) == 1) {
        if (!PushUndoLong(Cursor.Col) || !PushUndoLong(Cursor.Row) || !PushUndoByte(uk::Position)) return 0;
    }
    if (AutoExtend) {
        BlockExtendBegin();
        AutoExtend = 1;
    }
    // A cursor left below lines just deleted is remembered on the last line.
    EPos left{std::min(VisToReal(Cursor.Row), RCount - 1), Cursor.Col};
    PrevPos = left;
    Cursor = EPos{vrow, col};
    if (AutoExtend) {
        BlockExtendEnd();
        AutoExtend = 1;
    }
    if (!Flag(bf::CursorInsideTabs) && (tabMode == 1 || tabMode == 2)) {
        if (!(tabMode == 1 ? MoveTabStart() : MoveTabEnd())) return 0;
        // The snap is part of this move: PrevPos stays where the move started.
        PrevPos = left;
    }
    if (ExtendEnds == 0 && AutoExtend == 0 && Flag(bf::KeepBlockOnMove) == 0 && CheckBlock())
        return BlockUnmark();
    return 1;
}

int EBuffer::MoveToReal(int col, int row, int tabMode) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0, "Row >= 0 && Row < RCount && Col >= 0");
    if (RealToVis(row) == -1 && !RevealRow(row)) return 0;
    return MoveTo(col, RealToVis(row), tabMode);
}

// A position clamped into rows 0 .. count - 1 and columns 0 .. kMaxPosition.
static void ClampPos(int &col, int &row, int count) {
    row = std::max(std::min(row, count - 1), 0);
    col = std::clamp(col, 0, kMaxPosition);
}

int EBuffer::MoveNear(int col, int vrow, int tabMode) {
    ClampPos(col, vrow, VCount);
    return MoveTo(col, vrow, tabMode);
}

int EBuffer::MoveNearReal(int col, int row, int tabMode) {
    ClampPos(col, row, RCount);
    return MoveToReal(col, row, tabMode);
}

// Puts (col, vrow) in the middle of the current view's port, when it shows this buffer.
int EBuffer::CenterPort(int col, int vrow) {
    EEditPort *port = View && View->Model == this ? ActivePort() : nullptr;
    if (port) {
        port->SetTop(std::max(0, col - port->Cols + 8), std::max(0, vrow - port->Rows / 2));
        port->ReCenter = 1;
    }
    return 1;
}

int EBuffer::CenterAt(int col, int vrow, int tabMode) {
    E_CHECK_TEXT(vrow >= 0 && vrow < VCount && col >= 0, "Row >= 0 && Row < VCount && Col >= 0");
    if (!MoveTo(col, vrow, tabMode)) return 0;
    return CenterPort(col, vrow);
}

int EBuffer::CenterAtReal(int col, int row, int tabMode) {
    E_CHECK_TEXT(row >= 0 && row < RCount && col >= 0, "Row >= 0 && Row < RCount && Col >= 0");
    if (RealToVis(row) == -1 && !RevealRow(row)) return 0;
    return CenterAt(col, RealToVis(row), tabMode);
}

int EBuffer::CenterNear(int col, int vrow, int tabMode) {
    ClampPos(col, vrow, VCount);
    return CenterAt(col, vrow, tabMode);
}

int EBuffer::CenterNearReal(int col, int row, int tabMode) {
    ClampPos(col, row, RCount);
    return CenterAtReal(col, row, tabMode);
}
