/*
 * Implements the core's pane as a stack of components linked through Next, from Top down to
 * Bottom. The top component takes events, commands and status drawing, and prompts pass view
 * drawing on to the component beneath, so the text keeps showing. Each modal question pushes a
 * component, runs the pane modally until EndModal, then pops it and repaints. Calls into
 * components raise Busy, and components closed meanwhile wait in Closed until Busy is back at
 * zero. A press on the status row that no component consumed grabs the mouse, so a drag resizes
 * the pane.
 */
#include "views/gx_view.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "views/e_view.h"
#include "views/i_ascii.h"
#include "views/i_choice.h"
#include "views/i_complete.h"
#include "views/i_input.h"
#include "views/i_key.h"
#include "views/i_search.h"
#include "views/s_files.h"

GxView::GxView(GFrame *parent) : GView(parent, -1, -1) {}

// Each component is unlinked and its Win cleared before it is deleted, so none is left pointing at
// the pane being destroyed.
GxView::~GxView() {
    while (Top) {
        ExView *view = Top;
        Top = view->Next;
        view->Win = nullptr;
        delete view;
    }
    Bottom = nullptr;
}

void GxView::Update() {
    // Only the top component refreshes; a prompt passes the view area on to the component beneath,
    // so the text under it stays current.
    if (!Top) return;
    Top->RefreshStatus();
    Top->RefreshView();
}

void GxView::Repaint() {
    if (Top) {
        Top->DrawStatus();
        Top->DrawView();
        return;
    }
    // With no component the whole grid is cleared: one row of w blank cells written h times.
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    std::vector<TCell> row(std::size_t(w), TCell{U' ', 0x07});
    WriteLineRepeat(0, 0, w, h, row.data());
}

void GxView::Activate(int gotFocus) {
    if (Top) Top->Activate(gotFocus);
    GView::Activate(gotFocus);
}

void GxView::Resize(int width, int height) {
    GView::Resize(width, height);
    // Every stacked component gets the new size, not only the top one, so a component uncovered by
    // PopView already fits the pane.
    for (ExView *view = Top; view; view = view->Next)
        view->Resize(width, height);
}

void GxView::HandleEvent(GEvent &event) {
    GView::HandleEvent(event);
    if (Top) {
        // Busy stays raised while component code runs, so a component that closes itself through
        // CloseLater is not deleted under its own call; ReapClosed deletes it afterwards.
        Busy++;
        Top->HandleEvent(event);
        // A prompt owns the status row only: the scroll bars and the wheel still move the view area.
        ExView *area = Top->GetViewTarget();
        if (event.What == EventCommand && IsScrollBarCommand(event.Command) && area && area != Top)
            area->HandleEvent(event);
        Busy--;
        ReapClosed();
    }
    // The status-row drag sees only mouse events the component left unconsumed; a component that
    // sets What to EventNone keeps the mouse to itself.
    if (!(event.What & (EventMouseDown | EventMouseUp | EventMouseMove | EventMouseAuto))) return;
    int h = 0;
    QueryGridSize(nullptr, &h);
    int statusRow = h - 1;
    switch (event.What) {
    case EventMouseDown:
        if (event.Y != statusRow || !GrabMouse(1)) return;
        MouseCaptured = 1;
        break;
    case EventMouseUp:
        if (!MouseCaptured) return;
        GrabMouse(0);
        MouseCaptured = 0;
        break;
    case EventMouseMove:
        if (!MouseCaptured) return;
        // The pane grows by the rows the pointer has moved below the status row: with h of 20 the
        // status row is 19, and a move to row 22 asks GrowHeight(3).
        if (event.Y != statusRow) GrowHeight(event.Y - statusRow);
        break;
    default: // auto-repeat
        if (!MouseCaptured) return;
        break;
    }
    // Every mouse event handled here, auto-repeat included, is consumed.
    event.What = EventNone;
}

int GxView::GetContextKind() {
    return Top ? Top->GetContextKind() : 0;
}

ExView *GxView::GetStatusTarget() {
    return Top ? Top->GetStatusTarget() : nullptr;
}

ExView *GxView::GetViewTarget() {
    return Top ? Top->GetViewTarget() : nullptr;
}

int GxView::BeginCommand() {
    // With no component a command may always begin.
    return Top ? Top->BeginCommand() : 1;
}

void GxView::PushView(ExView *view) {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    // The first component pushed becomes both Top and Bottom without an Activate call; later
    // pushes deactivate the old top before the new one is activated.
    view->Win = this;
    if (Top) {
        Top->Activate(0);
        view->Next = Top;
        Top = view;
        view->Activate(1);
    } else {
        Top = Bottom = view;
        view->Next = nullptr;
    }
    // Only the new top is sized here; the ones beneath keep the size of their last Resize.
    Top->Resize(w, h);
}

