#include "highlight/h_indent.h"

#include <algorithm>

#include "editor/e_buffer.h"

int IndentPlain(EBuffer &b, int row, int type) {
    int width = b.LineIndentWidth(row - 1);
    int col = b.Cursor.Col;
    // The cursor follows its character, so a tab after the indentation that changes its width
    // cannot leave it on other text.
    if (!b.ReplaceIndent(row, width, type ? &col : nullptr)) return 0;
    return type == 0 || b.MoveToReal(std::max(col, width), row, 0);
}

int IndentLikePrevLine(EBuffer &b, int row) {
    return b.ReplaceIndent(row, b.LineIndentWidth(row - 1), nullptr);
}
