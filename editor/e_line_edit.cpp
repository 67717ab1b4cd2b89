// Line operations shared by the typing, block and indentation commands, and the small kill and
// join commands that typing uses.
#include <algorithm>
#include <string>

#include "editor/e_buffer.h"
#include "editor/e_check.h"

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
            width++;
        else if (c == '\t' && Flag(bf::ExpandTabs))
            width = tabSize * (width / tabSize + 1);
        else
            break;
    }
    return width;
}

int EBuffer::ReplaceIndent(int row, int width, int *col) {
    width = std::max(width, 0);
    int old = LineIndentWidth(row);
    if (old == width) return 1;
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

int EBuffer::KillChar() {
    if (Cursor.Col < CurLineWidth()) return DeleteText(VisToReal(Cursor.Row), Cursor.Col, 1, 1);
    return LineJoin();
}

int EBuffer::LineJoin() {
    return JoinLine(VisToReal(Cursor.Row), Cursor.Col);
}
