#include "views/e_view.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "config/c_color.h"
#include "editor/e_buffer.h"
#include "editor/e_model.h"
#include "views/egui.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"
#include "views/s_files.h"

EView *ActiveView = nullptr;
char LastCompileCommand[kLastCompileCommandSize];

EView::EView(EModel *m) {
    if (ActiveView) {
        Prev = ActiveView;
        Next = ActiveView->Next;
        Next->Prev = this;
        ActiveView->Next = this;
    } else {
        Next = Prev = this;
    }
    ActiveView = this;
    Model = m;
    if (m) Port = m->MakePort(this);
}

EView::~EView() {
    if (Next == this) {
        ActiveView = nullptr;
    } else {
        Prev->Next = Next;
        Next->Prev = Prev;
        if (ActiveView == this) ActiveView = Next;
    }
    if (MView) MView->View = nullptr;
    // As when switching away: the model ends up with the position of its current view.
    Activate(0);
    delete Port;
    delete[] CurMsg;
}

void EView::Activate(int on) {
    if (!Model) return;
    // The current view's cursor lives in the model until it is taken back into the port.
    SyncCurrentPort(Model);
    if (!on) {
        Model->RemoveView(this);
        delete Port; // saves its position into the model first
        Port = nullptr;
        if (Model->View && Model->View->Port) Model->View->Port->SavePosition();
    } else {
        Port = Model->MakePort(this);
    }
}

void EView::Resize(int width, int height) {
    if (Port) Port->Resize(width, height);
}

int EView::GetContextKind() {
    return Model ? Model->ContextId() : 0;
}

EEventMap *EView::GetKeyMap() {
    return Model ? Model->KeyMap() : nullptr;
}

int EView::BeginCommand() {
    return Model ? Model->PrepareCommand() : 0;
}

void EView::HandleEvent(GEvent &event) {
    if (Model) Model->HandleInput(event);
    if (Port) Port->HandleEvent(event);
    if (event.What == EventCommand && event.Command == EventCmdDroppedFile && event.Param2) {
        const char *path = static_cast<const char *>(event.Param2);
        event.What = EventNone;
        if (IsDirectory(path))
            OpenDir(path);
        else
            OpenFilesInView(this, path, nullptr);
    }
}

void EView::RefreshView() {
    if (Port) Port->RefreshChanged();
}

void EView::DrawView() {
    if (Port) Port->RepaintAll();
}

void EView::RefreshStatus() {
    if (Port) Port->RefreshStatus();
}

void EView::DrawStatus() {
    if (Port) Port->PaintStatus();
}

void EView::FocusChange(int gotFocus) {
    // The model keeps the position of its current view. Only the view that gains the focus takes
    // that place: a view losing it keeps its own position rather than the other view's.
    if (gotFocus && Model && Port && Model->View != this) {
        SyncCurrentPort(Model);
        Model->SelectView(this);
        Port->SavePosition();
        Port->RepaintAll();
    }
    // The model of the view with the focus is the current one: commands, messages and the
    // frame's title follow it.
    if (gotFocus) {
        ActiveView = this;
        if (Model) ActiveModel = Model;
    }
}

void EView::AsCurrentView(const std::function<void()> &fn) {
    EView *current = Model ? Model->View : nullptr;
    if (current == this || !current || !current->Port || !Port) {
        fn();
        return;
    }
    SyncCurrentPort(Model); // the current port takes the model's position
    Model->SelectView(this);
    Port->SavePosition(); // the model holds this view's position
    fn();
    SyncCurrentPort(Model);
    Model->SelectView(current);
    current->Port->SavePosition();
}

void EView::SetModel(EModel *m) {
    Model = m;
    ActiveModel = m;
}

void EView::ShowModel(EModel *m) {
    if (m == Model) return;
    if (Model) Activate(0);
    SetModel(m);
    if (m) Activate(1);
}

void EView::ShowModelFirst(EModel *m) {
    if (m == Model) return;
    if (m && Model && m->Next != m) {
        // Lists and directories come back next to what the user was looking at.
        m->Prev->Next = m->Next;
        m->Next->Prev = m->Prev;
        m->Next = Model;
        m->Prev = Model->Prev;
        Model->Prev->Next = m;
        Model->Prev = m;
    }
    ShowModel(m);
}

void EView::CloseModel(EModel *m) {
    char name[256];
    m->NameText(name, sizeof name);
    Msg(1, "Closing %s.", name);
    ActiveView = this;
    EModel *next = m->Next != m ? m->Next : nullptr;
    EView *v = this;
    do {
        if (v->Model == m) v->ShowModel(next);
        v = v->Next;
    } while (v != this);
    ForgetTitleModel(m);
    delete m;
    ShowMessage(nullptr);
}

int EView::MayClose() {
    return Model ? Model->MayClose() : 1;
}

int EView::TextVariable(int id, char *buf, int len) {
    return Model ? Model->TextVariable(id, buf, len) : 0;
}

int EView::NumberVariable(int id, int *value) {
    return Model ? Model->NumberVariable(id, value) : 0;
}

void EView::Msg(int level, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(MsgBuffer, sizeof MsgBuffer, fmt, args);
    va_end(args);
    if (level != 0) ShowMessage(MsgBuffer);
}

void EView::ShowMessage(const char *text) {
    delete[] CurMsg;
    CurMsg = nullptr;
    if (text && *text) {
        std::size_t n = std::strlen(text);
        CurMsg = new char[n + 1];
        std::memcpy(CurMsg, text, n + 1);
    }
    GxView *pane = MView ? MView->Win : nullptr;
    if (!CurMsg || !pane || pane->GetStatusTarget() != MView) return;
    int w = 0, h = 0;
    pane->QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    constexpr int kMaxCells = 256;
    w = std::min(w, kMaxCells);
    TCell row[kMaxCells];
    TAttr attr = ColorOf(pane->IsActive() ? UiColor::StatusActive : UiColor::StatusNormal);
    FillCells(row, U' ', attr, w);
    PutTextCells(row, 0, w, CurMsg, attr, int(std::strlen(CurMsg)));
    pane->WriteBox(0, h - 1, w, 1, row);
}
