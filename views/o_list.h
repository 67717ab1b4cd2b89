#pragma once

#include <string>

#include "editor/e_cell.h"
#include "editor/e_model.h"

class EListPort;

// The base of the list models: Count items with a selected Row and a scroll position, shown through
// an EListPort per view. Subclasses own their items and fill in drawing, rescanning and activation.
// The list owns its title; the views that show it are borrowed.
class EList : public EModel {
  public:
    static constexpr int kDrawnColumns = 1023; // of an item's text with its tabs expanded

    std::string Title; // shown on the status row
    int Row = 0;       // selected item
    int LeftCol = 0;   // first column shown
    int TopRow = 0;    // first item shown
    int Count = 0;     // set by the subclass's ItemsChanged
    int NeedsUpdate = 1;
    int NeedsRedraw = 1; // every row must be painted, not only the old and new selection

    EList(int createFlags, EModel **root, const char *title);
    ~EList() override;

    EViewPort *MakePort(EView *view) override;
    int ContextId() override;
    EEventMap *KeyMap() override;
    // The row, page and column moves, Activate and Rescan; every other command fails.
    int RunCommand(int command, MacroCursor &cursor) override;

    // One item into a row of width cells, from column firstColumn of its text.
    virtual void DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width);
    // A copy of the item's text; empty for none.
    virtual std::string ItemText(int item);
    // The columns the item takes as drawn: by default its text with tabs to 8-column stops, as far
    // as a drawn row goes.
    virtual int ItemColumns(int item);
    virtual void RescanItems();
    // Subclasses set Count first.
    virtual void ItemsChanged();
    virtual void FreeItems();
    virtual int CanActivateItem(int item);
    virtual int ActivateItem(int item);

    int SetPosition(int row, int column);
    EListPort *CurrentPort();
    EListPort *PortOfView(EView *view);
    void SetTitle(const char *title);
    // Keeps the selection inside the items and in sight in the current view's pane.
    void FixPosition();

    // The list commands; 1 when done (or moved), 0 at the list's ends.
    int MoveDown();
    int MoveUp();
    int MoveLeft();
    int MoveRight();
    int MoveLineStart();
    int MoveLineEnd();
    int MovePageStart();
    int MovePageEnd();
    int MovePageUp();
    int MovePageDown();
    int MoveFileStart();
    int MoveFileEnd();
    int ScrollLeft();
    int ScrollRight();
    int Activate();
    // Used by the scroll bars: the top and the selection move together.
    int ShiftUp(int n);
    int ShiftDown(int n);
    int ShiftLeft(int n);
    int ShiftRight(int n);

    // The size of the current view's pane; 0 when the list is not shown in one.
    int PaneSize(int *width, int *height) const;
};

// The port through which one view shows a list: this view's copy of the list position and what it
// painted last. It borrows the list; the view owns the port.
class EListPort : public EViewPort {
  public:
    EList *List;
    int Row = 0;
    int TopRow = 0;
    int LeftCol = 0;
    int OldRow = -1; // the values at the last paint
    int OldTopRow = -1;
    int OldLeftCol = -1;
    int OldCount = -1;

    EListPort(EList *list, EView *view);
    ~EListPort() override; // saves its position into the list

    // Mouse events and the scroll-bar commands.
    void HandleEvent(GEvent &event) override;
    void RefreshChanged() override;
    void RepaintAll() override;
    void RefreshStatus() override;
    void PaintStatus() override;
    void LoadPosition() override;
    void SavePosition() override;
    virtual void HandleMouse(GEvent &event);

    // The item rows: all of them, or only the old and new selection unless the list needs a redraw.
    void PaintRows(int all);

  private:
    int IsCurrent() const;
    int ScrollCommand(const GEvent &event);
    void Painted();
};
