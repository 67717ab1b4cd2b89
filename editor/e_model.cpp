/*
 * The base of every model: the constructor links it into a circular ring and gives it a number no
 * other model in that ring holds, and the destructor tells every model in the ring that it is
 * closing before unlinking it. Each model also keeps a singly linked list of the views that show
 * it, with the current view at its head. The virtual members give the defaults that models without
 * their own behaviour run on.
 */
#include "editor/e_model.h"

#include <cstdarg>
#include <cstdio>

#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/gx_view.h"

int LastModelNo = -1;
char MsgBuffer[MsgBufferSize];
EModel *ActiveModel = nullptr;

EModel::EModel(int createFlags, EModel **root)
    : Root(root), Next(this), Prev(this), View(nullptr), ModelNo(-1) {
    // With no root, or an empty one, the model stays a ring of one, linked only to itself.
    if (root && *root) {
        if (createFlags & 1) {
            Prev = *root;
            Next = (*root)->Next;
        } else {
            Next = *root;
            Prev = (*root)->Prev;
        }
        Prev->Next = this;
        Next->Prev = this;
    }
    // For example, flags 3 link the model in after *root but leave *root where it was.
    if (root && !(createFlags & 2)) *root = this;
    ModelNo = NewModelNumber(this);
}

EModel::~EModel() {
    // Every model hears of the end first, this one included, so lists can drop what refers to it.
    EModel *m = this;
    // This walks the ring while it is still whole, so each ModelClosing runs before any link
    // changes.
    do {
        EModel *next = m->Next;
        m->ModelClosing(this);
        m = next;
    } while (m != this);
    // A model linked only to itself was the last one in the ring, so the root is left empty.
    if (Next == this) {
        if (Root) *Root = nullptr;
    } else {
        Prev->Next = Next;
        Next->Prev = Prev;
        if (Root && *Root == this) *Root = Next;
    }
}

EViewPort *EModel::MakePort(EView *) {
    return nullptr;
}
int EModel::ContextId() {
    return 0;
}
EEventMap *EModel::KeyMap() {
    return nullptr;
}
int EModel::PrepareCommand() {
    return 1;
}
int EModel::RunCommand(int, MacroCursor &) {
    return 0;
}
void EModel::HandleInput(GEvent &) {}

static void PutText(char *buf, int max, const char *text) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", text);
}

void EModel::NameText(char *buf, int max) {
    PutText(buf, max, "");
}
void EModel::PathText(char *buf, int max) {
    PutText(buf, max, "");
}
void EModel::InfoText(char *buf, int max) {
    PutText(buf, max, "");
}

void EModel::TitleText(char *title, int max, char *shortTitle, int smax) {
    PutText(title, max, "");
    PutText(shortTitle, smax, "");
}

int EModel::MayClose() {
    return 1;
}
int EModel::AskClose(GxView *, int) {
    return 1;
}

int EModel::TextVariable(int id, char *buf, int len) {
    // Only id 6 is answered, through ModelDirectory; every other id gives 0.
    if (id == 6) return ModelDirectory(this, buf, len);
    return 0;
}

int EModel::NumberVariable(int, int *) {
    return 0;
}
void EModel::OnPipeData(int) {}
void EModel::ModelClosing(EModel *) {}
void EModel::DropDependents() {}

void EModel::AddView(EView *view) {
    // Taking the view out first means a view added twice appears only once in the list.
    RemoveView(view);
    view->NextView = View;
    View = view;
}

void EModel::RemoveView(EView *view) {
    for (EView **p = &View; *p; p = &(*p)->NextView) {
        if (*p == view) {
            *p = view->NextView;
            view->NextView = nullptr;
            return;
        }
    }
}

void EModel::SelectView(EView *view) {
    // Moving the view to the head of the list makes it the current view, the one Msg writes to.
    RemoveView(view);
    AddView(view);
}

void EModel::Msg(int level, const char *format, ...) {
    if (!View) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(MsgBuffer, sizeof MsgBuffer, format, args);
    va_end(args);
    // At level 0, MsgBuffer is still filled with the text.
    if (level != 0) View->ShowMessage(MsgBuffer);
}

void EModel::RefreshTitle() {
    char title[256], shortTitle[256];
    TitleText(title, sizeof title, shortTitle, sizeof shortTitle);
    for (EView *v = View; v; v = v->NextView)
        if (v->MView && v->MView->Win) v->MView->Win->SetTitle(title, shortTitle);
}

EModel *FindModelByNumber(EModel *ring, int number) {
    if (!ring) return nullptr;
    EModel *m = ring;
    do {
        if (m->ModelNo == number) return m;
        m = m->Next;
    } while (m != ring);
    return nullptr;
}

int NewModelNumber(EModel *ring) {
    // Numbers start at 0 and only grow; a number still held by a model in the ring is skipped.
    do
        LastModelNo++;
    while (FindModelByNumber(ring, LastModelNo));
    return LastModelNo;
}
