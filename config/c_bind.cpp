#include "config/c_bind.h"

#include <algorithm>
#include <cstdint>
#include <vector>

EEventMap *EventMaps = nullptr;

namespace {

// Frees a list one node at a time, so that a long list does not nest its destructors.
template <class T> void FreeList(std::unique_ptr<T> &head) {
    while (head)
        head = std::move(head->next);
}

// The top-level key map of the nearest ancestor that has one.
EKeyMap *InheritedKeyMap(const EEventMap *map) {
    for (EEventMap *p = map->Parent; p; p = p->Parent)
        if (p->KeyMap) return p->KeyMap.get();
    return nullptr;
}

} // namespace

EKey::EKey(std::string_view keyText) : fKey(ParseKey(keyText)) {}

EKey::~EKey() = default;

EKeyMap::~EKeyMap() {
    // The maps of prefix keys are taken out before their keys go, so that a chord of many keys
    // does not nest a destructor for each of them either.
    std::vector<std::unique_ptr<EKeyMap>> maps;
    auto take = [&maps](std::unique_ptr<EKey> &head) {
        for (EKey *k = head.get(); k; k = k->next.get())
            if (k->fKeyMap) maps.push_back(std::move(k->fKeyMap));
        FreeList(head);
    };
    take(fKeys);
    while (!maps.empty()) {
        std::unique_ptr<EKeyMap> map = std::move(maps.back());
        maps.pop_back();
        take(map->fKeys);
    }
}

void EKeyMap::AddKey(std::unique_ptr<EKey> key) {
    const bool indexed = fKeys && IndexedHead == fKeys.get();
    key->next = std::move(fKeys);
    fKeys = std::move(key);
    if (!indexed) return; // built on the next lookup
    // The newest key comes first among those of its character; while the configuration is read,
    // lookups of prefix keys and new bindings alternate, so the index is kept rather than rebuilt.
    const auto ch = std::uint16_t(FoldedKeyChar(fKeys->fKey.Key));
    auto at = FirstOfChar(ch);
    Index.insert(at, {ch, fKeys.get()});
    IndexedHead = fKeys.get();
}

std::vector<EKeyMap::IndexEntry>::iterator EKeyMap::FirstOfChar(std::uint16_t ch) const {
    return std::lower_bound(Index.begin(), Index.end(), ch,
                            [](const IndexEntry &e, std::uint16_t c) { return e.Char < c; });
}

void EKeyMap::BuildIndex() const {
    Index.clear();
    for (EKey *k = fKeys.get(); k; k = k->next.get())
        Index.push_back({std::uint16_t(FoldedKeyChar(k->fKey.Key)), k});
    std::stable_sort(Index.begin(), Index.end(),
                     [](const IndexEntry &a, const IndexEntry &b) { return a.Char < b.Char; });
    IndexedHead = fKeys.get();
}

EKey *EKeyMap::FindKey(TKeyCode code) const {
    if (!fKeys) return nullptr;
    if (IndexedHead != fKeys.get()) BuildIndex(); // a key was added since, or the list replaced
    const KeyProbe probe(code);
    const auto ch = std::uint16_t(probe.FoldedChar());
    auto at = FirstOfChar(ch);
    for (; at != Index.end() && at->Char == ch; ++at)
        if (probe.Matches(at->Key->fKey.Mask, at->Key->fKey.Key)) return at->Key;
    return nullptr;
}

EAbbrev::~EAbbrev() = default;

EEventMap::EEventMap(std::string_view name, EEventMap *parent) : next(EventMaps), Parent(parent), Name(name) {
    EventMaps = this;
}

EEventMap::~EEventMap() {
    for (EEventMap **p = &EventMaps; *p; p = &(*p)->next) {
        if (*p == this) {
            *p = next;
            break;
        }
    }
    for (auto &bucket : AbbrevTable)
        FreeList(bucket);
}

void EEventMap::SetMenu(int which, std::string_view name) {
    if (which == 0 || which == 1) Menu[which] = std::string(name);
}

const char *EEventMap::GetMenu(int which) const {
    if (which != 0 && which != 1) return nullptr;
    for (const EEventMap *m = this; m; m = m->Parent)
        if (m->Menu[which]) return m->Menu[which]->c_str();
    return nullptr;
}

int EEventMap::AddAbbrev(std::unique_ptr<EAbbrev> abbrev) {
    std::unique_ptr<EAbbrev> &bucket = AbbrevTable[HashString(abbrev->Match, kAbbrevBuckets)];
    abbrev->next = std::move(bucket);
    bucket = std::move(abbrev);
    return 1;
}

EEventMap *LookupEventMap(std::string_view name) {
    for (EEventMap *m = EventMaps; m; m = m->next)
        if (m->Name == name) return m;
    return nullptr;
}

EKey *SetKey(EEventMap *map, std::string_view keys) {
    std::unique_ptr<EKeyMap> *slot = &map->KeyMap;
    EKeyMap *parentMap = InheritedKeyMap(map);

    for (;;) {
        // Split off one key text. A "_" right after the key is part of it when a second "_"
        // follows or when it ends the text, so Ctrl+"_" can be written in a chord and alone.
        std::string_view keyText = keys;
        bool final = true;
        size_t sep = keys.find('_');
        if (sep != std::string_view::npos && sep + 1 < keys.size()) {
            size_t end = keys[sep + 1] == '_' ? sep + 1 : sep;
            keyText = keys.substr(0, end);
            keys.remove_prefix(end + 1);
            final = false;
        }

        if (final) {
            if (!*slot) *slot = std::make_unique<EKeyMap>(parentMap);
            auto key = std::make_unique<EKey>(keyText);
            EKey *result = key.get();
            (*slot)->AddKey(std::move(key));
            return result;
        }

        KeySpec keySpec = ParseKey(keyText);
        EKey *prefix = nullptr;
        if (*slot)
            prefix = (*slot)->FindKey(keySpec.Key);
        else
            *slot = std::make_unique<EKeyMap>(parentMap);
        if (!prefix) {
            auto key = std::make_unique<EKey>(keyText);
            prefix = key.get();
            (*slot)->AddKey(std::move(key));
        }
        slot = &prefix->fKeyMap;

        // The same prefix in the parent maps gives the parent of the next level.
        EKey *inherited = nullptr;
        for (EKeyMap *pm = parentMap; pm && !inherited; pm = pm->fParent)
            inherited = pm->FindKey(keySpec.Key);
        parentMap = inherited ? inherited->fKeyMap.get() : nullptr;
    }
}

EAbbrev *FindAbbrev(EEventMap *map, std::string_view word) {
    unsigned bucket = HashString(word, kAbbrevBuckets);
    for (EEventMap *m = map; m; m = m->Parent)
        for (EAbbrev *a = m->AbbrevTable[bucket].get(); a; a = a->next.get())
            if (a->Match == word) return a;
    return nullptr;
}

unsigned HashString(std::string_view text, unsigned n) {
    uint32_t h = 1;
    for (char ch : text) {
        uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(ch)));
        h = h + (h ^ (h << 3) ^ c ^ (h >> 3));
    }
    return h % n;
}
