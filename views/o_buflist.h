#pragma once

#include "views/o_list.h"

class EBuffer;

// The list of every open model. The least of it: its items are only counted.
class BufferView : public EList {
  public:
    BufferView(int createFlags, EModel **root);
    ~BufferView() override;

    int ContextId() override;
    EEventMap *KeyMap() override;
    void ItemsChanged() override;
};

// The routine lines of one buffer, which it borrows. The buffer closes the list with itself.
class RoutineView : public EList {
  public:
    EBuffer *Buffer;

    RoutineView(int createFlags, EModel **root, EBuffer *buffer);
    ~RoutineView() override;

    EEventMap *KeyMap() override;
    void ItemsChanged() override;
    void ModelClosing(EModel *dying) override;
};

// The one buffer list; none until ViewBuffers first makes it, none again once it is closed.
extern BufferView *TheBufferView;
