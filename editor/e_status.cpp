// The status row of a buffer's view: position, modes, mode name, file name and the character
// under the cursor, or the view's message in their place.
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_cell.h"
#include "editor/e_numtext.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

namespace {

char BlockModeLetter(const EBuffer &b) {
    char letter = b.BlockMode == 0 ? 'L' : b.BlockMode == 2 ? 'C' : 'S';
    return b.AutoExtend ? char(letter - 'A' + 'a') : letter;
}

} // namespace

void EBuffer::DrawStatusRow(TCell *cells, int width, unsigned char attr, const EView *view,
                            const EEditPort &port) const {
    if (view && view->CurMsg) {
        PutStringCells(cells, 0, width, view->CurMsg, attr, width);
        return;
    }
    const int *num = Settings.Num;
    const int row = VisToReal(port.CurRow);
    // Formatted by hand: snprintf was most of the row's cost, and the row is drawn on every key.
    char left[64];
    char *p = PutDecimal(left, row + 1, 4);
    *p++ = ':';
    p = PutDecimal(p, port.CurCol + 1, 2);
    *p++ = ' ';
    *p++ = num[bf::Insert] ? 'I' : ' ';
    *p++ = num[bf::AutoIndent] ? 'A' : ' ';
    *p++ = num[bf::MatchCase] ? 'C' : ' ';
    *p++ = BlockModeLetter(*this);
    *p++ = num[bf::WordWrap] == 2 ? 'W' : num[bf::WordWrap] == 1 ? 'w' : ' ';
    *p++ = ' ';
    const char *modeName = Mode ? Mode->Name.c_str() : "";
    for (int i = 0; i < 6 && modeName[i]; i++)
        *p++ = modeName[i];
    *p++ = ' ';
    *p++ = Modified ? '*' : num[bf::ReadOnly] ? '%' : ' ';
    const int leftLen = int(p - left);
    const char *info = "      ";
    char code[16];
    if (row >= 0 && row < RCount) {
        const ETextLine *line = RealLine(row);
        int ofs = ColumnToOffset(line, port.CurCol);
        if (ofs < line->Count) {
            unsigned c = static_cast<unsigned char>(line->Chars[ofs]);
            char *q = PutUnsignedSpaced(code, c, 3);
            *q++ = ',';
            *PutHex2(q, c) = 0;
            info = code;
        } else if (ofs == line->Count) {
            info = row == RCount - 1 ? "   EOF" : "   EOL";
        }
    }
    char right[48];
    char *r = right;
    *r++ = ' ';
    for (const char *i = info; *i; i++)
        *r++ = *i;
    *r++ = ' ';
    r = PutDecimal(r, ModelNo, 0);
    const int rightLen = int(r - right);
    PutTextCells(cells, width - rightLen, width, right, attr, rightLen);
    PutTextCells(cells, 0, width, left, attr, leftLen);
    // A long name shows its end, where the file's own name is.
    const int room = width - leftLen - rightLen;
    const int nameLen = int(FileName.size());
    if (room > 0 && nameLen > 0) {
        int shown = nameLen < room ? nameLen : room;
        PutTextCells(cells, leftLen, width, FileName.data() + (nameLen - shown), attr, shown);
    }
}
