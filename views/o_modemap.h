#pragma once

#include "views/o_list.h"

class EEventMap;

// The key bindings of an event map and its parents. The least of it: the map it shows, which it
// borrows.
class EventMapView : public EList {
  public:
    EEventMap *EMap = nullptr;

    EventMapView(int createFlags, EModel **root, EEventMap *map);
    ~EventMapView() override;

    int ContextId() override;
    // Shows the bindings of map from now on.
    void ViewMap(EEventMap *map);
};

// The one key-binding list; none until ViewModeMap first makes it, none again once it is closed.
extern EventMapView *TheEventMapView;
