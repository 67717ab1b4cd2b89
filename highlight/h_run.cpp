#include "highlight/h_run.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "config/c_color.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"

HilitRun::HilitRun(EBuffer *b, TCell *out, int pos, int width, const ETextLine *line, unsigned char *stateMap)
    : B(b), Text(line->Chars.get()), Len(std::max(line->Count, 0)), Out(out), Pos(pos), Width(width),
      StateMap(stateMap) {
    if (B->Mode) Colorize = B->Mode->fColorize;
    if (Colorize) {
        Colors = Colorize->Colors;
    } else {
        // Without a colorizer every slot is plain text.
        std::fill(PlainColors, PlainColors + hc::Count, ColorOf(UiColor::PlainNormal));
        Colors = PlainColors;
    }
    StopCol = Out && B->HilitCellsOnly
                  ? int(std::min<long long>(static_cast<long long>(Pos) + Width, INT_MAX))
                  : INT_MAX;
    TabSize = B->TabSize();
    ExpandTabs = B->Settings.Num[bf::ExpandTabs] != 0;
    ShowTabs = B->Settings.Num[bf::ShowTabs] != 0;
}

void HilitRun::PutTab(TAttr attr) {
    // Capped so that the columns of the characters after it can never overflow; the cap always
    // lies beyond the tab's own column.
    long long next = static_cast<long long>(TabSize) * (Col / TabSize + 1);
    next = std::min<long long>(next, INT_MAX - (Len - I));
    if (Out) {
        long long first = std::max<long long>(Col, Pos);
        long long last = std::min<long long>(next, static_cast<long long>(Pos) + Width);
        for (long long c = first; c < last; c++)
            Out[c - Pos] = TCell{ShowTabs && c == Col ? Cp437Glyph('\t') : U' ', attr};
    }
    Col = int(next);
}

int HilitRun::WordColor(int n, TAttr &attr, int ignoreCase) const {
    return B->WordColor(n, Text + I, &attr, ignoreCase);
}

bool HilitRun::HasKeywords() const {
    return (Colorize && Colorize->keywords.total > 0) || B->HilitWordCount() > 0;
}

void PutCHexNumber(HilitRun &r, int state) {
    TAttr attr = r.Slot(hc::HexNumber);
    r.PutN(2, attr, state);
    r.PutWhile(IsHexDigit, attr, state);
    r.PutNumberSuffixes(attr, state);
}

void PutCNumber(HilitRun &r, int state) {
    TAttr attr = r.Slot(hc::Number);
    r.PutWhile([](unsigned char c) { return IsAsciiDigit(c) || c == 'e' || c == 'E' || c == '.'; }, attr,
               state);
    r.PutNumberSuffixes(attr, state);
}
