#pragma once

#include <climits>
#include <vector>

#include "editor/e_cell.h"
#include "editor/e_hilit_marks.h"
#include "editor/e_pos.h"
#include "highlight/c_hilit.h"

class EBuffer;
class ETextLine;

// A pass over a long line that starts at a mark, leaves marks on its way, or stops where it meets
// an old one in the same state (EBuffer::HilitResume). Only a highlighter that takes it
// (HilitRun::Resume) uses it; any other runs the whole line as ever.
struct EHilitPass {
    const ETextLine *Line = nullptr;
    const EHilitMark *From = nullptr; // where to start; none: at the line's start
    bool Record = false;              // leave marks every hilitmarks::kEvery characters
    const EHilitMark *Meet = nullptr; // old marks the pass may meet, by offset, up to MeetEnd
    const EHilitMark *MeetEnd = nullptr;
    // What the pass found:
    bool Taken = false;
    int Margin = 1;
    std::vector<EHilitMark> Left;    // the marks it left
    const EHilitMark *Met = nullptr; // the old mark it met; the line's end state is the old pass's
    int MetCol = 0;                  // and the column it met it at
};

// ASCII classes the highlighters share; bytes above 0x7F belong to none of them.
inline bool IsAsciiLetter(unsigned char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
inline bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
inline bool IsHexDigit(unsigned char c) {
    return IsAsciiDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline bool IsWordStart(unsigned char c) {
    return IsAsciiLetter(c) || c == '_';
}
inline bool IsWordChar(unsigned char c) {
    return IsWordStart(c) || IsAsciiDigit(c);
}
// Neither letter, digit, blank nor control character, and not "_".
inline bool IsPunctuation(unsigned char c) {
    return c > ' ' && c < 0x7F && !IsWordChar(c);
}
inline bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// One pass of a highlighter over one line: where it is in the line and on the screen, with the
// colours of the buffer's colorizer and its tab settings. Every character goes through Put, which
// expands tabs, clips to the cell row and records the state map, so no highlighter can write outside
// either. Borrows the buffer, the line, the cells and the map for the length of one call.
class HilitRun {
  public:
    HilitRun(EBuffer *b, TCell *out, int pos, int width, const ETextLine *line, unsigned char *stateMap);

    EBuffer *const B;
    const char *const Text;
    const int Len;
    int I = 0;   // the next character
    int Col = 0; // its column

    // With cells only wanted (EBuffer::HilitCellsOnly), the run ends once it is past the last cell:
    // nothing after that point can show, and the caller knows the line's end state already.
    bool More() const { return I < Len && Col < StopCol; }

    // A highlighter that can be taken up inside a line calls Resume once, before its loop, with its
    // state and context at the line's start; they become those of the mark the pass starts at.
    // margin: how many characters past a step's end the highlighter may read to decide its state.
    // True when the run starts at a mark. Step then stands in for More at the top of its loop, with
    // the context at that point (kNoMark where no mark may be made): it leaves marks, and is false
    // when the pass has met an old mark, so that the rest of the line is known.
    bool Resume(int &state, unsigned &ctx, int margin);
    static constexpr unsigned kNoMark = ~0u;
    template <class Ctx> bool Step(int state, Ctx ctx) {
        if (!More()) return false;
        return I < NextStop || AtMark(state, ctx());
    }
    unsigned char Ch() const { return static_cast<unsigned char>(Text[I]); }
    // At least n characters left.
    bool Has(int n) const { return Len - I >= n; }
    bool At2(char a, char b) const { return Len - I >= 2 && Text[I] == a && Text[I + 1] == b; }
    unsigned char CharAt(int k) const { return static_cast<unsigned char>(Text[k]); }
    // The attribute of a colour slot; a slot outside the table counts as slot 0.
    TAttr Slot(int slot) const { return Colors[unsigned(slot) < unsigned(hc::Count) ? slot : 0]; }

    // Draws the next character in attr and records it under state.
    void Put(TAttr attr, int state) {
        unsigned char c = Ch();
        if (StateMap) StateMap[I] = static_cast<unsigned char>(state);
        I++;
        if (c == '\t' && ExpandTabs) {
            PutTab(attr);
            return;
        }
        // Characters from the largest column on all sit at it, unseen.
        if (Col >= kMaxPosition) return;
        long long cell = static_cast<long long>(Col) - Pos;
        if (Out && cell >= 0 && cell < Width) Out[cell] = TCell{Cp437Glyph(c), attr};
        Col++;
    }
    // Passes over the next character without drawing it or taking a column (a character that
    // overstrike hides), recording it under state.
    void Hide(int state) {
        if (StateMap) StateMap[I] = static_cast<unsigned char>(state);
        I++;
    }
    void PutN(int n, TAttr attr, int state) {
        for (; n > 0 && I < Len; n--)
            Put(attr, state);
    }
    template <class Pred> void PutWhile(Pred pred, TAttr attr, int state) {
        while (I < Len && pred(Ch()))
            Put(attr, state);
    }

    // One step inside a quoted construct that allows backslash escapes: a backslash with a character
    // after it is drawn together with that character, so an escaped closer does not close. Returns
    // the state after the step: after when the character drawn was the closer, else state.
    int PutQuoted(unsigned char closer, TAttr attr, int state, int after) {
        if (Ch() == '\\' && Has(2)) {
            PutN(2, attr, state);
            return state;
        }
        bool closes = Ch() == closer;
        Put(attr, state);
        return closes ? after : state;
    }
    // An optional "U" or "u", then an optional "L" or "l": the suffixes of a C number.
    void PutNumberSuffixes(TAttr attr, int state) {
        if (More() && (Ch() | 0x20) == 'u') Put(attr, state);
        if (More() && (Ch() | 0x20) == 'l') Put(attr, state);
    }

    // The end of the run of word characters ("_", letters, digits) that starts at index k.
    int WordEnd(int k) const {
        while (k < Len && IsWordChar(CharAt(k)))
            k++;
        return k;
    }
    // The index of the first character from k that is not a blank or a tab.
    int SkipBlanks(int k) const {
        while (k < Len && IsBlank(CharAt(k)))
            k++;
        return k;
    }
    // Keyword colouring of the n characters from the next one (the buffer's highlighted words, then
    // the colorizer's keywords): 1 with the attribute, else 0.
    int WordColor(int n, TAttr &attr, int ignoreCase) const;
    // Whether the colorizer has keywords or the buffer highlighted words.
    bool HasKeywords() const;
    // A non-empty line whose last character is a backslash continues on the next line.
    bool Continued() const { return Len > 0 && Text[Len - 1] == '\\'; }

  private:
    void PutTab(TAttr attr);
    bool AtMark(int state, unsigned ctx);
    void NextStopAt();

    TCell *const Out;
    const int Pos;
    const int Width;
    int StopCol;
    unsigned char *const StateMap;
    const EColorize *Colorize = nullptr;
    const TAttr *Colors;
    TAttr PlainColors[hc::Count];
    int TabSize = 8;
    bool ExpandTabs = true;
    bool ShowTabs = false;
    EHilitPass *Pass = nullptr;
    int NextStop = INT_MAX; // the next offset where a mark is due or may be met
    int NextMark = INT_MAX;
};

// A C number from the next character: "0x", hexadecimal digits, then the optional suffixes, in the
// hexadecimal colour.
void PutCHexNumber(HilitRun &r, int state);
// A C number from a digit: digits, "e", "E" and ".", then the optional suffixes, in the number colour.
void PutCNumber(HilitRun &r, int state);
