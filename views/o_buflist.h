#pragma once

#include <string>
#include <vector>

#include "views/o_list.h"

class EBuffer;

// The list of every model in the ring, one info line each, in ring order from ActiveModel. It owns
// the lines, a snapshot rebuilt whenever the items change; the models are only looked at.
class BufferView : public EList {
  public:
    std::vector<std::string> BList;
    int BCount = 0;

    // Takes model number 0.
    BufferView(int createFlags, EModel **root);
    ~BufferView() override;

    int ContextId() override;
    EEventMap *KeyMap() override;
    int RunCommand(int command, MacroCursor &cursor) override;
    void InfoText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
    void DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) override;
    std::string ItemText(int item) override;
    int ItemColumns(int item) override;
    void ItemsChanged() override;
    int ActivateItem(int item) override;

    // The index-th model of the ring from ActiveModel (0 is ActiveModel); none past the end.
    EModel *GetModel(int index);

  private:
    int CloseActivate();
    int ActivateInOtherWindow();
    int FileSave();
    int FileClose();
};

// The routine lines of one buffer, which it borrows: the items are the buffer's RoutineRows. The
// buffer points back through RoutineList and closes the list with itself.
class RoutineView : public EList {
  public:
    EBuffer *Buffer;

    // Scans the buffer when it has no routines yet and selects the routine the cursor is in.
    RoutineView(int createFlags, EModel **root, EBuffer *buffer);
    ~RoutineView() override;

    EEventMap *KeyMap() override;
    int RunCommand(int command, MacroCursor &cursor) override;
    void NameText(char *buf, int max) override;
    void InfoText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
    void ModelClosing(EModel *dying) override;
    // The routine's source line, tabs expanded to 8-column stops.
    void DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) override;
    std::string ItemText(int item) override;
    void RescanItems() override;
    void ItemsChanged() override;
    int ActivateItem(int item) override;

  private:
    // The real line of routine item, or -1 when there is none.
    int RoutineLine(int item) const;
    // Shows the buffer in view with the cursor centred on the routine's line.
    int ShowRoutine(EView *view, int item);
};

// The one buffer list; none until ViewBuffers first makes it, none again once it is closed.
extern BufferView *TheBufferView;
