// The key-binding list: every key of an event map and its parents with the macro it runs.
#include "views/o_modemap.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_keys.h"
#include "config/c_macro.h"
#include "views/egui.h"

EventMapView *TheEventMapView = nullptr;

namespace {

constexpr std::size_t kPrefixMax = 31;   // characters of a chord's leading keys
constexpr std::size_t kKeyPathMax = 127; // characters of a whole chord
constexpr std::size_t kLineRoom = 2047;  // characters a line holds
constexpr std::size_t kLineLong = 1950;  // past this the remaining items are left out

void PutText(char *buf, int max, const char *text) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", text);
}

std::string KeyPath(const std::string &prefix, const EKey &key) {
    return prefix.empty() ? GetKeyName(key.fKey) : prefix + "_" + GetKeyName(key.fKey);
}

// The text one macro item adds to a line.
std::string MacroItemText(const MacroItem &item) {
    switch (item.type) {
    case MacroItemType::Command:
        if (item.repeat >= 2) return std::to_string(item.repeat) + ":" + CommandName(item.value) + " ";
        return std::string(CommandName(item.value)) + " ";
    case MacroItemType::Number: return std::to_string(item.value) + " ";
    case MacroItemType::String: return "'" + item.text + "' ";
    default: return {};
    }
}

} // namespace

EventMapView::EventMapView(int createFlags, EModel **root, EEventMap *map)
    : EList(createFlags, root, "Event Map") {
    ViewMap(map);
    TheEventMapView = this;
}

EventMapView::~EventMapView() {
    FreeLines();
    if (TheEventMapView == this) TheEventMapView = nullptr;
}

int EventMapView::ContextId() {
    return 11;
}

EEventMap *EventMapView::KeyMap() {
    return LookupEventMap("EVENTMAPVIEW");
}

void EventMapView::NameText(char *buf, int max) {
    PutText(buf, max, "EventMapView");
}

void EventMapView::InfoText(char *buf, int max) {
    if (buf && max > 0)
        std::snprintf(buf, std::size_t(max), "%2d %04d/%03d EventMapView (%s)", ModelNo, Row + 1, Count,
                      EMap ? EMap->Name.c_str() : "");
}

void EventMapView::TitleText(char *title, int max, char *shortTitle, int smax) {
    if (title && max > 0)
        std::snprintf(title, std::size_t(max), "EventMapView: %s", EMap ? EMap->Name.c_str() : "");
    PutText(shortTitle, smax, "EventMapView");
}

void EventMapView::DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) {
    if (item < 0 || item >= BCount) return;
    const std::string &line = BList[std::size_t(item)];
    if (firstColumn < 0 || firstColumn >= int(line.size())) return;
    PutTextCells(cells, 0, width, line.data() + firstColumn, attr, int(line.size()) - firstColumn);
}

std::string EventMapView::ItemText(int item) {
    return item >= 0 && item < BCount ? BList[std::size_t(item)] : std::string();
}

int EventMapView::ItemColumns(int item) {
    return int(ItemText(item).size()); // drawn as it stands
}

void EventMapView::ItemsChanged() {
    Count = BCount;
    EList::ItemsChanged();
}

int EventMapView::CanActivateItem(int) {
    return 0;
}

void EventMapView::ViewMap(EEventMap *map) {
    FreeLines();
    EMap = map;
    DumpEventMap(map);
    NeedsRedraw = 1;
    ItemsChanged();
    // The title names the map: the views and frames that show the list follow it.
    RefreshTitle();
    ForgetTitleModel(this);
}

void EventMapView::AddLine(const std::string &text) {
    BList.push_back(text);
    BCount = int(BList.size());
}

void EventMapView::FreeLines() {
    BList.clear();
    BCount = 0;
}

void EventMapView::DumpEventMap(EEventMap *map) {
    for (EEventMap *m = map; m; m = m->Parent) {
        AddLine(m->Parent ? m->Name + ": " + m->Parent->Name : m->Name);
        if (m->KeyMap) DumpKeyMap("", m->KeyMap.get());
        if (m->Parent) AddLine("");
    }
}

void EventMapView::DumpKeyMap(const std::string &prefix, EKeyMap *keyMap) {
    // The keys still to list at each prefix level, the innermost last: a chord of many keys
    // nests no call for each of them.
    struct Level {
        std::string Prefix;
        EKey *Key;
    };
    std::vector<Level> levels{{prefix, keyMap->fKeys.get()}};
    while (!levels.empty()) {
        EKey *key = levels.back().Key;
        if (!key) {
            levels.pop_back();
            continue;
        }
        levels.back().Key = key->next.get();
        if (key->fKeyMap) {
            std::string inner = KeyPath(levels.back().Prefix, *key).substr(0, kPrefixMax);
            levels.push_back({std::move(inner), key->fKeyMap->fKeys.get()});
        } else {
            DumpKey(levels.back().Prefix, key);
        }
    }
}

void EventMapView::DumpKey(const std::string &prefix, EKey *key) {
    char head[kKeyPathMax + 32];
    std::snprintf(head, sizeof head, "%13s   ", KeyPath(prefix, *key).substr(0, kKeyPathMax).c_str());
    std::string line = head;
    if (IsMacroIndex(key->Cmd)) {
        for (const MacroItem &item : Macros[std::size_t(key->Cmd)].Items) {
            std::string text = MacroItemText(item);
            // One long string must not run the line past what it holds.
            if (line.size() + text.size() > kLineRoom - 3) {
                line += text.substr(0, kLineRoom - 3 - line.size());
                line += "...";
                break;
            }
            line += text;
            if (line.size() > kLineLong) {
                line += "...";
                break;
            }
        }
    }
    AddLine(line);
}
