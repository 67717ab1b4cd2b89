#pragma once

#include <string>
#include <string_view>

#include "config/c_settings.h"
#include "editor/e_regex.h"

class EEventMap;
class EColorize;
struct EAbbrev;

// A mode: the named settings, character sets, event map and colorizer that adapt the editor to a
// kind of file. Modes are made while the configuration is read and live for the whole run. A mode
// owns its name, its match texts and their compiled patterns; the event map, colorizer, parent and
// the text settings (kept for the whole run, shared with child modes) are borrowed.
class EMode {
  public:
    EMode *next = nullptr; // the following mode of Modes
    std::string Name;
    std::string MatchName; // file-name expression; empty for none
    std::string MatchLine; // first-line expression; empty for none
    RegexPtr MatchNameRx;  // compiled MatchName, or none
    RegexPtr MatchLineRx;  // compiled MatchLine, or none
    EBufferSettings Flags;
    EEventMap *fEventMap = nullptr;
    EMode *fParent = nullptr;
    EColorize *fColorize = nullptr;

    // Without a parent the mode starts with the defaults; with one it copies the parent's settings,
    // colorizer and match expressions (compiled again). The caller puts the mode at the head of Modes.
    EMode(EMode *parent, EEventMap *eventMap, const char *name);
    EMode(const EMode &) = delete;
    EMode &operator=(const EMode &) = delete;

    // The event map of the mode or of its nearest ancestor that has one.
    EEventMap *GetEventMap() const;
};

// Every mode, newest first.
extern EMode *Modes;

// The first mode of Modes with exactly that name, or null.
EMode *LookupMode(const char *name);

// The configuration's setters. Both give 0, or -1 for an id that is no setting of a mode (numbers
// 0 to 45; texts 7, 8, 42, 256 to 263, 356, 357) and for a match expression that does not compile;
// a refused setting leaves the mode as it was.
int SetModeNumber(EMode *mode, int id, int value);
int SetModeString(EMode *mode, int id, const char *text);

// The abbreviation of exactly this word in the mode's own event map (not one inherited from a
// parent mode) or that map's parents, or none.
EAbbrev *FindAbbrev(EMode *mode, std::string_view word);
