/*
 * Holds HilitRun's out-of-line steps. The constructor picks the colour table and tab settings, and
 * takes the buffer's pending pass only when it is for this line. Resume then moves the run to the
 * pass's starting mark and computes NextStop. Step calls AtMark whenever the offset reaches
 * NextStop. AtMark leaves a mark every hilitmarks::kEvery characters, or ends the run where an old
 * mark has the same state and context.
 */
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
    // The sum is done in long long and clamped, so Pos near INT_MAX cannot overflow: Pos = INT_MAX
    // - 5 with Width 80 gives INT_MAX.
    StopCol = Out && B->HilitCellsOnly
                  ? int(std::min<long long>(static_cast<long long>(Pos) + Width, INT_MAX))
                  : INT_MAX;
    TabSize = B->TabSize();
    ExpandTabs = B->Settings.Num[bf::ExpandTabs] != 0;
    ShowTabs = B->Settings.Num[bf::ShowTabs] != 0;
    if (B->HilitResume && B->HilitResume->Line == line) Pass = B->HilitResume;
}

bool HilitRun::Resume(int &state, unsigned &ctx, int margin) {
    // A pass is taken only once; a second Resume on it returns false and leaves the run untouched.
    if (!Pass || Pass->Taken) return false;
    Pass->Taken = true;
    Pass->Margin = margin;
    const EHilitMark *from = Pass->From;
    // Without a starting mark the run keeps offset 0, column 0 and the caller's state and context.
    if (from) {
        I = from->Ofs;
        Col = from->Col;
        state = from->State;
        ctx = from->Ctx;
    }
    NextMark = Pass->Record
                   ? int(std::min<long long>(I + static_cast<long long>(hilitmarks::kEvery), INT_MAX))
                   : INT_MAX;
    // Old marks at or before the start cannot be met, so they are skipped.
    while (Pass->Meet < Pass->MeetEnd && Pass->Meet->Ofs <= I)
        Pass->Meet++;
    NextStopAt();
    return from != nullptr;
}

void HilitRun::NextStopAt() {
    // The run stops at whichever comes first, the next mark due or the next old mark.
    NextStop = Pass->Meet < Pass->MeetEnd ? std::min(NextMark, Pass->Meet->Ofs) : NextMark;
}

bool HilitRun::AtMark(int state, unsigned ctx) {
    const EHilitMark *&meet = Pass->Meet;
    // An old mark that the steps passed over, or one this place cannot be compared with, is no use.
    while (meet < Pass->MeetEnd && (meet->Ofs < I || (meet->Ofs == I && ctx == kNoMark)))
        meet++;
    if (ctx != kNoMark) {
        if (meet < Pass->MeetEnd && meet->Ofs == I) {
            // The same state at the same text: the rest of the line goes as it went.
            if (meet->State == state && meet->Ctx == ctx) {
                Pass->Met = meet;
                Pass->MetCol = Col;
                return false;
            }
            meet++;
        }
        // Only one mark is left per kEvery characters, counted from the last mark left.
        if (I >= NextMark) {
            Pass->Left.push_back(EHilitMark{I, Col, state, ctx});
            NextMark = int(std::min<long long>(I + static_cast<long long>(hilitmarks::kEvery), INT_MAX));
        }
    }
    NextStopAt();
    return true;
}

void HilitRun::PutTab(TAttr attr) {
    // Columns stop at the largest one, as the line's own do.
    long long next = static_cast<long long>(TabSize) * (Col / TabSize + 1);
    next = std::min<long long>(next, kMaxPosition);
    if (Out) {
        // Only the columns that fall within the cell row are written; with ShowTabs the glyph
        // marks the tab's first column and the rest are blanks.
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
    // The first two characters are taken unconditionally as the "0x".
    r.PutN(2, attr, state);
    r.PutWhile(IsHexDigit, attr, state);
    r.PutNumberSuffixes(attr, state);
}

void PutCNumber(HilitRun &r, int state) {
    TAttr attr = r.Slot(hc::Number);
    // "e", "E" and "." are taken anywhere in the run, so "1.5e3u" is all drawn in the number
    // colour.
    r.PutWhile([](unsigned char c) { return IsAsciiDigit(c) || c == 'e' || c == 'E' || c == '.'; }, attr,
               state);
    r.PutNumberSuffixes(attr, state);
}
