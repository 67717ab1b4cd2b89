/*
 * Helpers shared by the indenters: the plain indenters that copy the row above's width, tests on a
 * row's text by offset or screen column, label detection, a per-indentation store of highlight
 * states, and the last step that writes the indentation and places the cursor. IndentStates asks
 * the buffer once per row for its states and keeps them in Maps. Row summaries and block jumps go
 * to the buffer's IndentRowCache only for rows above the indented one.
 */
#include "highlight/h_indent.h"

#include <algorithm>
#include <cstring>

#include "editor/e_buffer.h"
#include "highlight/h_run.h"

int IndentPlain(EBuffer &b, int row, int type) {
    int width = b.LineIndentWidth(row - 1);
    int col = b.Cursor.Col;
    // The cursor follows its character, so a tab after the indentation that changes its width
    // cannot leave it on other text.
    if (!b.ReplaceIndent(row, width, type ? &col : nullptr)) return 0;
    // With type 0 a successful edit returns 1; otherwise the cursor goes to the column it
    // followed, but never into the new indentation: width 4 with the cursor at 2 moves it to 4.
    return type == 0 || b.MoveToReal(std::max(col, width), row, 0);
}

int IndentLikePrevLine(EBuffer &b, int row) {
    return b.ReplaceIndent(row, b.LineIndentWidth(row - 1), nullptr);
}

int AllCharsAre(const unsigned char *bytes, unsigned char c, int n) {
    // A negative n counts as no bytes, so the result is 1.
    return std::all_of(bytes, bytes + std::max(n, 0), [c](unsigned char x) { return x == c; });
}

int TextAtOffset(const EBuffer &b, int row, int offset, std::string_view text, int wholeWord) {
    if (row < 0 || row >= b.RCount || offset < 0) return 0;
    const ETextLine *line = b.RealLine(row);
    const int end = offset + int(text.size());
    // The text must fit in the line before memcmp reads it: "else" at offset 6 of a 9-character
    // line fails, since 10 > 9.
    if (end > line->Count || std::memcmp(line->Chars.get() + offset, text.data(), text.size()) != 0) return 0;
    return !wholeWord || end == line->Count || !IsWordChar(static_cast<unsigned char>(line->Chars[end]));
}

int TextAtColumn(const EBuffer &b, int row, int column, std::string_view text, int, int wholeWord) {
    if (row < 0 || row >= b.RCount) return 0;
    return TextAtOffset(b, row, b.ColumnToOffset(b.RealLine(row), column), text, wholeWord);
}

int FirstNonBlank(const EBuffer &b, int row) {
    const ETextLine *line = b.RealLine(row);
    int i = 0;
    while (i < line->Count && IsBlank(static_cast<unsigned char>(line->Chars[i])))
        i++;
    return i;
}

int IsLabelRow(const EBuffer &b, int row, bool notScope) {
    if (row < 0 || row >= b.RCount) return 0;
    // A row that begins inside a comment or string is never a label.
    if (row > 0 && b.RealLine(row - 1)->EndState != 0) return 0;
    const ETextLine *line = b.RealLine(row);
    const char *text = line->Chars.get();
    int i = FirstNonBlank(b, row);
    const int name = i;
    while (i < line->Count && IsWordChar(static_cast<unsigned char>(text[i])))
        i++;
    const int nameLength = i - name;
    while (i < line->Count && IsBlank(static_cast<unsigned char>(text[i])))
        i++;
    if (nameLength == 0 || i >= line->Count || text[i] != ':') return 0;
    // With notScope, "std::" is no label, but "a::" still is, its name being one character.
    return !(notScope && nameLength > 1 && i + 1 < line->Count && text[i + 1] == ':');
}

IndentStates::IndentStates(EBuffer &b, int row, IndentRowCache::Summarizer summarize,
                           IndentRowCache::Counter count, const unsigned (&masks)[IndentRowCache::kMasks])
    : B(b), Last(row), Rows(IndentRowsOf(b, summarize, count, masks)) {}

const unsigned char *IndentStates::Of(int row) {
    // Rows below the indented row are refused, as their states may change with the edit.
    if (row < 0 || row > Last) return nullptr;
    std::unique_ptr<char[]> &map = Maps[row];
    int len = 0;
    // A failure leaves the entry empty, so a later call for the row asks the buffer again.
    if (!map && !B.LineColors(row, &len, map)) map.reset();
    return reinterpret_cast<const unsigned char *>(map.get());
}

int FinishIndent(EBuffer &b, int row, int e, int w0, int type) {
    e = std::max(e, 0);
    if (!b.ReplaceIndent(row, e, nullptr)) return 0;
    if (type == 2) return b.MoveToReal(e, row, 0);
    if (type != 1) return 1;
    // The cursor shifts by the change of width: old width 2, new 6, column 5 goes to 9; it never
    // lands inside the indentation and is held at the line's width.
    int col = std::max(b.Cursor.Col + e - w0, e);
    const int width = b.LineWidth(row);
    if (col > width) col = std::max(width, e);
    return b.MoveToReal(col, row, 0);
}
