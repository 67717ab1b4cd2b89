#pragma once

#include <string>
#include <vector>

#include "editor/e_pos.h"
#include "views/ex_view.h"

class EBuffer;

// The longest incremental search text; the text of the last search is kept whole, so Tab on an
// empty text searches for exactly what was searched before.
constexpr int kISearchMaxLen = 255;

// The text of the last incremental search that ended with a non-empty text.
extern std::string LastISearchString;

// The incremental search on a text buffer: each typed character extends the text and the cursor
// jumps to the next occurrence at once; BackSp steps back, Tab and Shift+Tab look for the next and
// previous one. The buffer is borrowed and keeps drawing the view area. The modal result is 1
// (Enter, the cursor stays) or 0 (Esc, the cursor goes back to where the search began).
class ExISearch : public ExView {
  public:
    enum : int { NoNotice = 0, NoMatch = 1, NoPrevMatch = 2, NoNextMatch = 3 };

    std::string ISearchStr; // at most kISearchMaxLen characters
    int OrgRow = 0, OrgCol = 0;
    std::vector<EPos> Stack; // the cursor before each added character that found an occurrence
    EBuffer *Buffer = nullptr;
    int State = NoMatch;
    int Direction = 0; // 0 forward, FindOpt_Backward backward

    explicit ExISearch(EBuffer *buffer);
    ~ExISearch() override;

    int Len() const { return int(ISearchStr.size()); }
    int StackDepth() const { return int(Stack.size()); }
    void SetState(int state); // and redraws the status row

    ExView *GetViewTarget() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;

  private:
    unsigned Opts() const;
    int Find(unsigned options);
    void TypeChar(unsigned code);
    void Extend(const std::string &more); // one search for the longer text; all or none of it stays
    void TakeBack();
    void FindAgain(int backward);
    void MoveKey(unsigned code);
};
