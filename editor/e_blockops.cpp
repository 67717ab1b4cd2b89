// Operations on the text of a marked block.
#include "editor/e_buffer.h"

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

} // namespace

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
