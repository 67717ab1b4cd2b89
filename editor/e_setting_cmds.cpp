// The buffer's switch to another mode, or to another mode's settings.
#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

EMode *FindModeOrSay(EBuffer &b, const char *name) {
    EMode *mode = LookupMode(name);
    if (!mode) b.Msg(3, "Mode '%s' not found.", name);
    return mode;
}

// The whole settings block of from, with the highlighter of the buffer's own mode; every stored
// highlight state and every row on screen may be wrong afterwards.
void TakeSettings(EBuffer &b, const EMode *from) {
    b.Settings = from->Flags;
    b.UndoSettingChanged();
    b.Highlighter = HighlighterOf(b.Mode);
    b.MarkHilitDirty(0);
    b.RedrawAll();
}

} // namespace

int EBuffer::ChangeMode(const char *name) {
    EMode *mode = FindModeOrSay(*this, name);
    if (!mode) return 0;
    Mode = mode;
    TakeSettings(*this, mode);
    return 1;
}

int EBuffer::ChangeFlags(const char *name) {
    EMode *mode = FindModeOrSay(*this, name);
    if (!mode) return 0;
    TakeSettings(*this, mode);
    return 1;
}
