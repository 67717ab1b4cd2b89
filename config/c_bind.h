#pragma once

#include "config/c_keys.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EKeyMap;

// One binding of a key map. Owns the key map of the keys that may follow it (a prefix key has
// one) and the rest of its map's list.
struct EKey {
    KeySpec fKey;
    int Cmd = -1; // index of the macro the key runs; -1 for none
    std::unique_ptr<EKeyMap> fKeyMap;
    std::unique_ptr<EKey> next;

    explicit EKey(std::string_view keyText);
    ~EKey();
};

// The keys of one prefix level, newest first. Owns its keys; fParent, the same level of the
// parent event map, is borrowed. The index only points into the list.
class EKeyMap {
  public:
    EKeyMap *fParent = nullptr;
    std::unique_ptr<EKey> fKeys;

    explicit EKeyMap(EKeyMap *parent) : fParent(parent) {}
    ~EKeyMap();
    EKeyMap(const EKeyMap &) = delete;
    EKeyMap &operator=(const EKeyMap &) = delete;

    void AddKey(std::unique_ptr<EKey> key);
    // The first key of this level (not its parents) that the key code matches, or none.
    EKey *FindKey(TKeyCode code) const;

  private:
    // A binding matches only codes of one character, letter case aside, so a key is looked up
    // among the bindings of its character alone: the list's keys ordered by that character, in
    // list order within it. Built on the first lookup after the list changed.
    struct IndexEntry {
        std::uint16_t Char;
        EKey *Key;
    };
    void BuildIndex() const;
    std::vector<IndexEntry>::iterator FirstOfChar(std::uint16_t ch) const;
    mutable std::vector<IndexEntry> Index;
    mutable const EKey *IndexedHead = nullptr; // the list's head when the index was built
};

// An abbreviation: a word that expands to a text or runs a macro. Owns the rest of its bucket.
struct EAbbrev {
    std::unique_ptr<EAbbrev> next;
    int Cmd = -1; // macro index; -1 when Replace is used
    std::string Match;
    std::optional<std::string> Replace;

    EAbbrev(std::string_view match, std::string_view replace) : Match(match), Replace(std::string(replace)) {}
    EAbbrev(std::string_view match, int cmd) : Cmd(cmd), Match(match) {}
    ~EAbbrev();
};

constexpr int kAbbrevBuckets = 16;

// The named key bindings, menu names and abbreviations of a mode or a list. Owns its key maps,
// names and abbreviations; the parent map is borrowed. Every map is on the global list EventMaps
// from its construction until its destruction.
class EEventMap {
  public:
    EEventMap *next = nullptr;
    EEventMap *Parent;
    std::string Name;
    std::unique_ptr<EKeyMap> KeyMap;    // none until the first binding
    std::optional<std::string> Menu[2]; // 0 the main menu, 1 the local menu
    std::unique_ptr<EAbbrev> AbbrevTable[kAbbrevBuckets];

    EEventMap(std::string_view name, EEventMap *parent);
    ~EEventMap();
    EEventMap(const EEventMap &) = delete;
    EEventMap &operator=(const EEventMap &) = delete;

    void SetMenu(int which, std::string_view name);
    // The menu name of this map or of its nearest parent that names one; none when no map does.
    const char *GetMenu(int which) const;
    int AddAbbrev(std::unique_ptr<EAbbrev> abbrev);
};

// Every event map, newest first.
extern EEventMap *EventMaps;

EEventMap *LookupEventMap(std::string_view name);

// Binds a key or a chord of keys joined by "_" ("C+O_C+A"; "C+__X" is Ctrl+"_" then X) and gives
// the new final key, whose Cmd the caller sets. A later binding of the same keys wins.
EKey *SetKey(EEventMap *map, std::string_view keys);

// The abbreviation of exactly this word in the map or the nearest of its parents, or none.
EAbbrev *FindAbbrev(EEventMap *map, std::string_view word);

// Bucket of a text among n, taking its characters as signed bytes.
unsigned HashString(std::string_view text, unsigned n);
