// Line operations shared by the typing, block and indentation commands, and the commands that
// insert, split, join, indent, duplicate, centre and trim lines.
#include <algorithm>
#include <string>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_tabindex.h"
#include "highlight/h_cindent.h"
#include "highlight/h_indent.h"
#include "highlight/h_rexx.h"

static constexpr const char *kCheckUnit = "e_buffer";

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int EBuffer::CurLineWidth() const {
    return LineWidth(VisToReal(Cursor.Row));
}

int EBuffer::LineIndentWidth(int row) const {
    if (row < 0 || row >= RCount) return 0;
    const ETextLine *line = RealLine(row);
    int tabSize = TabSize();
    int width = 0;
    for (int i = 0; i < line->Count; i++) {
        char c = line->Chars[i];
        if (c == ' ')
            width = std::min(width + 1, kMaxPosition);
        else if (c == '\t' && Flag(bf::ExpandTabs))
            width = tabwalk::NextTabStop(width, tabSize);
        else
            break;
    }
    return width;
}

int EBuffer::ReplaceIndent(int row, int width, int *col) {
    width = std::max(width, 0);
    int old = LineIndentWidth(row);
    if (old == width) return 1;
    // Indentation that reaches the largest column would be a billion blanks no one can see.
    if (width >= kMaxPosition) return 0;
    const ETextLine *line = RealLine(row);
    int oldCount = line->Count;
    int cursorOfs = col ? ColumnToOffset(line, *col) : 0;
    if (!DeleteText(row, 0, old, 1)) return 0;
    // Without ExpandTabs a tab is not indentation, so tabs written here would pile up at every pass.
    std::string run;
    if (Flag(bf::IndentWithTabs) && Flag(bf::ExpandTabs)) {
        run.assign(std::size_t(width / TabSize()), '\t');
        run.append(std::size_t(width % TabSize()), ' ');
    } else {
        run.assign(std::size_t(width), ' ');
    }
    // One insertion at column 0; the stored positions move by the new width in columns.
    if (!InsertText(row, 0, int(run.size()), run.data(), 0)) return 0;
    ShiftAllMarks(1, row, 0, 0, width);
    if (col) {
        line = RealLine(row);
        *col = *col <= old ? width : ScreenColumn(line, cursorOfs + line->Count - oldCount);
    }
    return 1;
}

int EBuffer::SetLineIndent(int row, int width) {
    if (row < 0 || row >= RCount) return 0;
    width = std::max(width, 0);
    int old = LineIndentWidth(row);
    if (!ReplaceIndent(row, width, nullptr)) return 0;
    return width - old;
}

int EBuffer::IsBlankLine(int row) const {
    E_CHECK_TEXT(row >= 0 && row < RCount, "Row >= 0 && Row < RCount");
    const ETextLine *line = RealLine(row);
    return std::all_of(line->Chars.get(), line->Chars.get() + line->Count, IsBlank);
}

int EBuffer::TrimLineEnd(int row) {
    const ETextLine *line = RealLine(row);
    int end = line->Count;
    while (end > 0 && IsBlank(line->Chars[end - 1]))
        end--;
    // Nothing to trim changes nothing, so a read-only buffer is not asked.
    if (end == line->Count) return 1;
    return DeleteText(row, ScreenColumn(line, end), -1, 1);
}

int EBuffer::FileTrim() {
    for (int row = 0; row < RCount; row++)
        if (!TrimLineEnd(row)) return 0;
    return 1;
}

int EBuffer::LineJoin() {
    return JoinLine(VisToReal(Cursor.Row), Cursor.Col);
}

int EBuffer::LineInsert() {
    return InsertLine(VisToReal(Cursor.Row), 0, 1);
}

int EBuffer::LineAdd() {
    return InsertLine(VisToReal(Cursor.Row), 1, 1) && MoveDown();
}

int EBuffer::LineSplit() {
    int row = VisToReal(Cursor.Row);
    if (!SplitLine(row, Cursor.Col)) return 0;
    return !Flag(bf::Trim) || TrimLineEnd(row);
}

int EBuffer::LineNew() {
    int col = Cursor.Col;
    if (!SplitLine(VisToReal(Cursor.Row), col) || !MoveDown()) return 0;
    if (col == 0) return 1;
    if (!MoveLineStart() || !LineIndent()) return 0;
    return !Flag(bf::Trim) || TrimLineEnd(VisToReal(Cursor.Row) - 1);
}

int EBuffer::LineIndent() {
    int row = VisToReal(Cursor.Row);
    if (Flag(bf::AutoIndent)) {
        int done;
        switch (Flag(bf::IndenterId)) {
        case 1: done = IndentC(*this, row, 1); break;
        case 2: done = IndentRexx(*this, row, 1); break;
        case 3: done = IndentLikePrevLine(*this, row); break;
        default: done = IndentPlain(*this, row, 1); break;
        }
        if (!done) return 0;
    }
    return !Flag(bf::Trim) || TrimLineEnd(row);
}

int EBuffer::LineTrim() {
    return TrimLineEnd(VisToReal(Cursor.Row));
}

int EBuffer::LineDuplicate() {
    int row = VisToReal(Cursor.Row);
    if (!InsertLine(row, 1, 1)) return 0;
    const ETextLine *line = RealLine(row);
    return InsertChars(row + 1, 0, line->Count, line->Chars.get());
}

int EBuffer::LineCenter() {
    if (!LineTrim()) return 0;
    int row = VisToReal(Cursor.Row);
    int indent = LineIndentWidth(row);
    int text = CurLineWidth() - indent;
    int left = Flag(bf::LeftMargin);
    int width = std::max(left + (Flag(bf::RightMargin) - left - text) / 2, left);
    // No change in width means the line was centred already, and that counts as a failure.
    return SetLineIndent(row, width) != 0;
}

int EBuffer::BlockTrim() {
    AutoExtend = 0;
    if (RCount == 0 || !CheckBlock()) return 0;
    InvalidateRows(BB.Row, BE.Row);
    int last = BlockMode == 1 && BE.Col > 0 ? BE.Row : BE.Row - 1;
    for (int row = BB.Row; row <= last; row++)
        if (!TrimLineEnd(row)) return 0;
    return 1;
}
