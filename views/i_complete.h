#pragma once

#include <string>
#include <vector>

#include "views/ex_view.h"

class EBuffer;

// Completes the word left of the buffer's cursor. The candidates (the endings of the tag names and
// of the buffer's words that start with the same prefix) are collected once, at construction; the
// user narrows them by fixing or typing leading characters, steps through them and accepts one,
// which is inserted at the cursor. The buffer is borrowed and changed only by that insertion. The
// modal result is 1 when a word was inserted.
class ExComplete : public ExView {
  public:
    static constexpr int kMaxWords = 300;

    int OrgRow = 0; // the cursor at construction: visible row, column
    int OrgCol = 0;
    EBuffer *Buffer = nullptr;
    int WordsCount = 0;
    std::vector<std::string> Words; // the endings after the prefix, sorted, no duplicates
    std::string WordBegin;          // the prefix
    int WordPos = 0;                // the current candidate
    int WordFixed = 0;              // leading characters of the current candidate fixed
    int WordFixedCount = 0;         // candidates sharing them

    explicit ExComplete(EBuffer *buffer);

    ExView *GetViewTarget() override;
    int BeginCommand() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;

    int CollectWords(); // WordsCount
    // Fixes delta characters more (or fewer), then recounts the candidates that share them.
    void CountFixed(int delta);
    static bool CompareWords(const std::string &a, const std::string &b);

  private:
    bool SharesFixed(int i) const;
    void HandleKey(GEvent &event);
    void TypeWordChar(char c);
    void Accept();
};
