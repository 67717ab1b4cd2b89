// The buffer's highlighted words: drawn in "PLAIN.HilitWord" wherever keyword colouring meets them.
#include <algorithm>
#include <climits>

#include "editor/e_buffer.h"
#include "highlight/h_simple.h"

int EBuffer::FindHilitWord(std::string_view word) const {
    const bool ignoreCase = Settings.Num[bf::MatchCase] != 1;
    for (const std::string &w : HilitWords)
        if (SameWord(w, word, ignoreCase)) return 1;
    return 0;
}

void EBuffer::HilitWordsChanged() {
    HilitWordsVersion++;
    InvalidateRows(0, -1);
    IndentRows.reset(); // a highlighted word is a keyword to the indenters
    // A keyword's match can choose the next state of the SIMPLE highlighter, so the states it
    // stored may all be out of date.
    if (Highlighter == HighlightSimple) {
        MarkHilitDirty(0);
        LastHilitRow = -1;
    }
}

int EBuffer::AddHilitWord(std::string_view word) {
    if (word.empty()) return 0;
    if (FindHilitWord(word)) return 1;
    HilitWords.emplace_back(word);
    HilitWordsChanged();
    return 1;
}

int EBuffer::RemoveHilitWord(std::string_view word) {
    const bool ignoreCase = Settings.Num[bf::MatchCase] != 1;
    auto it = std::find_if(HilitWords.begin(), HilitWords.end(),
                           [&](const std::string &w) { return SameWord(w, word, ignoreCase); });
    if (it == HilitWords.end()) return 0;
    HilitWords.erase(it);
    HilitWordsChanged();
    return 1;
}

int EBuffer::HilitWord() {
    // The whole word: keyword colouring draws a highlighted word of any length.
    std::string_view word = CursorWord(INT_MAX, nullptr);
    if (word.empty()) return 0;
    return FindHilitWord(word) ? RemoveHilitWord(word) : AddHilitWord(word);
}
