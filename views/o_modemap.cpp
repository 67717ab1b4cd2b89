#include "views/o_modemap.h"

EventMapView *TheEventMapView = nullptr;

EventMapView::EventMapView(int createFlags, EModel **root, EEventMap *map)
    : EList(createFlags, root, "Keys") {
    ViewMap(map);
}

EventMapView::~EventMapView() {
    if (TheEventMapView == this) TheEventMapView = nullptr;
}

int EventMapView::ContextId() {
    return 11;
}

void EventMapView::ViewMap(EEventMap *map) {
    EMap = map;
    ItemsChanged();
}
