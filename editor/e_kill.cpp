// The kill commands: deleting characters, words, line parts and the block around the cursor.
#include "editor/e_buffer.h"

namespace {

// The word kills see three kinds of character.
enum class CharKind { Blank, Word, Other };

CharKind KindOf(const EBuffer &b, unsigned char c) {
    if (c == ' ' || c == '\t') return CharKind::Blank;
    return b.Settings.WordChars.Has(c) ? CharKind::Word : CharKind::Other;
}

bool IsCapital(const EBuffer &b, unsigned char c) {
    return b.Settings.CapitalChars.Has(c);
}

bool IsWordNonCapital(const EBuffer &b, unsigned char c) {
    return KindOf(b, c) == CharKind::Word && !IsCapital(b, c);
}

const unsigned char *CharsOf(const ETextLine *line) {
    return reinterpret_cast<const unsigned char *>(line->Chars.get());
}

// The end of the run that starts at ofs (below the count): characters of the same kind, or with
// byCap a word cut before its next capital.
int RunEnd(const EBuffer &b, const ETextLine *line, int ofs, bool byCap) {
    const unsigned char *s = CharsOf(line);
    const int n = line->Count;
    const CharKind kind = KindOf(b, s[ofs]);
    if (byCap && kind == CharKind::Word) {
        if (IsCapital(b, s[ofs]))
            while (ofs < n && IsCapital(b, s[ofs]))
                ofs++;
        while (ofs < n && IsWordNonCapital(b, s[ofs]))
            ofs++;
        return ofs;
    }
    while (ofs < n && KindOf(b, s[ofs]) == kind)
        ofs++;
    return ofs;
}

// The start of the run that ends at ofs (above 0), the mirror of RunEnd: with byCap a word back
// to the capital that begins its last part.
int RunStart(const EBuffer &b, const ETextLine *line, int ofs, bool byCap) {
    const unsigned char *s = CharsOf(line);
    const CharKind kind = KindOf(b, s[ofs - 1]);
    if (byCap && kind == CharKind::Word) {
        if (!IsCapital(b, s[ofs - 1]))
            while (ofs > 0 && IsWordNonCapital(b, s[ofs - 1]))
                ofs--;
        while (ofs > 0 && IsCapital(b, s[ofs - 1]))
            ofs--;
        return ofs;
    }
    while (ofs > 0 && KindOf(b, s[ofs - 1]) == kind)
        ofs--;
    return ofs;
}

int KillWordForward(EBuffer &b, bool byCap) {
    const int col = b.Cursor.Col;
    if (col >= b.CurLineWidth()) return b.KillChar();
    const int row = b.VisToReal(b.Cursor.Row);
    const ETextLine *line = b.RealLine(row);
    int end = b.ScreenColumn(line, RunEnd(b, line, b.ColumnToOffset(line, col), byCap));
    return b.DeleteText(row, col, end - col, 1);
}

int KillWordBackward(EBuffer &b, bool byCap) {
    const int col = b.Cursor.Col;
    if (col == 0) return b.KillCharPrev();
    if (col > b.CurLineWidth()) return b.MoveLineEnd();
    const int row = b.VisToReal(b.Cursor.Row);
    const ETextLine *line = b.RealLine(row);
    int ofs = b.ColumnToOffset(line, col);
    // A cursor inside a tab has that tab before it; the text left of the tab is not what it kills,
    // and in a leading tab there would be no character before the offset at all.
    if (b.ScreenColumn(line, ofs) < col) ofs++;
    int start = b.ScreenColumn(line, RunStart(b, line, ofs, byCap));
    if (!b.DeleteText(row, start, col - start, 1)) return 0;
    return b.MoveTo(start, b.Cursor.Row, 0);
}

} // namespace

int EBuffer::KillLine() {
    int row = VisToReal(Cursor.Row);
    if (row < RCount - 1) return DeleteLine(row, 1);
    // Emptying an empty line is no change, so a read-only buffer is not asked.
    int width = LineWidth(row);
    return width == 0 || DeleteText(row, 0, width, 1);
}

int EBuffer::KillChar() {
    if (Cursor.Col < CurLineWidth()) return DeleteText(VisToReal(Cursor.Row), Cursor.Col, 1, 1);
    return LineJoin();
}

int EBuffer::KillCharPrev() {
    if (Cursor.Col != 0) return MovePrev() && DeleteText(VisToReal(Cursor.Row), Cursor.Col, 1, 1);
    int row = VisToReal(Cursor.Row);
    if (row > 0 && !RevealRow(row - 1)) return 0;
    return MoveUp() && MoveLineEnd() && LineJoin();
}

int EBuffer::KillWord() {
    return KillWordForward(*this, false);
}

int EBuffer::KillWordPrev() {
    return KillWordBackward(*this, false);
}

int EBuffer::KillWordOrCap() {
    return KillWordForward(*this, true);
}

int EBuffer::KillWordOrCapPrev() {
    return KillWordBackward(*this, true);
}

int EBuffer::KillToLineStart() {
    if (Cursor.Col > 0 && !DeleteText(VisToReal(Cursor.Row), 0, Cursor.Col, 1)) return 0;
    return MoveLineStart();
}

int EBuffer::KillToLineEnd() {
    // Nothing to delete is no change, so a read-only buffer is not asked.
    if (Cursor.Col >= CurLineWidth()) return 1;
    return DeleteText(VisToReal(Cursor.Row), Cursor.Col, -1, 1);
}

int EBuffer::KillBlock() {
    return BlockKill();
}

int EBuffer::KillBlockOrChar() {
    return CheckBlock() ? BlockKill() : KillChar();
}

int EBuffer::KillBlockOrCharPrev() {
    return CheckBlock() ? BlockKill() : KillCharPrev();
}
