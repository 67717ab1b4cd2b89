/*
 * Converts between a buffer and the cursor-text form of cursor_text.h. MakeWithCursor splits the
 * text at '\n', drops the marks and places the cursor from them. ShowWithCursor writes the real
 * lines back out and puts the mark in again.
 */
#include "cursor_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "buffer_fixture.h"

std::unique_ptr<EBuffer> MakeWithCursor(EModel **ring, std::string_view text) {
    std::vector<std::string> lines(1);
    EPos cursor{-1, -1};
    int fill = 0;
    // Each '~' adds one to fill wherever it stands. '|' records its row and the byte offset
    // reached so far on that line.
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c == '~') {
            fill++;
        } else if (c == '|') {
            cursor = EPos{int(lines.size()) - 1, int(lines.back().size())};
        } else {
            lines.back() += c;
        }
    }
    auto b = MakeBuffer(ring, lines);
    EXPECT_NE(cursor.Row, -1) << "no cursor mark in \"" << text << "\"";
    if (cursor.Row != -1) {
        // The mark's column: its offset's column, plus the fillers before it.
        const ETextLine *line = b->RealLine(cursor.Row);
        // For "ab~~|" the offset is 2, its screen column is 2, and the 2 fillers make column 4.
        b->Cursor = EPos{cursor.Row, b->ScreenColumn(line, cursor.Col) + fill};
    }
    return b;
}

std::string ShowWithCursor(const EBuffer &b) {
    std::string out;
    // The cursor's row is a visible one; it is mapped to a real row because the loop walks real
    // lines.
    int row = b.VisToReal(b.Cursor.Row);
    for (int i = 0; i < b.RCount; i++) {
        const ETextLine *line = b.RealLine(i);
        std::string text(line->Chars.get(), std::size_t(line->Count));
        if (i == row) {
            int width = b.LineWidth(i);
            // A cursor at or past the line's width is written as one '~' per missing column and
            // then '|'. Column 5 on "abc" gives "abc~~|".
            if (b.Cursor.Col >= width) {
                text += std::string(std::size_t(b.Cursor.Col - width), '~') + "|";
            } else {
                // Otherwise the mark goes in front of the character found at the cursor's column
                // through its offset.
                int ofs = b.ColumnToOffset(line, b.Cursor.Col);
                // A cursor inside a tab shows as a mark before it with the column spelled out.
                std::string mark =
                    b.ScreenColumn(line, ofs) == b.Cursor.Col ? "|" : "|@" + std::to_string(b.Cursor.Col);
                text.insert(std::size_t(ofs), mark);
            }
        }
        if (i > 0) out += '\n';
        out += text;
    }
    return out;
}
