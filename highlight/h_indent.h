#pragma once

#include <memory>
#include <string_view>
#include <vector>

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

// The scans of an indenter never look further up than this many rows above the row they indent, so
// that a file without the constructs they look for cannot make every new line read the whole file.
constexpr int kIndentScanRows = 2000;

// The highlight state of every character of the rows one indentation reads, each row's taken once.
// Rows above Floor() count as not there. Borrows the buffer for the length of one indentation.
class IndentStates {
  public:
    IndentStates(EBuffer &b, int row);
    // One state per character (one byte for an empty row: the state at its start); null when the
    // states cannot be obtained or the row lies outside Floor() .. the indented row.
    const unsigned char *Of(int row);
    // The state of character i of the row, -1 when it is not known.
    int At(int row, int i) {
        const unsigned char *m = Of(row);
        return m ? m[i] : -1;
    }
    int Floor() const { return First; }

  private:
    EBuffer &B;
    const int First;
    std::vector<std::unique_ptr<char[]>> Maps; // row - First
};

// The end of the C and REXX indenters, once the row's old indentation is gone: the row gets e
// (0 when negative), and the cursor moves as type says (w0 the row's old indentation width).
int FinishIndent(EBuffer &b, int row, int e, int w0, int type);
