#pragma once

#include <string>

#include "config/c_settings.h"

class EEventMap;
class EColorize;

// A mode: the named settings, character sets, event map and colorizer that adapt the editor to a
// kind of file. Modes are made while the configuration is read and live for the whole run; the
// event map, colorizer and parent are borrowed.
class EMode {
  public:
    EMode *next = nullptr; // the following mode of Modes
    std::string Name;
    std::string MatchName; // file-name expression; empty for none
    std::string MatchLine; // first-line expression; empty for none
    EBufferSettings Flags;
    EEventMap *fEventMap = nullptr;
    EMode *fParent = nullptr;
    EColorize *fColorize = nullptr;

    // Without a parent the mode starts with the defaults; with one it copies the parent's settings,
    // colorizer and match expressions. The caller puts the mode at the head of Modes.
    EMode(EMode *parent, EEventMap *eventMap, const char *name);
};

// Every mode, newest first.
extern EMode *Modes;

// The first mode of Modes with exactly that name, or null.
EMode *LookupMode(const char *name);
