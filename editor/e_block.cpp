// The block corners, the extension protocol that cursor moves use, and marking and selecting.
#include <algorithm>
#include <utility>

#include "editor/e_buffer.h"

EBuffer *SS = nullptr;

int EBuffer::CheckBlock() {
    if (BB.Row == -1 || BE.Row == -1) return 0;
    // Lines deleted at the end can leave a corner beyond the last line.
    BB.Row = std::min(BB.Row, RCount - 1);
    BE.Row = std::min(BE.Row, RCount - 1);
    switch (BlockMode) {
    case 0: BB.Col = BE.Col = 0; return BB.Row < BE.Row;
    case 1: return BB < BE;
    case 2: return BB.Col < BE.Col && BB.Row < BE.Row;
    default: return 1;
    }
}

int EBuffer::RedrawBlock() {
    if (BB.Row == -1 || BE.Row == -1) return 0;
    InvalidateRows(std::min(BB.Row, BE.Row), std::max(BB.Row, BE.Row));
    return 1;
}

// Sets one corner, recording the old block for undo and redrawing the rows it passed over.
static int SetCorner(EBuffer &b, EPos &corner, const EPos &other, EPos pos) {
    if (corner == pos) return 1;
    if (!b.PushBlockUndo()) return 0;
    int oldRow = corner.Row == -1 ? other.Row : corner.Row;
    int oldCol = corner.Col;
    corner = pos;
    if (oldRow != -1 && pos.Row != -1) b.InvalidateRows(std::min(oldRow, pos.Row), std::max(oldRow, pos.Row));
    if (b.BlockMode == 2 && oldCol != pos.Col) b.RedrawBlock();
    return 1;
}

int EBuffer::SetBB(EPos pos) {
    return SetCorner(*this, BB, BE, pos);
}

int EBuffer::SetBE(EPos pos) {
    return SetCorner(*this, BE, BB, pos);
}

int EBuffer::BlockBegin() {
    CheckBlock();
    SetBB(EPos{VisToReal(Cursor.Row), Cursor.Col});
    return 1;
}

int EBuffer::BlockEnd() {
    CheckBlock();
    SetBE(EPos{VisToReal(Cursor.Row), Cursor.Col});
    return 1;
}

int EBuffer::BlockUnmark() {
    SetBB(BE);
    SetBE(EPos{-1, -1});
    SetBB(EPos{-1, -1});
    AutoExtend = 0;
    return 1;
}

int EBuffer::BlockExtendBegin() {
    CheckBlock();
    ExtendEnds = 0;
    AutoExtend = 0;
    EPos at{VisToReal(Cursor.Row), Cursor.Col};
    switch (BlockMode) {
    case 0: ExtendEnds = (BB.Row == at.Row ? 1 : 0) | (BE.Row == at.Row ? 2 : 0); break;
    case 1: ExtendEnds = (BB == at ? 1 : 0) | (BE == at ? 2 : 0); break;
    case 2:
        ExtendEnds = (BB.Row == at.Row ? 1 : 0) | (BE.Row == at.Row ? 2 : 0) | (BB.Col == at.Col ? 4 : 0) |
                     (BE.Col == at.Col ? 8 : 0);
        break;
    }
    if (ExtendEnds == 0) {
        // Not at a corner: the block starts afresh at the cursor.
        BlockBegin();
        BlockEnd();
        ExtendEnds = BlockMode == 2 ? 15 : 3;
    }
    return 1;
}

int EBuffer::BlockExtendEnd() {
    CheckBlock();
    if (BB.Row == -1 || BE.Row == -1 || BB.Col == -1 || BE.Col == -1) {
        // The block went since the extension began (or none began): a corner taken half from the
        // cursor would keep an unset column.
        ExtendEnds = 0;
        AutoExtend = 0;
        return 1;
    }
    EPos b = BB, e = BE;
    EPos at{VisToReal(Cursor.Row), Cursor.Col};
    switch (BlockMode) {
    case 0:
        if (ExtendEnds & 1)
            b = EPos{at.Row, 0};
        else if (ExtendEnds & 2)
            e = EPos{at.Row, 0};
        if (e.Row < b.Row) std::swap(b, e);
        break;
    case 1:
        if (ExtendEnds & 1)
            b = at;
        else if (ExtendEnds & 2)
            e = at;
        if (e < b) std::swap(b, e);
        break;
    case 2:
        if (ExtendEnds & 1)
            b.Row = at.Row;
        else if (ExtendEnds & 2)
            e.Row = at.Row;
        if (ExtendEnds & 4)
            b.Col = at.Col;
        else if (ExtendEnds & 8)
            e.Col = at.Col;
        if (e.Row < b.Row) std::swap(b.Row, e.Row);
        if (e.Col < b.Col) std::swap(b.Col, e.Col);
        break;
    }
    SetBB(b);
    SetBE(e);
    ExtendEnds = 0;
    AutoExtend = 0;
    return 1;
}

// Marking in mode m: the first command starts it, the same command again ends it with the block
// kept; a command of another mode starts afresh in its own mode.
static int BlockMark(EBuffer &b, int mode) {
    if (b.BlockMode != mode) {
        b.BlockUnmark();
        b.BlockMode = mode;
    }
    if (b.AutoExtend) {
        b.AutoExtend = 0;
        return 1;
    }
    b.BlockUnmark();
    b.AutoExtend = 1;
    return 1;
}

int EBuffer::BlockMarkStream() {
    return BlockMark(*this, 1);
}

int EBuffer::BlockMarkLine() {
    return BlockMark(*this, 0);
}

int EBuffer::BlockMarkColumn() {
    return BlockMark(*this, 2);
}

// Word selection sees three kinds of character: blanks, word characters and the rest.
static int CharClass(const EBuffer &b, char c) {
    if (c == ' ' || c == '\t') return 0;
    return b.Settings.WordChars.Has(static_cast<unsigned char>(c)) ? 1 : 2;
}

int EBuffer::BlockSelectWord() {
    if (!BlockUnmark()) return 0;
    BlockMode = 1;
    int row = VisToReal(Cursor.Row);
    const ETextLine *line = RealLine(row);
    int ofs = ColumnToOffset(line, Cursor.Col);
    if (ofs >= line->Count) return 0;
    const char *p = line->Chars.get();
    int kind = CharClass(*this, p[ofs]);
    int start = ofs;
    while (start > 0 && CharClass(*this, p[start - 1]) == kind)
        start--;
    int stop = ofs + 1;
    while (stop < line->Count && CharClass(*this, p[stop]) == kind)
        stop++;
    if (!SetBB(EPos{row, ScreenColumn(line, start)})) return 0;
    return SetBE(EPos{row, ScreenColumn(line, stop)});
}

int EBuffer::BlockSelectLine() {
    BlockUnmark();
    BlockMode = 1;
    int row = VisToReal(Cursor.Row);
    if (!SetBB(EPos{row, 0})) return 0;
    return SetBE(row + 1 < RCount ? EPos{row + 1, 0} : EPos{row, LineWidth(row)});
}

int EBuffer::BlockSelectPara() {
    return 1;
}
