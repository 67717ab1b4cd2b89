#include "views/o_list.h"

#include <cstdio>

#include "config/c_bind.h"
#include "views/e_view.h"

EList::EList(int createFlags, EModel **root, const char *title)
    : EModel(createFlags, root), Title(title ? title : "") {}

EList::~EList() = default;

// Until the list port exists a list shows through a port that draws nothing.
EViewPort *EList::MakePort(EView *view) {
    view->Port = new EViewPort(view);
    AddView(view);
    return view->Port;
}

int EList::ContextId() {
    return 7;
}

EEventMap *EList::KeyMap() {
    return LookupEventMap("LIST");
}

void EList::NameText(char *buf, int max) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", Title.c_str());
}

void EList::TitleText(char *title, int max, char *shortTitle, int smax) {
    NameText(title, max);
    NameText(shortTitle, smax);
}

void EList::ItemsChanged() {
    NeedsUpdate = 1;
}

void EList::RescanItems() {}
void EList::FreeItems() {}
void EList::DrawItem(PCell, int, int, TAttr, int) {}

std::string EList::ItemText(int) {
    return {};
}

int EList::CanActivateItem(int) {
    return 1;
}

int EList::ActivateItem(int) {
    return 0;
}

int EList::SetPosition(int row, int column) {
    Row = row;
    LeftCol = column;
    NeedsUpdate = 1;
    return 1;
}
