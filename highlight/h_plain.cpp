// The PLAIN highlighter.
#include "highlight/h_plain.h"

#include "config/c_color.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"

namespace {

bool IsWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsWordChar(unsigned char c) {
    return IsWordStart(c) || (c >= '0' && c <= '9');
}

} // namespace

int HighlightPlain(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                   unsigned char *StateMap, int &EndCol) {
    const EColorize *colorize = B->Mode ? B->Mode->fColorize : nullptr;
    const TAttr normal = colorize ? colorize->Colors[hc::Normal] : ColorOf(UiColor::PlainNormal);
    const bool words = (colorize && colorize->keywords.total > 0) || B->HilitWordCount() > 0;
    const bool expandTabs = B->Settings.Num[bf::ExpandTabs] != 0;
    const bool showTabs = B->Settings.Num[bf::ShowTabs] != 0;
    const int tabSize = B->TabSize();
    const char *p = Line->Chars.get();
    const int count = Line->Count;
    auto put = [&](int col, char32_t ch, TAttr attr) {
        if (Out && col >= Pos && col - Pos < Width) Out[col - Pos] = TCell{ch, attr};
    };
    int col = 0;
    for (int i = 0; i < count;) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\t' && expandTabs) {
            int next = tabSize * (col / tabSize + 1);
            for (int x = col; x < next; x++)
                put(x, x == col && showTabs ? Cp437Glyph(c) : U' ', normal);
            col = next;
            if (StateMap) StateMap[i] = 0;
            i++;
            continue;
        }
        int end = i + 1;
        TAttr attr = normal;
        if (words && IsWordStart(c)) {
            while (end < count && IsWordChar(static_cast<unsigned char>(p[end])))
                end++;
            unsigned char colour = normal;
            if (B->WordColor(end - i, p + i, &colour, 1)) attr = colour;
        }
        for (; i < end; i++) {
            put(col++, Cp437Glyph(static_cast<unsigned char>(p[i])), attr);
            if (StateMap) StateMap[i] = 0;
        }
    }
    State = 0;
    EndCol = col;
    return 0;
}
