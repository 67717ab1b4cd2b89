#pragma once

#include <string>
#include <vector>

#include "views/o_list.h"

class EEventMap;
class EKeyMap;
struct EKey;

// The key bindings of an event map and its parents as text lines: a header per map, then one line
// per bound key with the items of its macro. It owns the lines, built once per map; the map is
// borrowed (event maps live for the whole run).
class EventMapView : public EList {
  public:
    std::vector<std::string> BList;
    int BCount = 0;
    EEventMap *EMap = nullptr;

    // Becomes TheEventMapView.
    EventMapView(int createFlags, EModel **root, EEventMap *map);
    ~EventMapView() override;

    int ContextId() override;
    EEventMap *KeyMap() override;
    void NameText(char *buf, int max) override;
    void InfoText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
    void DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) override;
    std::string ItemText(int item) override;
    int ItemColumns(int item) override;
    void ItemsChanged() override;
    // The lines are for reading only.
    int CanActivateItem(int item) override;

    // Shows the bindings of map from now on.
    void ViewMap(EEventMap *map);
    void AddLine(const std::string &text);
    void FreeLines();

  private:
    void DumpEventMap(EEventMap *map);
    void DumpKeyMap(const std::string &prefix, EKeyMap *keyMap);
    void DumpKey(const std::string &prefix, EKey *key);
};

// The one key-binding list; none until ViewModeMap first makes it, none again once it is closed.
extern EventMapView *TheEventMapView;
