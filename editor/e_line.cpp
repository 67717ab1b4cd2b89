#include "editor/e_line.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/e_check.h"

ETextLine::ETextLine(int count, const char *text) : Count(count), Chars(NewArray<char>(Capacity(count))) {
    if (text)
        std::memcpy(Chars.get(), text, count);
    else
        std::memset(Chars.get(), ' ', count);
}

std::unique_ptr<ETextLine> ETextLine::Adopt(std::unique_ptr<char[]> chars, int count) {
    std::unique_ptr<ETextLine> line(new ETextLine());
    line->Count = count;
    line->Chars = std::move(chars);
    return line;
}

int ETextLine::Allocate(int count) {
    if (Chars && Capacity(count) == Capacity(Count)) return 1;
    auto block = NewArray<char>(Capacity(count));
    if (Chars) std::memcpy(block.get(), Chars.get(), std::min(Count, Capacity(count)));
    Chars = std::move(block);
    return 1;
}

void ETextLine::InsertChars(int ofs, int count, const char *text) {
    Allocate(Count + count);
    char *p = Chars.get();
    std::memmove(p + ofs + count, p + ofs, std::size_t(Count - ofs));
    if (text)
        std::memcpy(p + ofs, text, std::size_t(count));
    else
        std::memset(p + ofs, ' ', std::size_t(count));
    Count += count;
    if (TabHint == kUnknown) return;
    // A tab after the insertion moves with its text; one in the text may come first.
    if (TabHint != INT_MAX && TabHint >= ofs) TabHint += count;
    if (text && ofs < TabHint)
        if (const void *tab = std::memchr(text, '\t', std::size_t(count)))
            TabHint = ofs + int(static_cast<const char *>(tab) - text);
}

void ETextLine::EraseChars(int ofs, int count) {
    char *p = Chars.get();
    std::memmove(p + ofs, p + ofs + count, std::size_t(Count - ofs - count));
    Allocate(Count - count);
    Count -= count;
    if (TabHint == kUnknown || TabHint == INT_MAX || TabHint < ofs) return;
    if (TabHint >= ofs + count) {
        TabHint -= count;
        return;
    }
    // The first tab went: none lies before ofs, so the next one is looked for from there.
    p = Chars.get();
    const void *tab = std::memchr(p + ofs, '\t', std::size_t(Count - ofs));
    TabHint = tab ? int(static_cast<const char *>(tab) - p) : INT_MAX;
}

int ETextLine::FirstTab() const {
    if (TabHint == kUnknown) {
        const void *tab = std::memchr(Chars.get(), '\t', std::size_t(Count));
        TabHint = tab ? int(static_cast<const char *>(tab) - Chars.get()) : INT_MAX;
    }
    return std::min(TabHint, Count);
}
