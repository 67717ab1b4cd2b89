// The buffer's highlighted words: drawn in "PLAIN.HilitWord" wherever keyword colouring meets them.
#include <algorithm>

#include "editor/e_buffer.h"

// Keyword colouring looks at words no longer than a keyword only; a longer one would never show.
static constexpr std::size_t kMaxHilitWord = KeywordTable::kMaxLength;

int EBuffer::FindHilitWord(std::string_view word) const {
    const bool ignoreCase = Settings.Num[bf::MatchCase] != 1;
    for (const std::string &w : HilitWords)
        if (SameWord(w, word, ignoreCase)) return 1;
    return 0;
}

int EBuffer::AddHilitWord(std::string_view word) {
    if (word.empty() || word.size() > kMaxHilitWord) return 0;
    if (FindHilitWord(word)) return 1;
    HilitWords.emplace_back(word);
    InvalidateRows(0, -1);
    return 1;
}

int EBuffer::RemoveHilitWord(std::string_view word) {
    const bool ignoreCase = Settings.Num[bf::MatchCase] != 1;
    auto it = std::find_if(HilitWords.begin(), HilitWords.end(),
                           [&](const std::string &w) { return SameWord(w, word, ignoreCase); });
    if (it == HilitWords.end()) return 0;
    HilitWords.erase(it);
    InvalidateRows(0, -1);
    return 1;
}

int EBuffer::HilitWord() {
    if (Cursor.Row < 0 || Cursor.Row >= VCount) return 0;
    const ETextLine *line = VisLine(Cursor.Row);
    const char *text = line->Chars.get();
    auto isWordChar = [&](unsigned char c) { return c == '_' || Settings.WordChars.Has(c); };
    int start = std::clamp(ColumnToOffset(line, Cursor.Col), 0, line->Count);
    while (start > 0 && isWordChar(text[start - 1]))
        start--;
    int end = start;
    while (end < line->Count && end - start < int(kMaxHilitWord) && isWordChar(text[end]))
        end++;
    if (end == start) return 0;
    std::string_view word(text + start, end - start);
    return FindHilitWord(word) ? RemoveHilitWord(word) : AddHilitWord(word);
}
