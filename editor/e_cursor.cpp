// Cursor movement commands. Each computes a target and ends in MoveTo or one of its variants,
// which records the move, extends a block being marked and keeps PrevPos.
#include <algorithm>
#include <initializer_list>

#include "editor/e_buffer.h"
#include "editor/e_tabindex.h"
#include "views/o_buffer.h"

namespace {

using CharClass = bool (*)(const EBuffer &, unsigned char);

// Word characters come from the buffer's own settings, so each buffer's WordChars set decides
// where words end.
bool WordChar(const EBuffer &b, unsigned char c) {
    return b.Settings.WordChars.Has(c);
}
bool NonWordChar(const EBuffer &b, unsigned char c) {
    return !WordChar(b, c);
}
bool Capital(const EBuffer &b, unsigned char c) {
    return b.Settings.CapitalChars.Has(c);
}
// Lets a walk stop at a capital inside a word: if C is in CapitalChars, "fooCount" splits into the
// parts "foo" and "Count".
bool WordNonCapital(const EBuffer &b, unsigned char c) {
    return WordChar(b, c) && !Capital(b, c);
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Walks the cursor's line over a run of each class in turn, leftwards (dir < 0) or rightwards,
// and moves to where the walk ends. Fails at the line's start (left) or at its end (right).
int WalkWord(EBuffer &b, int dir, std::initializer_list<CharClass> classes) {
    if (dir < 0 && b.Cursor.Col <= 0) return 0;
    const ETextLine *line = b.VisLine(b.Cursor.Row);
    // Bytes are read as unsigned char, the type the class tests take, so bytes above 127 stay
    // non-negative.
    const auto *s = reinterpret_cast<const unsigned char *>(line->Chars.get());
    // A cursor past the line's end maps to the end offset. A rightward walk from there fails, and
    // a leftward one starts at the last character.
    int ofs = std::min(b.ColumnToOffset(line, b.Cursor.Col), line->Count);
    if (dir < 0 ? ofs == 0 : ofs >= line->Count) return 0;
    // Each class consumes a run that may be empty. For example, SkipWordRight(1) on "ab  cd" from
    // offset 0, with blanks not in WordChars, skips "ab" and then the two blanks, and ends at
    // offset 4.
    for (CharClass in : classes) {
        if (dir < 0)
            while (ofs > 0 && in(b, s[ofs - 1]))
                ofs--;
        else
            while (ofs < line->Count && in(b, s[ofs]))
                ofs++;
    }
    // The offset is turned back into a screen column, so tabs before it count at their shown
    // width.
    return b.MoveTo(b.ScreenColumn(line, ofs), b.Cursor.Row, 0);
}

// The second try of the Prev and Next commands: the end of the row above, the start of the one below.
int EndOfRowAbove(EBuffer &b) {
    // The && keeps MoveLineEnd from running when there is no row above; the whole try then fails.
    return b.MoveUp() && b.MoveLineEnd();
}
int StartOfRowBelow(EBuffer &b) {
    return b.MoveDown() && b.MoveLineStart();
}

// A remembered position; a row that deletions left beyond the last line counts as the last line.
int MoveToRemembered(EBuffer &b, EPos pos) {
    // A negative row or column fails the move without touching the cursor.
    if (pos.Row < 0 || pos.Col < 0) return 0;
    // Remembered rows are real rows, hence MoveToReal. A row 50 after the file shrank to 40 lines
    // lands on row 39.
    return b.MoveToReal(pos.Col, std::min(pos.Row, b.RCount - 1), 0);
}

// The nearest line above (step -1) or below (step 1) that holds text indented as the cursor's.
int MoveToEqualIndent(EBuffer &b, int step) {
    // The search runs over real rows, so lines inside closed folds are candidates too.
    int row = b.VisToReal(b.Cursor.Row);
    int width = b.LineIndentWidth(row);
    for (int r = row + step; r >= 0 && r < b.RCount; r += step)
        if (b.RealLine(r)->Count > 0 && b.LineIndentWidth(r) == width) return b.MoveToReal(width, r, 0);
    return 0;
}

} // namespace

int EBuffer::SkipWordLeft(int toStart) {
    // With toStart 1 the walk skips the gap first and then the word, landing on the word's first
    // character. With 0 it skips the word first and then the gap, landing just after the previous
    // word.
    if (toStart) return WalkWord(*this, -1, {NonWordChar, WordChar});
    return WalkWord(*this, -1, {WordChar, NonWordChar});
}

int EBuffer::SkipWordRight(int toStart) {
    // With toStart 1 the walk skips the rest of the word and then the gap, stopping at the next
    // word's start. With 0 it skips the gap and then the word, stopping at the word's end.
    if (toStart) return WalkWord(*this, 1, {WordChar, NonWordChar});
    return WalkWord(*this, 1, {NonWordChar, WordChar});
}

int EBuffer::ShiftRight(int n) {
    // The view scrolls by the same n as the cursor, and only once the cursor has moved.
    if (!MoveNear(Cursor.Col + n, Cursor.Row, 1)) return 0;
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol + n, port->TopRow);
    return 1;
}

