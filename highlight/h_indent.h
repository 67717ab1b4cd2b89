#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "highlight/h_indent_cache.h"

class EBuffer;

// The indenters that LineIndent chooses by the buffer's IndenterId: each gives one real row its
// indentation and returns 1, or 0 when an edit fails. The type says what happens to the cursor:
// 1 it stays on the same text of the row, 2 it goes to the indentation (the C and REXX indenters
// only), 0 it is left alone.

// Every id but 1 to 3: the indentation of the row above (none for row 0).
int IndentPlain(EBuffer &b, int row, int type);
// Id 3: like IndentPlain, and the cursor is never moved.
int IndentLikePrevLine(EBuffer &b, int row);

// What the indenters share.

// 1 when the n bytes all equal c.
int AllCharsAre(const unsigned char *bytes, unsigned char c, int n);
// 1 when the real row holds text at the character offset of that screen column, entirely within
// the line, and, with wholeWord, not followed by a letter, digit or "_". The state is not examined.
int TextAtColumn(const EBuffer &b, int row, int column, std::string_view text, int state, int wholeWord);
// The same at a character offset.
int TextAtOffset(const EBuffer &b, int row, int offset, std::string_view text, int wholeWord);
// The offset of the first character of the row that is no blank (its length when there is none).
int FirstNonBlank(const EBuffer &b, int row);
// A label row: the row above ends in code (state 0); past the blanks a name of letters, digits and
// "_", then blanks and a ":". With notScope, a "::" after a name of two or more characters is no
// label.
int IsLabelRow(const EBuffer &b, int row, bool notScope);

// The highlight state of every character of the rows one indentation reads, each row's taken once,
// and the buffer's summaries of the rows (IndentRowCache) through which the scans pass the rows that
// hold nothing they look for. Borrows the buffer for the length of one indentation.
class IndentStates {
  public:
    IndentStates(EBuffer &b, int row, IndentRowCache::Summarizer summarize, IndentRowCache::Counter count,
                 const unsigned (&masks)[IndentRowCache::kMasks]);
    // One state per character (one byte for an empty row: the state at its start); null when the
    // states cannot be obtained or the row lies outside 0 .. the indented row.
    const unsigned char *Of(int row);
    // The state of character i of the row, -1 when it is not known.
    int At(int row, int i) {
        const unsigned char *m = Of(row);
        return m ? m[i] : -1;
    }
    // The nearest row from row upwards whose summary meets mask m (-1 none); rows of the indented
    // row and below are never passed.
    int PrevRow(int row, int m, int *sumA = nullptr, int *sumB = nullptr) {
        return row >= Last ? row : Rows.PrevRow(B, row, m, sumA, sumB);
    }
    unsigned Summary(int row) { return Rows.Summary(B, row); }
    // The rows of the indented row and below may change with it: nothing of them is kept.
    const IndentRowCache::BlockJump *FindJump(int row, int ofs) const {
        return row < Last ? Rows.FindJump(row, ofs) : nullptr;
    }
    void KeepJump(int row, int ofs, const IndentRowCache::BlockJump &jump) {
        if (row < Last) Rows.KeepJump(row, ofs, jump);
    }

  private:
    EBuffer &B;
    const int Last;
    IndentRowCache &Rows;
    std::unordered_map<int, std::unique_ptr<char[]>> Maps;
};

// The end of the C and REXX indenters, once the row's old indentation is gone: the row gets e
// (0 when negative), and the cursor moves as type says (w0 the row's old indentation width).
int FinishIndent(EBuffer &b, int row, int e, int w0, int type);
