#include "config/c_mode.h"

EMode *Modes = nullptr;

EMode::EMode(EMode *parent, EEventMap *eventMap, const char *name)
    : Name(name), Flags(DefaultModeFlags()), fEventMap(eventMap), fParent(parent) {
    if (parent) {
        Flags = parent->Flags;
        fColorize = parent->fColorize;
        MatchName = parent->MatchName;
        MatchLine = parent->MatchLine;
    }
}

EMode *LookupMode(const char *name) {
    for (EMode *m = Modes; m; m = m->next)
        if (m->Name == name) return m;
    return nullptr;
}
