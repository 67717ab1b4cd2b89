/*
 * Edits one line of text on the status row for a modal prompt. HandleEvent inserts pasted text
 * through Insert and sends each key to HandleKey, which edits Line around the caret Pos and the
 * selection SelStart..SelEnd. TabCount holds the completion cycle; hand edits set it back to 0, so
 * the next Tab starts over from the line. CurItem and CurStr hold history browsing. DrawStatus
 * lays out the prompt and the field and moves LPos so the caret stays visible.
 */
#include "views/i_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "config/c_color.h"
#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_line.h"
#include "views/c_history.h"
#include "views/g_event.h"
#include "views/s_files.h"

namespace {

constexpr const char *kCheckUnit = "i_input";

// Letters and digits as the word motions see them; ASCII only, never the locale.
bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

ExInput::ExInput(const char *prompt, const char *text, int ABufLen, InputCompleter completer, int select,
                 int histId)
    : Prompt(prompt ? prompt : ""), Completer(completer), HistId(histId) {
    E_CHECK(ABufLen > 0);
    // ABufLen counts a terminator, as for a C buffer: 256 allows 255 characters. strnlen reads at
    // most MaxLen characters of text, so a longer text is cut.
    MaxLen = ABufLen - 1;
    if (text) Line.assign(text, strnlen(text, std::size_t(MaxLen)));
    Pos = Length();
    // The whole initial text is selected, so the first typed character replaces it and BackSp or
    // Del removes it.
    if (select) {
        SelStart = 0;
        SelEnd = Length();
    }
}

ExView *ExInput::GetViewTarget() {
    return Next;
}

// The view area belongs to the next view; the prompt draws only the status row.
void ExInput::RefreshView() {
    if (Next) Next->RefreshView();
}

void ExInput::DrawView() {
    if (Next) Next->DrawView();
}

void ExInput::RefreshStatus() {
    DrawStatus();
}

void ExInput::DeleteSelection() {
    Line.erase(std::size_t(SelStart), std::size_t(SelEnd - SelStart));
    Pos = SelStart;
    ClearSelection();
}

// Every key press is consumed, including those HandleKey ignores, so none reaches the view below.
// Other events pass on untouched.
void ExInput::HandleEvent(GEvent &event) {
    if (event.What == EventCommand && event.Command == EventCmdPaste) {
        Insert(PastedLine(event));
        event.What = EventNone;
        return;
    }
    if (event.What != EventKeyDown) return;
    HandleKey(event);
    event.What = EventNone;
}

void ExInput::HandleKey(GEvent &event) {
    // Pos is public and may be out of range; clamping it first keeps the Line[Pos] reads below in
    // bounds.
    Pos = std::clamp(Pos, 0, Length());
    switch (event.Code & KeyCompareMask) {
    case KeyLeft:
        if (Pos > 0) Pos--;
        ClearSelection();
        TabCount = 0;
        return;
    case KeyRight:
        if (Pos < Length()) Pos++;
        ClearSelection();
        TabCount = 0;
        return;
    case KeyHome:
        Pos = 0;
        ClearSelection();
        TabCount = 0;
        return;
    case KeyEnd:
        Pos = Length();
        ClearSelection();
        TabCount = 0;
        return;
    case KeyModCtrl | KeyLeft:
        if (Pos > 0) {
            Pos--;
            // Stops at the start of a word, which is a word character after a non-word one, or at
            // offset 0. In "ab  cd" with Pos 6 it stops at 4.
            while (Pos > 0 && !(IsWordChar(Line[Pos]) && !IsWordChar(Line[Pos - 1])))
                Pos--;
        }
        ClearSelection();
        TabCount = 0;
        return;
    case KeyModCtrl | KeyRight:
        if (Pos < Length()) {
            Pos++;
            // The same rule forward: in "ab cd" from 0 it stops at 3, the start of "cd", or else
            // at the end.
            while (Pos < Length() && !(IsWordChar(Line[Pos]) && !IsWordChar(Line[Pos - 1])))
                Pos++;
        }
        ClearSelection();
        TabCount = 0;
        return;
    case KeyBackSp:
    case KeyModShift | KeyBackSp:
        if (HasSelection()) {
            DeleteSelection();
        } else if (Pos > 0) {
            Line.erase(std::size_t(--Pos), 1);
            TabCount = 0;
        }
        return;
    case KeyDel:
        if (HasSelection()) {
            DeleteSelection();
        } else if (Pos < Length()) {
            Line.erase(std::size_t(Pos), 1);
            TabCount = 0;
        }
        return;
    case KeyModCtrl | KeyBackSp:
        // Removes the character before the caret, then the word characters before that: "foo bar"
        // becomes "foo ", and "foo " becomes empty.
        if (Pos > 0) {
            Line.erase(std::size_t(--Pos), 1);
            while (Pos > 0 && IsWordChar(Line[Pos - 1]))
                Line.erase(std::size_t(--Pos), 1);
        }
        ClearSelection();
        TabCount = 0;
        return;
    case KeyModCtrl | KeyModShift | KeyBackSp:
        Line.clear();
        Pos = 0;
        ClearSelection();
        TabCount = 0;
        return;
    case KeyModCtrl | KeyDel:
        if (HasSelection()) {
            DeleteSelection();
        } else {
            Line.erase(std::size_t(Pos));
            TabCount = 0;
        }
        return;
    case KeyModShift | KeyIns: Paste(); return;
    case KeyUp: BrowseHistory(true); return;
    case KeyDown: BrowseHistory(false); return;
    case KeyTab: Complete(false); return;
    case KeyModShift | KeyTab: Complete(true); return;
    case KeyModCtrl | 'Q':
        // The next key read by the window's prompt goes to TypeChar instead of to its binding
        // above.
        event.Code = Win ? Win->PromptKey(nullptr) : 0;
        TypeChar(event);
        return;
    case KeyEnter:
        // The answer joins the history of HistId before the modal ends.
        AddToInputHistory(HistId, Line.c_str());
        EndModal(1);
        return;
    case KeyEsc: EndModal(0); return;
    default: TypeChar(event); return;
    }
}

void ExInput::TypeChar(GEvent &event) {
    char c;
    // A NUL would end the answer early wherever it is read as a C string.
    if (!KeyToChar(event, &c) || c == 0 || Length() >= MaxLen) return;
    if (HasSelection()) DeleteSelection();
    Line.insert(std::size_t(Pos), 1, c);
    Pos++;
    TabCount = 0;
}

void ExInput::BrowseHistory(bool older) {
    ClearSelection();
    if (older) {
        if (CurItem == 0) CurStr = Line;
        CurItem++;
    } else {
        if (CurItem == 0) return;
        CurItem--;
    }
    // Going older past the oldest entry stays on it: with two entries, three Ups leave CurItem at
    // 2. At 0, or when an entry cannot be read, the line saved in CurStr comes back.
    CurItem = std::clamp(CurItem, 0, CountInputHistory(HistId));
    // Room for a whole entry of MaxLen characters and its terminator.
    std::vector<char> entry(std::size_t(MaxLen) + 1);
    if (CurItem == 0 || !GetInputHistory(HistId, entry.data(), MaxLen + 1, CurItem))
        Line = CurStr;
    else
        Line = entry.data();
    Pos = Length();
}

void ExInput::Complete(bool backward) {
    if (!Completer) {
        ClearSelection();
        return;
    }
    // Tab adds one to TabCount and Shift+Tab takes one away, never below 1. From 0 both give 1;
    // Shift+Tab gets there through -1. Shift+Tab at 1 stays at 1 and keeps MatchStr.
    bool fresh = TabCount <= 0;
    if (backward) TabCount -= 2;
    TabCount++;
    if (TabCount < 1) TabCount = 1;
    // A cycle starts from what the user typed, also when Shift+Tab opens it.
    if (TabCount == 1 && (!backward || fresh)) MatchStr = Line;
    std::string match;
    int n = Completer(MatchStr.c_str(), match, TabCount);
    // n is compared as a count of matches. Within it, the TabCount-th match replaces the line.
    // Past it, TabCount drops to n: with 3 matches a fourth Tab shows nothing and the next Tab
    // tries the fourth again. With no matches it drops to 0, so the next Tab starts a new cycle.
    if (n >= TabCount && n >= 1) {
        // A match that does not fit the line is skipped over, like a paste that does not fit.
        if (int(match.size()) <= MaxLen) {
            Line = match;
            Pos = Length();
        }
    } else {
        TabCount = n;
    }
    ClearSelection();
}

void ExInput::Paste() {
    // With the system clipboard on, its text is moved into the scrap first; only the scrap's first
    // line is inserted.
    if (SysClipboard) ClipboardToScrap();
    if (!SS || SS->RCount < 1) return;
    const ETextLine *first = SS->RealLine(0);
    Insert(std::string_view(first->Chars.get(), std::size_t(first->Count)));
}

void ExInput::Insert(std::string_view text) {
    if (HasSelection()) DeleteSelection();
    // The pasted text must leave the line shorter than MaxLen; a typed character may fill it.
    if (text.size() + std::size_t(Length()) >= std::size_t(MaxLen)) return;
    Line.insert(std::size_t(Pos), text);
    Pos += int(text.size());
    TabCount = 0;
}

void ExInput::DrawStatus() {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    // A prompt too long for the pane is cut so that the field keeps some columns.
    int minField = std::min(8, w / 2);
    // With w 80 and a 10-character prompt the field starts at 12 and is 68 wide. With w 10 and a
    // 20-character prompt the prompt is cut to 3 and the field gets 5.
    int promptLen = std::min(int(Prompt.size()), std::max(0, w - 2 - minField));
    int fieldStart = promptLen + 2;
    int fieldWidth = std::max(0, w - fieldStart);

    Pos = std::clamp(Pos, 0, Length());
    // A caret past the right edge lands in the last field column: width 68 and Pos 100 give LPos
    // 33.
    if (fieldWidth > 0 && Pos >= LPos + fieldWidth) LPos = Pos - fieldWidth + 1;
    if (Pos < LPos || fieldWidth == 0) LPos = Pos;

    std::vector<TCell> row(std::size_t(w), TCell{U' ', ColorOf(UiColor::EntryField)});
    TCell *cells = row.data();
    PutTextCells(cells, 0, w, Prompt.data(), ColorOf(UiColor::EntryPrompt), promptLen);
    PutCharCells(cells, promptLen, w, U':', ColorOf(UiColor::EntryPrompt), 1);
    int shown = std::min(fieldWidth, Length() - LPos);
    PutTextCells(cells, fieldStart, w, Line.data() + LPos, ColorOf(UiColor::EntryField), shown);
    if (HasSelection()) {
        int from = std::max(SelStart, LPos);
        int to = std::min(SelEnd, LPos + fieldWidth);
        if (from < to)
            SetCellAttrs(cells, fieldStart + from - LPos, w, ColorOf(UiColor::EntrySelection), to - from);
    }
    WriteBox(0, h - 1, w, 1, cells);
    // The caret stays in the last column even when no field column is left.
    SetCaret(std::min(fieldStart + Pos - LPos, w - 1), h - 1);
    ShowCaret();
}
