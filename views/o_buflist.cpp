#include "views/o_buflist.h"

#include "config/c_bind.h"
#include "editor/e_buffer.h"

BufferView *TheBufferView = nullptr;

BufferView::BufferView(int createFlags, EModel **root) : EList(createFlags, root, "Buffers") {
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

void BufferView::ItemsChanged() {
    int n = 0;
    EModel *m = this;
    do {
        n++;
        m = m->Next;
    } while (m != this);
    Count = n;
    EList::ItemsChanged();
}

RoutineView::RoutineView(int createFlags, EModel **root, EBuffer *buffer)
    : EList(createFlags, root, "Routines"), Buffer(buffer) {
    ItemsChanged();
}

RoutineView::~RoutineView() {
    if (Buffer && Buffer->RoutineList == this) Buffer->RoutineList = nullptr;
}

EEventMap *RoutineView::KeyMap() {
    return LookupEventMap("ROUTINES");
}

void RoutineView::ItemsChanged() {
    Count = Buffer ? Buffer->RoutineCount() : 0;
    EList::ItemsChanged();
}

void RoutineView::ModelClosing(EModel *dying) {
    if (dying == Buffer) Buffer = nullptr;
}
