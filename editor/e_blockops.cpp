// Operations on the text of a marked block, and the scrap buffer that copies go through.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "views/gui.h"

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

// The scrap's lines into b at (row, col) in a block mode, marking them; 1, or 0 when an edit fails.
int PasteScrap(EBuffer &b, const EBuffer &scrap, int row, int col, int mode) {
    const int n = scrap.RCount;
    const ETextLine *first = scrap.RealLine(0);
    switch (mode) {
    case 0:
        for (int i = 0; i < n; i++)
            if (!b.InsertLine(row + i, 0, 1) || !b.InsertLinePiece(row + i, 0, -1, 0, scrap.RealLine(i)))
                return 0;
        return b.SetBB(EPos{row, 0}) && b.SetBE(EPos{row + n, 0});
    case 1: {
        if (n >= 2 && !b.SplitLine(row, col)) return 0;
        if (!b.InsertLinePiece(row, col, -1, 0, first)) return 0;
        if (n == 1) return b.SetBB(EPos{row, col}) && b.SetBE(EPos{row, col + scrap.LineWidth(0)});
        for (int i = 1; i < n - 1; i++)
            if (!b.InsertLine(row + i, 0, 1) || !b.InsertLinePiece(row + i, 0, -1, 0, scrap.RealLine(i)))
                return 0;
        if (!b.InsertLinePiece(row + n - 1, 0, -1, 0, scrap.RealLine(n - 1))) return 0;
        return b.SetBB(EPos{row, col}) && b.SetBE(EPos{row + n - 1, scrap.LineWidth(n - 1)});
    }
    case 2:
        for (int i = 0; i < n; i++) {
            if (row + i == b.RCount && !b.InsertLine(b.RCount, 0, 1)) return 0;
            if (!b.InsertLinePiece(row + i, col, -1, 0, scrap.RealLine(i)) || !b.TrimLineEnd(row + i))
                return 0;
        }
        if (row + n == b.RCount && !b.InsertLine(b.RCount, 0, 1)) return 0;
        return b.SetBB(EPos{row, col}) && b.SetBE(EPos{row + n, col + scrap.LineWidth(0)});
    default: return 1;
    }
}

// Columns must mean the same in the scrap as in the buffer; the scrap keeps no history of its own.
void FitScrapTo(const EBuffer &b) {
    SS->Settings.SetNumber(bf::TabSize, b.Settings.Num[bf::TabSize]);
    SS->Settings.Num[bf::ExpandTabs] = b.Settings.Num[bf::ExpandTabs];
    SS->Settings.Num[bf::Undo] = 0;
    SS->UndoSettingChanged();
}

// Appends the columns [from, from + count) of a line of b (count -1: to its end) to the scrap,
// as a new line or, with join, onto the end of its last line.
int CopyPiece(const EBuffer &b, int row, int from, int count, bool join) {
    const ETextLine *line = b.RealLine(row);
    if (!join && !SS->InsertLine(SS->RCount, 0, 0)) return 0;
    int last = SS->RCount - 1;
    return SS->InsertLinePiece(last, SS->LineWidth(last), count, from, line);
}

int CopyBlockText(const EBuffer &b, EPos bb, EPos be, int mode, bool append) {
    switch (mode) {
    case 0:
        for (int row = bb.Row; row < be.Row; row++)
            if (!CopyPiece(b, row, 0, -1, false)) return 0;
        return 1;
    case 1: {
        // Appended streams continue each other.
        bool join = append && SS->RCount > 0;
        if (bb.Row == be.Row) return CopyPiece(b, bb.Row, bb.Col, be.Col - bb.Col, join);
        if (!CopyPiece(b, bb.Row, bb.Col, -1, join)) return 0;
        for (int row = bb.Row + 1; row < be.Row; row++)
            if (!CopyPiece(b, row, 0, -1, false)) return 0;
        return CopyPiece(b, be.Row, 0, be.Col, false);
    }
    case 2:
        for (int row = bb.Row; row < be.Row; row++)
            if (!CopyPiece(b, row, bb.Col, be.Col - bb.Col, false) ||
                !SS->PadLine(SS->RCount - 1, be.Col - bb.Col))
                return 0;
        return 1;
    }
    return 0;
}

// Rewrites a line to text, changing only the characters between the common head and tail.
int ReplaceLineText(EBuffer &b, int row, std::string_view text) {
    const ETextLine *line = b.RealLine(row);
    std::string_view old(line->Chars.get(), std::size_t(line->Count));
    std::size_t head = 0;
    while (head < old.size() && head < text.size() && old[head] == text[head])
        head++;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < text.size() - head &&
           old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        tail++;
    int removed = int(old.size() - head - tail), added = int(text.size() - head - tail);
    if (removed > 0 && !b.DeleteChars(row, int(head), removed)) return 0;
    return added == 0 || b.InsertChars(row, int(head), added, text.data() + head);
}

