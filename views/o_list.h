#pragma once

#include <string>

#include "editor/e_cell.h"
#include "editor/e_model.h"

// The base of the list models: a titled list of Count items with a selected Row. Only the least
// that the views need is here; items, drawing and the list port come with the list models.
class EList : public EModel {
  public:
    std::string Title;
    int Row = 0;
    int LeftCol = 0;
    int TopRow = 0;
    int Count = 0;
    int NeedsUpdate = 1;
    int NeedsRedraw = 1;

    EList(int createFlags, EModel **root, const char *title);
    ~EList() override;

    EViewPort *MakePort(EView *view) override;
    int ContextId() override;
    EEventMap *KeyMap() override;
    void NameText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;

    // Subclasses set Count first.
    virtual void ItemsChanged();
    virtual void RescanItems();
    virtual void FreeItems();
    // One item into a row of width cells, from column firstColumn of its text; the base draws
    // nothing.
    virtual void DrawItem(PCell cells, int item, int firstColumn, TAttr color, int width);
    // A copy of the item's text; empty in the base.
    virtual std::string ItemText(int item);
    // 1 in the base.
    virtual int CanActivateItem(int item);
    // 1 when the item was activated; 0 in the base.
    virtual int ActivateItem(int item);

    int SetPosition(int row, int column);
};