int EBuffer::ShiftLeft(int n) {
    if (!MoveNear(Cursor.Col - n, Cursor.Row, 1)) return 0;
    // The drawing brings a first column left of 0 back to 0.
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol - n, port->TopRow);
    return 1;
}

int EBuffer::ShiftUp(int n) {
    if (!MoveNear(Cursor.Col, Cursor.Row - n, 1)) return 0;
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol, port->TopRow - n);
    return 1;
}

int EBuffer::ShiftDown(int n) {
    if (!MoveNear(Cursor.Col, Cursor.Row + n, 1)) return 0;
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol, port->TopRow + n);
    return 1;
}

int EBuffer::MoveDown() {
    // Cursor.Row and VCount are visible rows, so the move steps over closed folds.
    if (Cursor.Row >= VCount - 1) return 0;
    return MoveTo(Cursor.Col, Cursor.Row + 1, 1);
}

int EBuffer::MoveUp() {
    if (Cursor.Row <= 0) return 0;
    return MoveTo(Cursor.Col, Cursor.Row - 1, 1);
}

int EBuffer::MoveLeft() {
    if (Cursor.Col <= 0) return 0;
    return MoveTo(Cursor.Col - 1, Cursor.Row, 1);
}

int EBuffer::MoveRight() {
    // No upper bound is checked here. MoveNext checks the line width itself before calling this.
    return MoveTo(Cursor.Col + 1, Cursor.Row, 2);
}

int EBuffer::MovePrev() {
    // At column 0 MoveLeft fails, so the cursor wraps to the end of the row above.
    return MoveLeft() || EndOfRowAbove(*this);
}

int EBuffer::MoveNext() {
    // At or past the line's width, the cursor wraps to the start of the next row instead of moving
    // right.
    if (Cursor.Col < CurLineWidth()) return MoveRight();
    return StartOfRowBelow(*this);
}

int EBuffer::MoveWordLeft() {
    return SkipWordLeft(1);
}

int EBuffer::MoveWordRight() {
    return SkipWordRight(1);
}

int EBuffer::MoveWordEndLeft() {
    return SkipWordLeft(0);
}

int EBuffer::MoveWordEndRight() {
    return SkipWordRight(0);
}

int EBuffer::MoveWordPrev() {
    // Word moves wrap the same way: only when the walk fails at the line's edge does the cursor go
    // to the neighbouring row.
    return MoveWordLeft() || EndOfRowAbove(*this);
}

int EBuffer::MoveWordNext() {
    return MoveWordRight() || StartOfRowBelow(*this);
}

int EBuffer::MoveWordEndPrev() {
    return MoveWordEndLeft() || EndOfRowAbove(*this);
}

int EBuffer::MoveWordEndNext() {
    return MoveWordEndRight() || StartOfRowBelow(*this);
}

int EBuffer::MoveWordOrCapLeft() {
    // From just after "fooCount", the walk skips no gap, then "ount", then "C", landing before the
    // capital that starts the part.
    return WalkWord(*this, -1, {NonWordChar, WordNonCapital, Capital});
}

int EBuffer::MoveWordOrCapRight() {
    // From the "f" of "fooCount", the walk skips no capital, then "oo" after the "f", then no gap,
    // landing on "C".
    return WalkWord(*this, 1, {Capital, WordNonCapital, NonWordChar});
}