// The line with every tab turned into blanks up to the next tab stop into out; false when the blanks
// would make it longer than a line can be.
bool UnTabbed(std::string_view line, int tabSize, std::string &out) {
    out.clear();
    out.reserve(line.size());
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        const std::size_t blanks = std::size_t(tabSize) - out.size() % std::size_t(tabSize);
        if (blanks > std::size_t(INT_MAX) - out.size()) return false;
        out.append(blanks, ' ');
    }
    return out.size() <= std::size_t(INT_MAX);
}

// The line with runs of blanks that reach a tab stop turned into tabs; columns are kept.
std::string EnTabbed(std::string_view line, int tabSize, bool expandTabs) {
    std::string out;
    out.reserve(line.size());
    long long col = 0;      // the screen column of the character in hand, wide for wide tabs
    long long runStart = 0; // where the spaces at the end of out begin
    int run = 0;      // how many spaces end out
    for (char c : line) {
        if (c == ' ') {
            if (run == 0) runStart = col;
            out += ' ';
            run++;
            if ((col + 1) % tabSize == 0 && col > runStart) {
                // The spaces of this tab cell become one tab; a lone space at a cell end stays.
                int n = int(col - std::max(runStart, col + 1 - tabSize) + 1);
                out.resize(out.size() - std::size_t(n));
                out += '\t';
                run = 0;
            }
            col++;
        } else if (c == '\t') {
            // The tab absorbs the spaces before it in its own cell.
            int n = int(std::min<long long>(run, col % tabSize));
            if (!expandTabs) n = 0;
            out.resize(out.size() - std::size_t(n));
            out += '\t';
            run = 0;
            col = expandTabs ? tabSize * (col / tabSize + 1) : col + 1;
        } else {
            out += c;
            run = 0;
            col++;
        }
    }
    return out;
}

} // namespace

int EBuffer::BlockPaste() {
    if (SysClipboard) ClipboardToScrap();
    if (!SS || SS->RCount == 0) return 0;
    FitScrapTo(*this);
    AutoExtend = 0;
    BlockUnmark();
    return PasteScrap(*this, *SS, VisToReal(Cursor.Row), Cursor.Col, BlockMode);
}

int EBuffer::BlockPasteStream() {
    BlockMode = 1;
    return BlockPaste();
}

int EBuffer::BlockPasteLine() {
    BlockMode = 0;
    return BlockPaste();
}

int EBuffer::BlockPasteColumn() {
    BlockMode = 2;
    return BlockPaste();
}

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
    // Rows shown or gone under folds on the way leave the visible row pointing at another line:
    // the cursor goes where the character it was on now stands.
    to.Row = std::min(to.Row, RCount - 1);
    if ((Cursor.Row >= VCount || VisToReal(Cursor.Row) != to.Row || Cursor.Col != to.Col) &&
        !MoveToReal(to.Col, to.Row, 0))
        return 0;
    return BlockUnmark();
}

int EBuffer::BlockCopy(int append) {
    AutoExtend = 0;
    if (RCount == 0 || !CheckBlock() || !SS) return 0;
    if (!append)
        SS->Clear();
    else if (SysClipboard)
        ClipboardToScrap();
    SS->BlockMode = BlockMode;
    FitScrapTo(*this);
    int done = CopyBlockText(*this, BB, BE, BlockMode, append != 0);
    if (SysClipboard) ScrapToClipboard();
    return done;
}

int EBuffer::BlockCut(int append) {
    return BlockCopy(append) && BlockKill();
}

int EBuffer::ClipClear() {
    if (!SS) return 0;
    SS->Clear();
    if (SysClipboard) ScrapToClipboard();
    return 1;
}

int EBuffer::BlockClear() {
    return 0;
}

namespace {

// One column of indentation more (by 1) or less (by -1) on every line of the block.
int ShiftBlock(EBuffer &b, int by) {
    b.AutoExtend = 0;
    if (b.RCount == 0 || !b.CheckBlock()) return 0;
    const EPos bb = b.BB, be = b.BE;
    b.InvalidateRows(bb.Row, be.Row);
    if (!b.MoveToReal(bb.Col, bb.Row, 0)) return 0;
    for (int row = bb.Row; row <= be.Row && row < b.RCount; row++) {
        if (b.BlockMode == 2) {
            if (row == be.Row) break;
            // The block's text moves one column; the column pushed out of the block is lost.
            int insertAt = by > 0 ? bb.Col : be.Col, deleteAt = by > 0 ? be.Col : bb.Col;
            if (!b.InsertText(row, insertAt, 1, nullptr, 0) || !b.DeleteText(row, deleteAt, 1, 0)) return 0;
        } else {
            if (row == be.Row && be.Col == 0) break;
            int width = b.LineIndentWidth(row);
            if (by < 0 && width == 0) continue;
            if (!b.ReplaceIndent(row, width + by, nullptr)) return 0;
        }
    }
    return b.MoveToReal(bb.Col, bb.Row, 0);
}

} // namespace

