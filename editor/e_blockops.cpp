// Operations on the text of a marked block.
#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "views/gui.h"

namespace {

// Where the character under the cursor (real row) stands once the block's text is gone.
EPos AfterKill(EPos at, EPos bb, EPos be, int mode) {
    switch (mode) {
    case 0:
        if (at.Row >= bb.Row && at.Row < be.Row)
            at.Row = bb.Row;
        else if (at.Row >= be.Row)
            at.Row -= be.Row - bb.Row;
        break;
    case 1:
        if (!(at < bb) && at < be)
            at = bb;
        else if (at.Row == be.Row && at.Col >= be.Col)
            at = EPos{bb.Row, bb.Col + at.Col - be.Col};
        else if (at.Row > be.Row)
            at.Row -= be.Row - bb.Row;
        break;
    case 2:
        if (at.Row >= bb.Row && at.Row < be.Row && at.Col >= bb.Col)
            at.Col = at.Col < be.Col ? bb.Col : at.Col - (be.Col - bb.Col);
        break;
    }
    return at;
}

int DeleteBlockText(EBuffer &b, EPos bb, EPos be, int mode) {
    switch (mode) {
    case 0:
        for (int i = bb.Row; i < be.Row; i++)
            if (!b.DeleteLine(bb.Row, 1)) return 0;
        return 1;
    case 1:
        if (bb.Row == be.Row) return b.DeleteText(bb.Row, bb.Col, be.Col - bb.Col, 1);
        if (!b.DeleteText(be.Row, 0, be.Col, 1)) return 0;
        for (int i = bb.Row + 1; i < be.Row; i++)
            if (!b.DeleteLine(bb.Row + 1, 1)) return 0;
        return b.DeleteText(bb.Row, bb.Col, -1, 1) && b.JoinLine(bb.Row, bb.Col);
    case 2:
        for (int row = bb.Row; row < be.Row; row++)
            if (!b.DeleteText(row, bb.Col, be.Col - bb.Col, 1)) return 0;
        return 1;
    }
    return 0;
}

// The scrap's lines into b at (row, col) in a block mode, marking them; 1, or 0 when an edit fails.
int PasteScrap(EBuffer &b, const EBuffer &scrap, int row, int col, int mode) {
    const int n = scrap.RCount;
    const ETextLine *first = scrap.RealLine(0);
    switch (mode) {
    case 0:
        for (int i = 0; i < n; i++)
            if (!b.InsertLine(row + i, 0, 1) || !b.InsertLinePiece(row + i, 0, -1, 0, scrap.RealLine(i)))
                return 0;
        return b.SetBB(EPos{row, 0}) && b.SetBE(EPos{row + n, 0});
    case 1: {
        if (n >= 2 && !b.SplitLine(row, col)) return 0;
        if (!b.InsertLinePiece(row, col, -1, 0, first)) return 0;
        if (n == 1) return b.SetBB(EPos{row, col}) && b.SetBE(EPos{row, col + scrap.LineWidth(0)});
        for (int i = 1; i < n - 1; i++)
            if (!b.InsertLine(row + i, 0, 1) || !b.InsertLinePiece(row + i, 0, -1, 0, scrap.RealLine(i)))
                return 0;
        if (!b.InsertLinePiece(row + n - 1, 0, -1, 0, scrap.RealLine(n - 1))) return 0;
        return b.SetBB(EPos{row, col}) && b.SetBE(EPos{row + n - 1, scrap.LineWidth(n - 1)});
    }
    case 2:
        for (int i = 0; i < n; i++) {
            if (row + i == b.RCount && !b.InsertLine(b.RCount, 0, 1)) return 0;
            if (!b.InsertLinePiece(row + i, col, -1, 0, scrap.RealLine(i)) || !b.TrimLineEnd(row + i))
                return 0;
        }
        if (row + n == b.RCount && !b.InsertLine(b.RCount, 0, 1)) return 0;
        return b.SetBB(EPos{row, col}) && b.SetBE(EPos{row + n, col + scrap.LineWidth(0)});
    default: return 1;
    }
}

} // namespace

int EBuffer::BlockPaste() {
    if (SysClipboard) ClipboardToScrap();
    if (!SS || SS->RCount == 0) return 0;
    // Columns must mean the same in both buffers; the scrap keeps no history of its own.
    SS->Settings.SetNumber(bf::TabSize, Settings.Num[bf::TabSize]);
    SS->Settings.Num[bf::ExpandTabs] = Settings.Num[bf::ExpandTabs];
    SS->Settings.Num[bf::Undo] = 0;
    SS->UndoSettingChanged();
    AutoExtend = 0;
    BlockUnmark();
    return PasteScrap(*this, *SS, VisToReal(Cursor.Row), Cursor.Col, BlockMode);
}

int EBuffer::BlockPasteStream() {
    BlockMode = 1;
    return BlockPaste();
}

int EBuffer::BlockPasteLine() {
    BlockMode = 0;
    return BlockPaste();
}

int EBuffer::BlockPasteColumn() {
    BlockMode = 2;
    return BlockPaste();
}

int EBuffer::BlockKill() {
    AutoExtend = 0;
    if (RCount == 0 || !CheckBlock()) return 0;
    // The cursor move below unmarks the block when KeepBlockOnMove is off, and the edits move the
    // corners with the text: the deletion works on the block as it was marked.
    const EPos bb = BB, be = BE;
    const int mode = BlockMode;
    InvalidateRows(bb.Row, -1);
    // The corners follow the deleted text without records of their own: keep the block for undo.
    if (!PushBlockUndo()) return 0;
    if (Flag(bf::Undo) == 1 &&
        !(PushUndoLong(Cursor.Col) && PushUndoLong(Cursor.Row) && PushUndoByte(uk::Position)))
        return 0;
    // The cursor moves first, so that its undo record replays onto the text it was made in.
    EPos to = AfterKill(EPos{VisToReal(Cursor.Row), Cursor.Col}, bb, be, mode);
    if (!MoveToReal(to.Col, to.Row, 0)) return 0;
    if (!DeleteBlockText(*this, bb, be, mode)) return 0;
    return BlockUnmark();
}