int EBuffer::MoveWordOrCapEndLeft() {
    return WalkWord(*this, -1, {WordNonCapital, Capital, NonWordChar});
}

int EBuffer::MoveWordOrCapEndRight() {
    return WalkWord(*this, 1, {NonWordChar, Capital, WordNonCapital});
}

int EBuffer::MoveWordOrCapPrev() {
    return MoveWordOrCapLeft() || EndOfRowAbove(*this);
}

int EBuffer::MoveWordOrCapNext() {
    return MoveWordOrCapRight() || StartOfRowBelow(*this);
}

int EBuffer::MoveWordOrCapEndPrev() {
    return MoveWordOrCapEndLeft() || EndOfRowAbove(*this);
}

int EBuffer::MoveWordOrCapEndNext() {
    return MoveWordOrCapEndRight() || StartOfRowBelow(*this);
}

int EBuffer::MoveLineStart() {
    return MoveTo(0, Cursor.Row, 0);
}

int EBuffer::MoveLineEnd() {
    // CurLineWidth is in screen columns, so the end lies after the last character's shown width,
    // tabs expanded.
    return MoveTo(CurLineWidth(), Cursor.Row, 0);
}

// The page moves need the current view's port; a buffer without a view has no page.
int EBuffer::MovePageStart() {
    EEditPort *port = ActivePort();
    if (!port) return 0;
    // The view's top may still lie past the rows that an edit just removed.
    return MoveNear(Cursor.Col, port->TopRow, 1);
}

int EBuffer::MovePageEnd() {
    EEditPort *port = ActivePort();
    if (!port) return 0;
    // The last row shown: with TopRow 10 and 25 rows, that is row 34.
    return MoveNear(Cursor.Col, port->TopRow + port->Rows - 1, 1);
}

int EBuffer::MovePageUp() {
    EEditPort *port = ActivePort();
    // A page is the view's height, so with 25 rows the cursor and the view's top both move down 25
    // rows.
    return port && ShiftUp(port->Rows);
}

int EBuffer::MovePageDown() {
    EEditPort *port = ActivePort();
    return port && ShiftDown(port->Rows);
}

int EBuffer::MovePageLeft() {
    EEditPort *port = ActivePort();
    return port && ShiftLeft(port->Cols);
}

int EBuffer::MovePageRight() {
    EEditPort *port = ActivePort();
    return port && ShiftRight(port->Cols);
}

int EBuffer::MoveFileStart() {
    return MoveTo(0, 0, 0);
}

int EBuffer::MoveFileEnd() {
    int last = VCount - 1;
    // The last visible row's width is read through the real row it stands for.
    return MoveTo(LineWidth(VisToReal(last)), last, 0);
}

int EBuffer::MoveBlockStart() {
    // Block marks are real positions; MoveToRemembered clamps one that deletions left past the
    // end.
    return MoveToRemembered(*this, BB);
}

int EBuffer::MoveBlockEnd() {
    return MoveToRemembered(*this, BE);
}

int EBuffer::MoveFirstNonWhite() {
    const ETextLine *line = VisLine(Cursor.Row);
    int ofs = 0;
    // Only spaces and tabs count as blanks. On an all-blank line, the cursor lands at the line's
    // width.
    while (ofs < line->Count && IsBlank(line->Chars[ofs]))
        ofs++;
    return MoveTo(ScreenColumn(line, ofs), Cursor.Row, 0);
}

int EBuffer::MoveLastNonWhite() {
    const ETextLine *line = VisLine(Cursor.Row);
    int end = line->Count;
    // The cursor lands just after the last non-blank character, or at column 0 on an all-blank
    // line.
    while (end > 0 && IsBlank(line->Chars[end - 1]))
        end--;
    return MoveTo(ScreenColumn(line, end), Cursor.Row, 0);
}

int EBuffer::MovePrevEqualIndent() {
    return MoveToEqualIndent(*this, -1);
}

int EBuffer::MoveNextEqualIndent() {
    return MoveToEqualIndent(*this, 1);
}

