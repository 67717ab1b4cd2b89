#include "editor/e_line.h"

#include <algorithm>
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
