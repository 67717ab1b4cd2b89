// The status row of a buffer's view: position, modes, mode name, file name and the character
// under the cursor, or the view's message in their place.
#include <cstdio>
#include <cstring>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_cell.h"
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
    char left[64];
    std::snprintf(left, sizeof left, "%04d:%02d %c%c%c%c%c %.6s %c", row + 1, port.CurCol + 1,
                  num[bf::Insert] ? 'I' : ' ', num[bf::AutoIndent] ? 'A' : ' ',
                  num[bf::MatchCase] ? 'C' : ' ', BlockModeLetter(*this),
                  num[bf::WordWrap] == 2   ? 'W'
                  : num[bf::WordWrap] == 1 ? 'w'
                                           : ' ',
                  Mode ? Mode->Name.c_str() : "",
                  Modified            ? '*'
                  : num[bf::ReadOnly] ? '%'
                                      : ' ');
    char info[16] = "      ";
    if (row >= 0 && row < RCount) {
        const ETextLine *line = RealLine(row);
        int ofs = ColumnToOffset(line, port.CurCol);
        if (ofs < line->Count) {
            unsigned c = static_cast<unsigned char>(line->Chars[ofs]);
            std::snprintf(info, sizeof info, "%3u,%02X", c, c);
        } else if (ofs == line->Count) {
            std::snprintf(info, sizeof info, "%s", row == RCount - 1 ? "   EOF" : "   EOL");
        }
    }
    char right[48];
    std::snprintf(right, sizeof right, " %s %d", info, ModelNo);
    const int leftLen = int(std::strlen(left));
    const int rightLen = int(std::strlen(right));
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
