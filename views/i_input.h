#pragma once

#include <string>
#include <string_view>

#include "views/ex_view.h"
#include "views/gx_view.h"

// The one-line input prompt on the status row: line editing, an initial selection, the input
// history of HistId, completion cycles through Completer, paste of the scrap buffer's first line,
// text pasted into the terminal (without its line ends) and Ctrl+Q for a literal key. The modal
// result is 1 (Enter, the answer in Line) or 0 (Esc).
class ExInput : public ExView {
  public:
    std::string Prompt;
    std::string Line;     // at most MaxLen characters
    std::string MatchStr; // what the completion cycle started from
    std::string CurStr;   // the line as it was before history browsing
    int Pos = 0;          // caret offset in Line
    int LPos = 0;         // first offset shown
    int MaxLen = 0;
    InputCompleter Completer = nullptr;
    int TabCount = 0; // the match the last Tab showed; 0 = no cycle
    int HistId = 0;
    int CurItem = 0; // 0 = the edited line, k = the k-th newest history entry
    int SelStart = 0, SelEnd = 0;

    ExInput(const char *prompt, const char *text, int ABufLen, InputCompleter completer, int select,
            int histId);

    ExView *GetViewTarget() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;

  private:
    int Length() const { return int(Line.size()); }
    bool HasSelection() const { return SelStart < SelEnd; }
    void ClearSelection() { SelStart = SelEnd = 0; }
    void DeleteSelection();
    void HandleKey(GEvent &event);
    void BrowseHistory(bool older);
    void Complete(bool backward);
    void Paste();
    // At the caret, in place of a selection; refused whole when it does not fit.
    void Insert(std::string_view text);
    void TypeChar(GEvent &event);
};
