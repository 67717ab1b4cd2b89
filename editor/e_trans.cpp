// Character translation: the case tables, the from and to texts of a translation, and applying a table to the
// character under the cursor, the cursor's line or the block.
#include "editor/e_trans.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "views/o_buffer_prompt.h"

namespace {

// Maps every byte to itself, so that any byte a translation or case table does not name is left as
// it is.
void SetIdentity(TransTable &table) {
    for (int c = 0; c < 256; c++)
        table[std::size_t(c)] = static_cast<unsigned char>(c);
}

// The bytes a from or to text stands for. The bytes are counted as unsigned values, so a range
// that ends at 255 or starts above 127 neither wraps nor runs on.
std::string Expand(std::string_view text) {
    // Walks the text once; a byte followed by '-' and another byte opens a range. For example,
    // "a-c-e" pushes 'a', then 'b' and 'c' for the first range, then 'd' and 'e', giving "abcde".
    // A descending range such as "z-x" gives "zyx". A '-' at the end or the start stays a literal
    // byte, so "a-" gives "a-".
    std::string out;
    std::size_t i = 0, n = text.size();
    while (i < n) {
        int b = static_cast<unsigned char>(text[i++]);
        out.push_back(char(b));
        // The end of a range also begins the next one: "a-c-e" is a to e.
        while (i + 1 < n && text[i] == '-') {
            int e = static_cast<unsigned char>(text[i + 1]);
            // An equal pair such as "a-a" adds nothing after the first byte, because the loop ends
            // before stepping.
            int step = e > b ? 1 : -1;
            for (int c = b; c != e;) {
                c += step;
                out.push_back(char(c));
            }
            b = e;
            i += 2;
        }
    }
    return out;
}

TransTable CaseTable(int kind) {
    TransTable table;
    BuildCaseTable(table, kind);
    return table;
}

} // namespace

// Byte i of the expanded from text maps to byte i of the expanded to text, so from "a-c" and to
// "x-z" map a to x, b to y and c to z. A byte repeated in from keeps its last mapping. With
// unequal lengths, only the shorter length's pairs are set and 0 is returned. A null text leaves
// the identity and gives 0.
int ParseTransSpec(const char *from, const char *to, TransTable &table) {
    SetIdentity(table);
    if (!from || !to) return 0;
    const std::string f = Expand(from), t = Expand(to);
    std::size_t n = std::min(f.size(), t.size());
    for (std::size_t i = 0; i < n; i++)
        table[static_cast<unsigned char>(f[i])] = static_cast<unsigned char>(t[i]);
    return f.size() == t.size() ? 1 : 0;
}

// Kind 0 makes the upper-case table, kind 1 the lower-case table, and kind 2 runs both loops so
// that letters swap case. Any other kind leaves the identity and returns 0.
int BuildCaseTable(TransTable &table, int kind) {
    SetIdentity(table);
    if (kind < 0 || kind > 2) return 0;
    // Case is ASCII only, whatever the locale says about the bytes above 127.
    if (kind == 0 || kind == 2)
        for (int c = 'a'; c <= 'z'; c++)
            table[std::size_t(c)] = static_cast<unsigned char>(c - 32);
    if (kind == 1 || kind == 2)
        for (int c = 'A'; c <= 'Z'; c++)
            if (table[std::size_t(c)] == c) table[std::size_t(c)] = static_cast<unsigned char>(c + 32);
    return 1;
}

// Records count characters of the real line from ofs for undo, then replaces them through the table.
static int TranslateRange(EBuffer &b, int row, int ofs, int count, const TransTable &table) {
    // Undo is recorded before any byte changes; when recording fails, the line is untouched. The
    // caller keeps ofs + count within the line.
    if (!b.RecordCharsChange(row, ofs, count)) return 0;
    ETextLine *line = b.RealLine(row);
    char *p = line->Chars.get() + ofs;
    for (int i = 0; i < count; i++)
        p[i] = char(table[static_cast<unsigned char>(p[i])]);
    line->CharsChanged(ofs, count);
    return 1;
}