int EBuffer::BlockIndent() {
    return ShiftBlock(*this, 1);
}

int EBuffer::BlockUnindent() {
    return ShiftBlock(*this, -1);
}

int EBuffer::BlockReIndent() {
    AutoExtend = 0;
    if (RCount == 0 || !CheckBlock()) return 0;
    const EPos bb = BB, be = BE;
    const EPos back{VisToReal(Cursor.Row), Cursor.Col};
    for (int row = bb.Row; row < be.Row; row++)
        if (!MoveToReal(0, row, 0) || !LineIndent()) return 0;
    return MoveToReal(back.Col, back.Row, 0);
}

int EBuffer::BlockSort(int reverse) {
    if (RCount == 0 || !CheckBlock()) return 0;
    const int first = BB.Row;
    const int last = BlockMode == 1 && BE.Col > 0 ? BE.Row : BE.Row - 1;
    if (last - first + 1 < 2) return 1;
    const bool column = BlockMode == 2;
    const int fromCol = BB.Col, keyMax = BE.Col - BB.Col;
    // The keys are taken once: the lines do not change while the sort runs.
    struct Entry {
        std::string_view Key;
        int Row;
    };
    std::vector<Entry> order;
    order.reserve(std::size_t(last - first + 1));
    for (int row = first; row <= last; row++) {
        const ETextLine *line = RealLine(row);
        std::string_view text(line->Chars.get(), std::size_t(line->Count));
        if (column) {
            std::size_t ofs = std::size_t(ColumnToOffset(line, fromCol));
            text = ofs < text.size() ? text.substr(ofs, std::size_t(keyMax)) : std::string_view();
        }
        order.push_back(Entry{text, row});
    }
    static const auto lower = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; c++)
            table[std::size_t(c)] = (unsigned char)std::tolower(c);
        return table;
    }();
    const bool matchCase = Flag(bf::MatchCase) != 0;
    auto compare = [&](const Entry &ea, const Entry &eb) {
        std::string_view ka = ea.Key, kb = eb.Key;
        std::size_t n = std::min(ka.size(), kb.size());
        int r = 0;
        if (matchCase) {
            r = n ? std::memcmp(ka.data(), kb.data(), n) : 0;
        } else {
            for (std::size_t i = 0; i < n && r == 0; i++)
                r = lower[(unsigned char)ka[i]] - lower[(unsigned char)kb[i]];
        }
        // Equal keys must compare equal: the sort needs a consistent order.
        if (r == 0) r = ka.size() < kb.size() ? -1 : ka.size() > kb.size() ? 1 : 0;
        return reverse ? r > 0 : r < 0;
    };
    std::sort(order.begin(), order.end(), compare);
    // The sorted copies go below the old lines, which are then deleted; the block stays on them.
    const EPos bb = BB, be = BE;
    for (std::size_t i = 0; i < order.size(); i++) {
        int to = last + 1 + int(i);
        const ETextLine *line = RealLine(order[i].Row);
        if (!InsertLine(to, 0, 1) || !InsertChars(to, 0, line->Count, line->Chars.get())) return 0;
    }
    for (int row = first; row <= last; row++)
        if (!DeleteLine(first, 1)) return 0;
    return SetBB(bb) && SetBE(be);
}

namespace {

template <typename Convert> int ConvertBlockLines(EBuffer &b, Convert convert) {
    b.AutoExtend = 0;
    if (b.RCount == 0 || !b.CheckBlock()) return 0;
    for (int row = b.BB.Row; row < b.BE.Row; row++) {
        const ETextLine *line = b.RealLine(row);
        std::string_view text(line->Chars.get(), std::size_t(line->Count));
        if (text.find_first_of(" \t") == std::string_view::npos) continue;
        std::string converted;
        if (!convert(text, converted) || !ReplaceLineText(b, row, converted)) return 0;
    }
    return 1;
}

} // namespace

int EBuffer::BlockUnTab() {
    const int tabSize = TabSize();
    return ConvertBlockLines(
        *this, [&](std::string_view text, std::string &out) { return UnTabbed(text, tabSize, out); });
}

int EBuffer::BlockEnTab() {
    const int tabSize = TabSize();
    const bool expand = Flag(bf::ExpandTabs) != 0;
    return ConvertBlockLines(*this, [&](std::string_view text, std::string &out) {
        out = EnTabbed(text, tabSize, expand);
        return true;
    });
}