int EBuffer::MovePrevTab() {
    if (Cursor.Col <= 0) return 0;
    // Using Col - 1 picks the stop strictly left of the cursor: with tab size 8, column 8 goes to
    // 0 and column 9 goes to 8.
    return MoveTo((Cursor.Col - 1) / TabSize() * TabSize(), Cursor.Row, 0);
}

int EBuffer::MoveNextTab() {
    return MoveTo(tabwalk::NextTabStop(Cursor.Col, TabSize()), Cursor.Row, 0);
}

int EBuffer::MoveTabStart() {
    const ETextLine *line = VisLine(Cursor.Row);
    int ofs = ColumnToOffset(line, Cursor.Col);
    // Inside a tab, the cursor goes to the column where the tab starts. Anywhere else it stays
    // put, and the command still succeeds.
    if (ofs < line->Count && line->Chars[ofs] == '\t') return MoveTo(ScreenColumn(line, ofs), Cursor.Row, 0);
    return 1;
}

int EBuffer::MoveTabEnd() {
    const ETextLine *line = VisLine(Cursor.Row);
    int ofs = ColumnToOffset(line, Cursor.Col);
    // The cursor jumps only when it is strictly inside a tab, past the tab's first column. With
    // tab size 8, a tab at column 0 and the cursor at 3 give column 8.
    if (ofs < line->Count && line->Chars[ofs] == '\t' && ScreenColumn(line, ofs) < Cursor.Col)
        return MoveTo(ScreenColumn(line, ofs + 1), Cursor.Row, 0);
    return 1;
}

int EBuffer::MoveLineTop() {
    // Scrolls only: the cursor stays, and its row becomes the view's top.
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol, Cursor.Row);
    return 1;
}

int EBuffer::MoveLineCenter() {
    // With 25 rows and the cursor on row 40, the top becomes 28. The max keeps the top at 0 near
    // the start.
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol, std::max(0, Cursor.Row - port->Rows / 2));
    return 1;
}

int EBuffer::MoveLineBottom() {
    // Makes the cursor's row the last one shown: with 25 rows and the cursor on 40, the top
    // becomes 16.
    if (EEditPort *port = ActivePort()) port->SetTop(port->TopCol, std::max(0, Cursor.Row - port->Rows + 1));
    return 1;
}

int EBuffer::MoveBeginOrNonWhite() {
    // From column 0 the cursor goes to the first non-blank; from anywhere else it goes to column
    // 0.
    return Cursor.Col == 0 ? MoveFirstNonWhite() : MoveLineStart();
}

int EBuffer::MoveBeginLinePageFile() {
    // Repeats reach further: first the line start, then the page start, then the file start once
    // the cursor is on the view's top row.
    if (Cursor.Col != 0) return MoveLineStart();
    EEditPort *port = ActivePort();
    if (!port) return 0;
    return Cursor.Row == port->TopRow ? MoveFileStart() : MovePageStart();
}

int EBuffer::MoveEndLinePageFile() {
    if (Cursor.Col != CurLineWidth()) return MoveLineEnd();
    EEditPort *port = ActivePort();
    if (!port) return 0;
    if (Cursor.Row == port->TopRow + port->Rows - 1) return MoveFileEnd();
    // MovePageEnd keeps the column, so the line end is taken afterwards on the new row.
    return MovePageEnd() && MoveLineEnd();
}

int EBuffer::MoveSavedPosCol() {
    if (SavedPos.Col < 0) return 0;
    return MoveTo(SavedPos.Col, Cursor.Row, 0);
}

int EBuffer::MoveSavedPosRow() {
    if (SavedPos.Row < 0) return 0;
    // The current column is kept, and the remembered row goes through the same clamp as other
    // remembered positions.
    return MoveToRemembered(*this, EPos{SavedPos.Row, Cursor.Col});
}

int EBuffer::MoveSavedPos() {
    return MoveToRemembered(*this, SavedPos);
}

int EBuffer::SavePos() {
    // The row is stored as a real row, which MoveToRemembered reads back through MoveToReal.
    SavedPos = EPos{VisToReal(Cursor.Row), Cursor.Col};
    return 1;
}

int EBuffer::MovePrevPos() {
    return MoveToRemembered(*this, PrevPos);
}