int EBuffer::TranslateChar(const TransTable &table) {
    int row = VisToReal(Cursor.Row);
    if (row < 0 || row >= RCount) return 0;
    const ETextLine *line = RealLine(row);
    // A cursor past the line's end, in virtual space, has no character under it, so 0 is returned.
    int ofs = ColumnToOffset(line, Cursor.Col);
    if (ofs < 0 || ofs >= line->Count) return 0;
    return TranslateRange(*this, row, ofs, 1, table);
}

int EBuffer::TranslateLine(const TransTable &table) {
    int row = VisToReal(Cursor.Row);
    if (row < 0 || row >= RCount) return 0;
    int count = RealLine(row)->Count;
    // An empty line counts as done, with nothing recorded for undo.
    return count == 0 ? 1 : TranslateRange(*this, row, 0, count, table);
}

int EBuffer::TranslateBlock(const TransTable &table) {
    if (RCount == 0 || !CheckBlock()) return 0;
    for (int row = BB.Row; row <= BE.Row; row++) {
        const ETextLine *line = RealLine(row);
        int from = 0, to = line->Count;
        // Mode 0 takes whole lines, with BE.Row excluded. Mode 1 runs from BB.Col on the first row
        // to BE.Col on the last. Mode 2 takes columns BB.Col..BE.Col on each row before BE.Row,
        // converted to offsets line by line so that tabs are taken into account.
        switch (BlockMode) {
        case 0:
            if (row == BE.Row) continue;
            break;
        case 1:
            if (row == BB.Row) from = ColumnToOffset(line, BB.Col);
            if (row == BE.Row) to = ColumnToOffset(line, BE.Col);
            break;
        case 2:
            if (row == BE.Row) continue;
            from = ColumnToOffset(line, BB.Col);
            to = ColumnToOffset(line, BE.Col);
            break;
        default: continue;
        }
        // Offsets are clamped to the line, so a short line in a column block gives from >= to and
        // is skipped.
        from = std::max(0, std::min(from, line->Count));
        to = std::max(0, std::min(to, line->Count));
        if (from >= to) continue;
        // A row that fails stops the walk at once.
        if (!TranslateRange(*this, row, from, to - from, table)) return 0;
    }
    InvalidateRows(BB.Row, BE.Row);
    return 1;
}

// The texts come from the macro arguments or a prompt, each up to 512 bytes.
int EBuffer::AskTransSpec(MacroCursor &args, EView *view, TransTable &table) {
    char from[512] = "", to[512] = "";
    if (!StringValue(args, view, "Trans From", int(sizeof from), hist::Trans, from)) return 0;
    if (!StringValue(args, view, "Trans To", int(sizeof to), hist::Trans, to)) return 0;
    if (ParseTransSpec(from, to, table)) return 1;
    Msg(3, "Bad Trans Arguments %s %s.", from, to);
    return 0;
}

// The case table is built anew for every call.
int EBuffer::CharCaseUp() {
    return TranslateChar(CaseTable(0));
}
int EBuffer::CharCaseDown() {
    return TranslateChar(CaseTable(1));
}
int EBuffer::CharCaseToggle() {
    return TranslateChar(CaseTable(2));
}
int EBuffer::LineCaseUp() {
    return TranslateLine(CaseTable(0));
}
int EBuffer::LineCaseDown() {
    return TranslateLine(CaseTable(1));
}
int EBuffer::LineCaseToggle() {
    return TranslateLine(CaseTable(2));
}
int EBuffer::BlockCaseUp() {
    return TranslateBlock(CaseTable(0));
}
int EBuffer::BlockCaseDown() {
    return TranslateBlock(CaseTable(1));
}
int EBuffer::BlockCaseToggle() {
    return TranslateBlock(CaseTable(2));
}

int EBuffer::CharTrans(MacroCursor &cursor, EView *view) {
    TransTable table;
    // The table is applied only when both texts were given and their expanded lengths match.
    return AskTransSpec(cursor, view, table) && TranslateChar(table);
}
int EBuffer::LineTrans(MacroCursor &cursor, EView *view) {
    TransTable table;
    return AskTransSpec(cursor, view, table) && TranslateLine(table);
}
int EBuffer::BlockTrans(MacroCursor &cursor, EView *view) {
    TransTable table;
    return AskTransSpec(cursor, view, table) && TranslateBlock(table);
}
