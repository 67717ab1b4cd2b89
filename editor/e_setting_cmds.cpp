// The buffer's own settings: the toggles, the margins at the cursor, and the switch to another
// mode or to another mode's settings. Nothing here writes back to a mode.
#include <climits>

#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

EMode *FindModeOrSay(EBuffer &b, const char *name) {
    EMode *mode = LookupMode(name);
    if (!mode) b.Msg(3, "Mode '%s' not found.", name);
    return mode;
}

// What the loading of the file put into the settings: the line ends it found.
constexpr int kDetectedLineEnds[] = {bf::LineSeparator, bf::StripTrailingChar, bf::WriteLF, bf::WriteCR,
                                     bf::FixedLineLength};

// The whole settings block of from, with the highlighter of the buffer's own mode; every stored
// highlight state and every row on screen may be wrong afterwards. Two things of the old block
// describe the file rather than the mode and stay: a read-only buffer (a write-protected or
// partly read file) stays read-only until ToggleReadOnly says otherwise, and when both blocks
// detect line ends the ones found in the file stay, so that saving keeps the file's line ends.
void TakeSettings(EBuffer &b, const EMode *from) {
    const EBufferSettings old = b.Settings;
    b.Settings = from->Flags;
    if (old.Num[bf::ReadOnly]) b.Settings.Num[bf::ReadOnly] = 1;
    if (b.Loaded && old.Num[bf::DetectLineEnds] && b.Settings.Num[bf::DetectLineEnds])
        for (int id : kDetectedLineEnds)
            b.Settings.Num[id] = old.Num[id];
    b.Settings.SetNumber(bf::TabSize, b.Settings.Num[bf::TabSize]);
    b.UndoSettingChanged();
    b.Highlighter = HighlighterOf(b.Mode);
    // Every stored state may be another highlighter's: the catch-up must not skip any as known.
    b.MarkHilitDirty(0);
    b.LastHilitRow = -1;
    b.RedrawAll();
}

int Flip(EBuffer &b, int id) {
    b.Settings.Num[id] = b.Settings.Num[id] == 0 ? 1 : 0;
    return 1;
}

// The settings that change how the text is laid out or drawn.
int FlipAndRedraw(EBuffer &b, int id) {
    Flip(b, id);
    b.RedrawAll();
    return 1;
}

// Stores the cursor's column as the margin id; the column as the user counts it, from 1.
int SetMarginAtCursor(EBuffer &b, int id) {
    const int col = b.Cursor.Col;
    b.Settings.SetNumber(id, col);
    return col < INT_MAX ? col + 1 : col;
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

int EBuffer::ToggleAutoIndent() {
    return Flip(*this, bf::AutoIndent);
}

int EBuffer::ToggleInsert() {
    return Flip(*this, bf::Insert);
}

int EBuffer::ToggleExpandTabs() {
    return FlipAndRedraw(*this, bf::ExpandTabs);
}

int EBuffer::ToggleShowTabs() {
    return FlipAndRedraw(*this, bf::ShowTabs);
}

int EBuffer::ToggleUndo() {
    // Switched on, the old groups would not fit the changes made while it was off; switched off,
    // UndoSettingChanged drops them.
    if (Settings.Num[bf::Undo] == 0) FreeUndo();
    Flip(*this, bf::Undo);
    UndoSettingChanged();
    return 1;
}

int EBuffer::ToggleReadOnly() {
    return Flip(*this, bf::ReadOnly);
}

int EBuffer::ToggleKeepBackups() {
    return Flip(*this, bf::KeepBackups);
}

int EBuffer::ToggleMatchCase() {
    // Highlighted words are matched as MatchCase says: other words of the text may now show as one.
    Flip(*this, bf::MatchCase);
    if (HilitWordCount() > 0) HilitWordsChanged();
    return 1;
}

int EBuffer::ToggleBackSpKillTab() {
    return Flip(*this, bf::BackSpKillTab);
}

int EBuffer::ToggleDeleteKillTab() {
    return Flip(*this, bf::DeleteKillTab);
}

int EBuffer::ToggleSpaceTabs() {
    return Flip(*this, bf::SpaceTabs);
}

int EBuffer::ToggleIndentWithTabs() {
    return Flip(*this, bf::IndentWithTabs);
}

int EBuffer::ToggleBackSpUnindents() {
    return Flip(*this, bf::BackSpUnindents);
}

int EBuffer::ToggleWordWrap() {
    // Any configured value comes into the cycle; computed wide, so that no value overflows.
    const long long next = (static_cast<long long>(Settings.Num[bf::WordWrap]) + 1) % 3;
    Settings.Num[bf::WordWrap] = int(next < 0 ? next + 3 : next);
    return 1;
}

int EBuffer::ToggleTrim() {
    return Flip(*this, bf::Trim);
}

int EBuffer::ToggleShowMarkers() {
    return FlipAndRedraw(*this, bf::ShowMarkers);
}

int EBuffer::SetLeftMargin() {
    Msg(1, "LeftMargin set to %d.", SetMarginAtCursor(*this, bf::LeftMargin));
    return 1;
}

int EBuffer::SetRightMargin() {
    Msg(1, "RightMargin set to %d.", SetMarginAtCursor(*this, bf::RightMargin));
    return 1;
}
