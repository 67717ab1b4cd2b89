// The word at the cursor, and the searches and tag lookup made with it.
#include <algorithm>
#include <string>

#include "config/c_commands.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"
#include "editor/e_tags.h"
#include "views/e_view.h"

// The longest word the searches take from the cursor.
static constexpr int kMaxCursorWord = 513;

std::string_view EBuffer::CursorWord(int maxLength, int *start) const {
    if (Cursor.Row < 0 || Cursor.Row >= VCount) return {};
    const ETextLine *line = VisLine(Cursor.Row);
    const char *text = line->Chars.get();
    auto inWord = [&](unsigned char c) { return c == '_' || Settings.WordChars.Has(c); };
    // A cursor past the end of the line takes the word that ends it.
    int from = std::clamp(ColumnToOffset(line, Cursor.Col), 0, line->Count);
    while (from > 0 && inWord(text[from - 1]))
        from--;
    int end = from;
    while (end < line->Count && end - from < maxLength && inWord(text[end]))
        end++;
    if (start) *start = from;
    return std::string_view(text + from, std::size_t(end - from));
}

int EBuffer::SearchWord(uint32_t options) {
    int start = 0;
    const std::string word(CursorWord(kMaxCursorWord, &start));
    if (word.empty()) return 0;
    options |= FindOpt_WordStart | FindOpt_WordEnd;
    if (Settings.Num[bf::MatchCase] == 0) options |= FindOpt_IgnoreCase;
    const int row = VisToReal(Cursor.Row);
    // The word itself is what the search passes over first, wherever the cursor stands in it.
    const int skip = options & FindOpt_SkipCurrent ? int(word.size()) : 0;
    const EPos from{row, ScreenColumn(RealLine(row), start)};
    if (FindTextFrom(word.c_str(), int(word.size()), options, from, skip)) return 1;
    Msg(1, "[%s] not found", word.c_str());
    return 0;
}

int EBuffer::SearchWordPrev() {
    return SearchWord(FindOpt_Backward | FindOpt_SkipCurrent);
}

int EBuffer::SearchWordNext() {
    return SearchWord(FindOpt_SkipCurrent);
}

int EBuffer::TagFindWord(MacroCursor &cursor) {
    const std::string word(CursorWord(kMaxCursorWord, nullptr));
    if (word.empty()) {
        Msg(1, "No word at cursor.");
        return 0;
    }
    // A jump whose pattern is missing leaves this buffer, and the view with it: the failure is
    // reported in that view, over the message of the file it opened.
    EView *view = View;
    for (int attempt = 0; attempt < 2; attempt++) {
        const int found = TagsFind(this, view, word.c_str());
        if (found > 0) return 1;
        if (found == 0 || attempt > 0) break;
        // No tags at all: TagLoad names or asks for a tags file, then the lookup runs once more.
        if (!view || !view->RunCommand(cmd::TagLoad, cursor)) return 0;
    }
    if (view) view->Msg(1, "Tag '%s' not found.", word.c_str());
    return 0;
}
