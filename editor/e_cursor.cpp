// Cursor movement commands.
#include "editor/e_buffer.h"

int EBuffer::MoveTabStart() {
    const ETextLine *line = VisLine(Cursor.Row);
    int ofs = ColumnToOffset(line, Cursor.Col);
    if (ofs < line->Count && line->Chars[ofs] == '\t') return MoveTo(ScreenColumn(line, ofs), Cursor.Row, 0);
    return 1;
}

int EBuffer::MoveTabEnd() {
    const ETextLine *line = VisLine(Cursor.Row);
    int ofs = ColumnToOffset(line, Cursor.Col);
    if (ofs < line->Count && line->Chars[ofs] == '\t' && ScreenColumn(line, ofs) < Cursor.Col)
        return MoveTo(ScreenColumn(line, ofs + 1), Cursor.Row, 0);
    return 1;
}
