/*
 * ExView gives a pane component defaults that do nothing: no key map, no command handled, empty
 * drawing. Its output helpers pass the call to the host pane Win and return -1 when there is none.
 * ExModelView sits at the bottom of a pane's stack and hands each call to the EView it owns. A
 * component stacked above it reaches it through Next, for example when a model is shown.
 */
#include "views/ex_view.h"

#include "views/e_view.h"
#include "views/gx_view.h"

ExView::~ExView() = default;

EEventMap *ExView::GetKeyMap() {
    return nullptr;
}

int ExView::RunCommand(int, MacroCursor &) {
    return 0;
}

void ExView::Activate(int) {}

int ExView::GetContextKind() {
    return 0;
}

ExView *ExView::GetViewTarget() {
    return this;
}

ExView *ExView::GetStatusTarget() {
    return this;
}

int ExView::BeginCommand() {
    return 1;
}

void ExView::HandleEvent(GEvent &event) {
    // Only the bits that KeyCompareMask keeps are compared with F12; a component with no host
    // pane, or whose pane has no Parent, ignores the key.
    if (event.What == EventKeyDown && (event.Code & KeyCompareMask) == KeyF12 && Win && Win->Parent)
        Win->Parent->SelectNextView(0);
}

void ExView::RefreshView() {}
void ExView::RefreshStatus() {}
void ExView::DrawView() {}
void ExView::DrawStatus() {}

void ExView::Resize(int, int) {
    // The size is not used here; the status row is drawn before the view area, as Repaint does.
    DrawStatus();
    DrawView();
}

void ExView::EndModal(int result) {
    if (!Win) return;
    // RunModalLoop keeps Result at -2 while a modal loop runs, so this ends that loop with result;
    // the qualified call goes straight to GView's version.
    if (Win->Result == -2) {
        Win->GView::EndModal(result);
    } else if (Next && Win->Top == this) {
        // The caller is still running in this component, so the pane deletes it later.
        GxView *host = Win;
        // Only the top component is popped, and only when one lies beneath it; a bottom component
        // outside a modal run stays.
        host->CloseLater(host->PopView());
    }
}

int ExView::IsModelView() {
    return 0;
}

void ExView::ShowModel(EModel *model) {
    // A prompt passes the model down until the bottom ExModelView shows it; a component with
    // nothing beneath drops it.
    if (Next) Next->ShowModel(model);
}

int ExView::WriteBox(int x, int y, int w, int h, const TCell *cells) {
    return Win ? Win->WriteBox(x, y, w, h, cells) : -1;
}

int ExView::ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    return Win ? Win->ScrollBox(way, x, y, w, h, attr, n) : -1;
}

int ExView::QueryGridSize(int *w, int *h) {
    return Win ? Win->QueryGridSize(w, h) : -1;
}

int ExView::SetCaret(int x, int y) {
    return Win ? Win->SetCaret(x, y) : -1;
}

int ExView::ShowCaret() {
    return Win ? Win->ShowCaret() : -1;
}

int ExView::HideCaret() {
    return Win ? Win->HideCaret() : -1;
}

int ExView::SetCaretShape(int start, int end) {
    return Win ? Win->SetCaretShape(start, end) : -1;
}

int ExView::IsActive() {
    return Win ? Win->IsActive() : 0;
}

void ExView::Refresh() {
    RefreshStatus();
    RefreshView();
}

void ExView::Repaint() {
    DrawStatus();
    DrawView();
}

ExModelView::ExModelView(EView *view) : View(view) {
    if (View) View->MView = this;
}

ExModelView::~ExModelView() {
    // View and MView are both cleared before the delete, so neither side points at the other while
    // the view is destroyed.
    EView *view = View;
    View = nullptr;
    if (view) view->MView = nullptr;
    delete view;
}

EEventMap *ExModelView::GetKeyMap() {
    return View ? View->GetKeyMap() : nullptr;
}

int ExModelView::RunCommand(int command, MacroCursor &cursor) {
    return View ? View->RunCommand(command, cursor) : 0;
}

void ExModelView::Activate(int gotFocus) {
    ExView::Activate(gotFocus);
    if (View) View->FocusChange(gotFocus);
}

int ExModelView::GetContextKind() {
    return View ? View->GetContextKind() : 0;
}

int ExModelView::BeginCommand() {
    return View ? View->BeginCommand() : 1;
}

void ExModelView::HandleEvent(GEvent &event) {
    // The base runs first so that F12 moves to the next pane, and the view still gets the same
    // event afterwards.
    ExView::HandleEvent(event);
    if (View) View->HandleEvent(event);
}

void ExModelView::RefreshView() {
    if (View) View->RefreshView();
}

void ExModelView::RefreshStatus() {
    if (View) View->RefreshStatus();
}

void ExModelView::DrawView() {
    if (View) View->DrawView();
}

void ExModelView::DrawStatus() {
    if (View) View->DrawStatus();
}

void ExModelView::Resize(int width, int height) {
    if (View) View->Resize(width, height);
}

int ExModelView::IsModelView() {
    return 1;
}

void ExModelView::ShowModel(EModel *model) {
    if (View) View->ShowModelFirst(model);
}