ExView *GxView::PopView() {
    if (!Top) return nullptr;
    Top->Activate(0);
    ExView *removed = Top;
    Top = removed->Next;
    // The uncovered component is activated and drawn at once, so the pane shows it without waiting
    // for an Update.
    if (Top) {
        Top->Activate(1);
        Top->DrawStatus();
        Top->DrawView();
    } else {
        Bottom = nullptr;
    }
    removed->Win = nullptr;
    removed->Next = nullptr;
    return removed;
}

EEventMap *GxView::GetKeyMap() {
    return Top ? Top->GetKeyMap() : nullptr;
}

int GxView::RunCommand(int command, MacroCursor &cursor) {
    if (!Top) return 0;
    Busy++;
    int result = Top->RunCommand(command, cursor);
    Busy--;
    ReapClosed();
    return result;
}

int GxView::IsModelView() {
    return Top ? Top->IsModelView() : 0;
}

void GxView::SetTitle(const char *title, const char *shortTitle) {
    if (Parent && Parent->Active == this) Parent->SetTitle(title, shortTitle);
}

void GxView::CloseLater(ExView *view) {
    // Closed takes ownership; when no component code is running, the component is deleted right
    // away.
    if (view) Closed.emplace_back(view);
    ReapClosed();
}

void GxView::ReapClosed() {
    if (Busy == 0) Closed.clear();
}

// Push, run modally, pop and redraw what was beneath; the caller deletes the component.
int GxView::RunComponent(ExView *view) {
    PushView(view);
    // RunModal gives -1 without running when another view is modal; the component is popped in
    // every case.
    int result = RunModal();
    PopView();
    Repaint();
    return result;
}

int GxView::PromptString(const char *prompt, int bufLen, char *text, int histId) {
    // The front end's dialog is used only when it reports the capability and UseDialogs is set;
    // otherwise the status-row input runs without completion.
    if ((FrontEndCaps & kCapPrompt) && UseDialogs) return DialogPrompt(this, prompt, bufLen, text, histId);
    return InputPrompt(prompt, bufLen, text, nullptr, 1, histId);
}

int GxView::PromptFileName(const char *prompt, int bufLen, char *text, int histId, int flags) {
    if ((FrontEndCaps & kCapFileDialog) && UseDialogs)
        return DialogFileName(this, prompt, bufLen, text, flags);
    return InputPrompt(prompt, bufLen, text, CompleteFileName, FilePromptSelect, histId);
}

int GxView::InputPrompt(const char *prompt, int bufLen, char *text, InputCompleter completer, int select,
                        int histId) {
    auto input = std::make_unique<ExInput>(prompt, text, bufLen, completer, select, histId);
    int result = RunComponent(input.get());
    // Only an accepted line (result 1) is copied back, cut to bufLen - 1 bytes: with bufLen 8 and
    // a ten-character line, text gets the first seven and a terminator. Any other result leaves
    // text as it was.
    if (result == 1) {
        std::size_t n = strnlen(input->Line.c_str(), std::size_t(bufLen - 1));
        std::memcpy(text, input->Line.data(), n);
        text[n] = 0;
        text[bufLen - 1] = 0;
    }
    return result;
}

int GxView::PromptChoice(int flags, const char *title, int nopt, ...) {
    va_list args;
    va_start(args, nopt);
    int result;
    // The argument list is read by exactly one of the two paths, so va_end follows either.
    if ((FrontEndCaps & kCapChoiceBox) && UseDialogs) {
        result = DialogChoice(this, title, nopt, args, flags);
    } else {
        auto choice = std::make_unique<ExChoice>(title, nopt, args);
        result = RunComponent(choice.get());
    }
    va_end(args);
    return result;
}

TKeyCode GxView::PromptKey(const char *prompt) {
    auto key = std::make_unique<ExKey>(prompt);
    int result = RunComponent(key.get());
    return result == 1 ? key->Key : 0;
}

int GxView::PickASCII() {
    auto table = std::make_unique<ExASCII>();
    return RunComponent(table.get());
}

int GxView::IncrementalSearch(EView *view) {
    // Only a view of context kind 1 whose model is a text buffer is searched; any other view gives
    // 0 without a prompt.
    if (!view || view->GetContextKind() != 1) return 0;
    auto *buffer = dynamic_cast<EBuffer *>(view->Model);
    if (!buffer) return 0;
    auto search = std::make_unique<ExISearch>(buffer);
    // A run another pane refused is no accepted search.
    return RunComponent(search.get()) == 1 ? 1 : 0;
}

int GxView::CompleteWord(EView *view) {
    // The static_cast relies on context id 1 meaning the model is an EBuffer.
    if (!view || !view->Model || view->Model->ContextId() != 1) return 0;
    auto complete = std::make_unique<ExComplete>(static_cast<EBuffer *>(view->Model));
    return RunComponent(complete.get());
}
