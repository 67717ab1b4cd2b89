// Typing in insert and overwrite mode, the two deletion keys, and word wrap at the right margin.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "config/c_bind.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_tabindex.h"
#include "views/egui.h"
#include "views/gui.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Typed text replaces a marked block when TypingReplacesBlock is on.
int ReplaceBlock(EBuffer &b) {
    if (b.Settings.Num[bf::TypingReplacesBlock] && b.CheckBlock()) return b.BlockKill();
    return 1;
}

// Where a line wider than the right margin R may break: from the character at R walk left until
// a blank (a tab ends the walk at once) or the left margin L. Gives the offset and its column.
struct BreakPoint {
    int Ofs;
    int Col;
};

BreakPoint FindBreak(const EBuffer &b, const ETextLine *line, int left, int right) {
    const char *s = line->Chars.get();
    int p = b.ColumnToOffset(line, right);
    int col = b.ScreenColumn(line, p);
    if (left < right && s[p] != ' ') {
        while (p > 0 && s[p] != '\t') {
            p--;
            // Only non-tabs were passed, so each step left is one column unless it lands on a tab.
            col = s[p] == '\t' ? b.ScreenColumn(line, p) : col - 1;
            if (col <= left || s[p] == ' ') break;
        }
    }
    return {p, col};
}

// Breaks row at column at and indents the new line to the left margin. A cursor column of the row
// right of the break (when given) follows its characters onto the new line.
int BreakLine(EBuffer &b, int row, int at, int left, int *col) {
    if (!b.SplitTabAt(row, at)) return 0;
    const ETextLine *line = b.RealLine(row);
    int atOfs = b.ColumnToOffset(line, at);
    int cursorOfs = col ? b.ColumnToOffset(line, *col) : 0;
    if (!b.SplitLine(row, at)) return 0;
    if (col) *col = b.ScreenColumn(b.RealLine(row + 1), cursorOfs - atOfs);
    return b.ReplaceIndent(row + 1, left, col);
}

// The steps of WrapLines on a line longer than the right margin that was just broken off a longer
// one, as long as each step breaks it again: each breaks the line at a blank and re-indents the new
// line, which is then the long one. Step by step that moves the rest of the line and records it for
// undo at every break; here the pieces are found in the text first, the line keeps its first piece
// (one deletion recorded) and each further piece is inserted as a new line, while the stored
// positions, the cursor and the line-end states follow every step as they would. Steps stop before
// one that would not break the line, would leave only blanks behind or would find the new line's
// indentation to change; WrapLines carries on from the row given back in *last.
int BreakAtOnce(EBuffer &b, int row, int left, int right, int &curRow, int &curCol, int *last) {
    *last = row;
    const ETextLine *line = b.RealLine(row);
    const std::string text(line->Chars.get(), std::size_t(line->Count));
    const int count = int(text.size());
    const bool expand = b.Settings.Num[bf::ExpandTabs] != 0;
    const int tabSize = b.TabSize();
    std::string run;
    if (b.Settings.Num[bf::IndentWithTabs] && expand) {
        run.assign(std::size_t(left / tabSize), '\t');
        run.append(std::size_t(left % tabSize), ' ');
    } else {
        run.assign(std::size_t(left), ' ');
    }
    auto indentable = [&](char c) { return c == ' ' || (c == '\t' && expand); };
    // The cursor as an offset of the piece it is on, when it stands on a character or past the end.
    bool follows = curRow == row, moved = false;
    long long cursor = 0;
    if (follows) {
        cursor = b.ColumnToOffset(line, curCol);
        if (b.ScreenColumn(line, int(cursor)) != curCol) return 1;
    }
    // Piece j: the new indentation (when it was rewritten) and then text from starts[j] on.
    struct Step {
        int Break; // column
        int Head;  // characters kept on the row
        int Old;   // width of the new line's indentation before it was rewritten; -1 kept
    };
    std::vector<Step> steps;
    std::vector<int> starts{0};
    std::vector<bool> prefixed{false};
    for (;;) {
        const int start = starts.back();
        const int prefix = prefixed.back() ? int(run.size()) : 0;
        // The first columns of the piece decide its width against the margin, and its break.
        std::string head =
            (prefix ? run : std::string()) + text.substr(std::size_t(start), std::size_t(right) + 1);
        const ETextLine probe(int(head.size()), head.data());
        if (count - start <= right + 1 && b.ScreenColumn(&probe, probe.Count) <= right) break;
        // The pass re-indents the piece's row first: that must change nothing.
        int indent = 0;
        for (int i = 0; i < probe.Count && indentable(probe.Chars[i]); i++)
            indent = probe.Chars[i] == '\t' ? tabwalk::NextTabStop(indent, tabSize) : indent + 1;
        if (indent != left) break;
        const BreakPoint p = FindBreak(b, &probe, left, right);
        if (!IsBlank(probe.Chars[p.Ofs]) || p.Col <= left) break;
        const int cut = start + p.Ofs - prefix; // where the new line begins in text
        int k = cut;
        while (k < count && indentable(text[std::size_t(k)]))
            k++;
        // A rest of nothing but blanks makes the pass join the next line into it: left to the pass.
        int rest = k;
        while (rest < count && IsBlank(text[std::size_t(rest)]))
            rest++;
        if (rest == count) break;
        const ETextLine lead(k - cut, text.data() + cut);
        const int old = b.ScreenColumn(&lead, lead.Count);
        const bool rewrite = old != left;
        if (follows && p.Ofs < cursor) {
            // Right of the break the cursor goes with its character, or to the new indentation's end
            // from inside the old one.
            long long ofs = cursor - p.Ofs;
            if (rewrite)
                ofs = ofs <= k - cut ? (long long)run.size() : ofs + (long long)run.size() - (k - cut);
            cursor = ofs;
            curRow = row + int(steps.size()) + 1;
            moved = true;
        } else {
            follows = false;
        }
        steps.push_back({p.Col, p.Ofs, rewrite ? old : -1});
        starts.push_back(rewrite ? k : cut);
        prefixed.push_back(rewrite);
    }
    if (steps.empty()) return 1;
    // The text of each row: every piece up to its break, and the last one whole.
    std::vector<std::string> rows;
    for (std::size_t j = 0; j <= steps.size(); j++) {
        std::string piece = prefixed[j] ? run : std::string();
        const int start = starts[j];
        const int end = j < steps.size() ? start + steps[j].Head - int(piece.size()) : count;
        piece.append(text, std::size_t(start), std::size_t(end - start));
        rows.push_back(std::move(piece));
    }
    const unsigned short above = row > 0 ? b.RealLine(row - 1)->EndState : 0;
    for (std::size_t j = 0; j < steps.size(); j++) {
        if (!b.BeginChange()) return 0;
        b.ShiftAllMarks(2, row + int(j), steps[j].Break, 0, 0);
        if (j == 0) {
            if (!b.DeleteChars(row, int(rows[0].size()), count - int(rows[0].size()))) return 0;
        }
        const int at = row + int(j) + 1;
        if (!b.InsertLine(at - 1, 1, 0) || !b.InsertChars(at, 0, int(rows[j + 1].size()), rows[j + 1].data()))
            return 0;
        b.RealLine(at - 1)->EndState = above;
        if (steps[j].Old > 0) b.ShiftAllMarks(0, at, 0, 0, steps[j].Old);
        if (steps[j].Old >= 0) b.ShiftAllMarks(1, at, 0, 0, left);
    }
    if (moved) curCol = b.ScreenColumn(b.RealLine(curRow), int(cursor));
    *last = row + int(steps.size());
    return 1;
}

// The word before the cursor, when an abbreviation of the mode names it, becomes its text.
int ExpandAbbreviation(EBuffer &b) {
    int row = b.VisToReal(b.Cursor.Row);
    const ETextLine *line = b.RealLine(row);
    int end = b.ColumnToOffset(line, b.Cursor.Col);
    if (end > line->Count) return 1;
    const char *s = line->Chars.get();
    int start = end;
    while (start > 0 &&
           (b.Settings.WordChars.Has(static_cast<unsigned char>(s[start - 1])) || s[start - 1] == '_'))
        start--;
    int length = end - start;
    if (length < 1 || length > 255 || !b.Mode) return 1;
    const EAbbrev *abbrev = FindAbbrev(b.Mode, std::string_view(s + start, std::size_t(length)));
    if (!abbrev) return 1;
    if (!abbrev->Replace) {
        // The macro runs on the view's pane; a buffer shown nowhere has none to run it on.
        auto *app = dynamic_cast<EGUI *>(gui);
        GxView *pane = b.Pane();
        return app && pane ? app->RunMacro(pane, abbrev->Cmd) : 1;
    }
    const std::string &text = *abbrev->Replace;
    int col = b.ScreenColumn(line, start);
    if (!b.DeleteText(row, col, b.ScreenColumn(line, end) - col, 1)) return 0;
    if (!b.InsertText(row, col, int(text.size()), text.data(), 1)) return 0;
    return b.MoveTo(b.ScreenColumn(b.RealLine(row), start + int(text.size())), b.Cursor.Row, 0);
}

// The last step of typing and deleting with Trim on.
int TrimCursorLine(EBuffer &b) {
    return !b.Settings.Num[bf::Trim] || b.TrimLineEnd(b.VisToReal(b.Cursor.Row));
}

} // namespace

int EBuffer::PutString(const char *text, int count) {
    if (count < 0) return 0;
    // The text may come from this buffer's own lines, which the steps below change.
    std::string copy = text ? std::string(text, std::size_t(count)) : std::string(std::size_t(count), ' ');
    if (!ReplaceBlock(*this)) return 0;
    int row = VisToReal(Cursor.Row);
    if (!Flag(bf::Insert) && Cursor.Col < LineWidth(row) && !KillChar()) return 0;
    int col = Cursor.Col;
    if (!InsertText(row, col, count, copy.data(), 1)) return 0;
    const ETextLine *line = RealLine(row);
    if (!MoveTo(ScreenColumn(line, ColumnToOffset(line, col) + count), Cursor.Row, 0)) return 0;
    if (Flag(bf::Trim) && !TrimLineEnd(row)) return 0;
    if (Flag(bf::WordWrap) == 2) return WrapLines(0);
    int left = std::max(Flag(bf::LeftMargin), 0), right = Flag(bf::RightMargin);
    // Trimming may have left the cursor in the empty space past a line that fits.
    if (Flag(bf::WordWrap) != 1 || right < 0 || Cursor.Col <= right || LineWidth(row) <= right) return 1;
    BreakPoint p = FindBreak(*this, RealLine(row), left, right);
    // A word longer than the room between the margins is cut at the right margin.
    int at = p.Col > left ? p.Col : right;
    int cursorCol = Cursor.Col;
    if (!BreakLine(*this, row, at, left, &cursorCol)) return 0;
    return MoveToReal(cursorCol, row + 1, 0);
}

int EBuffer::InsertTextAsIs(std::string_view text) {
    if (text.empty()) return 1;
    // Asked once, so that a refusal (read-only) is said whatever the text.
    if (!BeginChange()) return 0;
    if (RCount == 0 && !InsertLine(0, 0, 1)) return 0;
    // The text may come from this buffer's own lines, which the steps below change.
    const std::string copy(text);
    text = copy;
    const int row = VisToReal(Cursor.Row);
    int col = Cursor.Col;
    auto lineEnd = [&](std::size_t from) { return std::min(text.find_first_of("\r\n", from), text.size()); };
    auto after = [&](std::size_t end) {
        return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    };
    // The line is split once, whatever the number of lines: the lines between go in whole, the
    // last piece before what followed the cursor.
    std::size_t end = lineEnd(0);
    const bool lines = end < text.size();
    if (lines && !SplitLine(row, col)) return 0;
    if (end > 0 && !InsertText(row, col, int(end), text.data(), 1)) return 0;
    int last = row;
    std::size_t start = 0;
    while (end < text.size()) {
        start = after(end);
        end = lineEnd(start);
        last++;
        if (end == text.size()) break;
        if (!InsertLine(last, 0, 1) || !InsertText(last, 0, int(end - start), text.data() + start, 1))
            return 0;
    }
    if (lines) {
        col = 0;
        if (end > start && !InsertText(last, 0, int(end - start), text.data() + start, 1)) return 0;
    }
    const ETextLine *line = RealLine(last);
    return MoveToReal(ScreenColumn(line, ColumnToOffset(line, col) + int(end - start)), last, 0);
}

int EBuffer::PutChar(char ch) {
    return PutString(&ch, 1);
}

int EBuffer::TypeCharacter(char ch) {
    if (!ReplaceBlock(*this)) return 0;
    if (!Settings.WordChars.Has(static_cast<unsigned char>(ch)) && Flag(bf::ExpandAbbreviations) &&
        !ExpandAbbreviation(*this))
        return 0;
    return PutString(&ch, 1);
}

int EBuffer::InsertSpacesToTab(int n) {
    if (!ReplaceBlock(*this)) return 0;
    if (n <= 0) n = TabSize();
    int row = VisToReal(Cursor.Row);
    int col = Cursor.Col;
    if (col / n + 1 > INT_MAX / n) return 0;
    int stop = n * (col / n + 1);
    if (!Flag(bf::Insert) && col < LineWidth(row) && !DeleteText(row, col, stop - col, 1)) return 0;
    if (!InsertText(row, col, stop - col, nullptr, 1)) return 0;
    return MoveTo(stop, Cursor.Row, 0);
}

int EBuffer::InsertSpace() {
    return TypeCharacter(' ');
}

int EBuffer::InsertTab() {
    return Flag(bf::SpaceTabs) ? InsertSpacesToTab(TabSize()) : PutChar('\t');
}

int EBuffer::InsPrevLineChar() {
    int row = VisToReal(Cursor.Row);
    if (row == 0 || Cursor.Col >= LineWidth(row - 1)) return 0;
    const ETextLine *above = RealLine(row - 1);
    return PutChar(above->Chars[ColumnToOffset(above, Cursor.Col)]);
}

int EBuffer::InsPrevLineToEol() {
    int row = VisToReal(Cursor.Row);
    if (row == 0) return 0;
    const ETextLine *above = RealLine(row - 1);
    int ofs = ColumnToOffset(above, Cursor.Col);
    if (ofs >= above->Count) return 0;
    return PutString(above->Chars.get() + ofs, above->Count - ofs);
}

int EBuffer::BackSpace() {
    int row = VisToReal(Cursor.Row);
    int col = Cursor.Col;
    int ok;
    if (Flag(bf::BackSpaceKillsBlock) && CheckBlock()) {
        ok = BlockKill();
    } else if (Flag(bf::WordWrap) == 2 && row > 0 && !IsBlankLine(row - 1) && col <= Flag(bf::LeftMargin) &&
               col <= LineIndentWidth(row)) {
        // The re-flow joins the lines.
        ok = MoveToReal(LineWidth(row - 1), row - 1, 0);
    } else if (col == 0) {
        ok = (row == 0 || RevealRow(row - 1)) && MoveUp() && MoveLineEnd() && LineJoin();
    } else if (Flag(bf::BackSpUnindents) && col <= LineIndentWidth(row)) {
        int target = 0;
        for (int r = row - 1; r >= 0; r--) {
            if (IsBlankLine(r)) continue;
            int width = LineIndentWidth(r);
            if (width < col) {
                target = width;
                break;
            }
        }
        ok = MoveTo(target, Cursor.Row, 0) && DeleteText(row, target, col - target, 1);
    } else if (!Flag(bf::BackSpKillTab)) {
        ok = MovePrev() && DeleteText(row, Cursor.Col, 1, 1);
    } else {
        // The whole character left of the cursor goes, a tab at once.
        const ETextLine *line = RealLine(row);
        int start = ScreenColumn(line, ColumnToOffset(line, col - 1));
        ok = MoveTo(start, Cursor.Row, 0) && DeleteText(row, start, col - start, 1);
    }
    if (!ok) return 0;
    if (Flag(bf::WordWrap) == 2 && !WrapLines(0)) return 0;
    return TrimCursorLine(*this);
}

int EBuffer::Delete() {
    int row = VisToReal(Cursor.Row);
    int col = Cursor.Col;
    int ok;
    if (Flag(bf::DeleteKillsBlock) && CheckBlock()) {
        ok = BlockKill();
    } else if (col < LineWidth(row)) {
        int count = 1;
        if (Flag(bf::DeleteKillTab)) {
            const ETextLine *line = RealLine(row);
            count = ScreenColumn(line, ColumnToOffset(line, col) + 1) - col;
        }
        ok = DeleteText(row, col, count, 1);
    } else {
        ok = LineJoin();
    }
    if (!ok) return 0;
    if (Flag(bf::WordWrap) == 2) {
        if (!WrapLines(0)) return 0;
        if (Cursor.Col >= CurLineWidth() && Cursor.Row < VCount - 1 &&
            !MoveTo(std::max(Flag(bf::LeftMargin), 0), Cursor.Row + 1, 0))
            return 0;
    }
    return TrimCursorLine(*this);
}

int EBuffer::WrapPara() {
    int vrow = Cursor.Row;
    while (IsBlankLine(VisToReal(vrow)) && VisToReal(vrow) < RCount - 1 && vrow < VCount - 1)
        vrow++;
    if (vrow != Cursor.Row && !MoveTo(Cursor.Col, vrow, 0)) return 0;
    return WrapLines(1);
}

int EBuffer::WrapLines(int wholeParagraph) {
    const int left = std::max(Flag(bf::LeftMargin), 0), right = Flag(bf::RightMargin);
    if (left >= right) return 0;
    // The cursor is followed here and placed once at the end.
    int curRow = VisToReal(Cursor.Row), curCol = Cursor.Col;
    int row = curRow;
    // The cursor's line keeps its indentation when it begins a paragraph.
    const int keepRow = row == 0 || IsBlankLine(row - 1) ? row : -1;
    bool prevKept = false;
    bool onBlank = false;
    int ok = 1;
    while (ok && row < RCount) {
        // A blank line ends the paragraph as it is: indenting it would only leave blanks behind.
        if (IsBlankLine(row)) {
            onBlank = true;
            break;
        }
        if (row != keepRow && !(ok = ReplaceIndent(row, left, row == curRow ? &curCol : nullptr))) break;
        int width = LineWidth(row);
        if (width < right) {
            if (row == RCount - 1 || !(ok = ReplaceIndent(row + 1, 0, nullptr))) break;
            const ETextLine *next = RealLine(row + 1);
            if (next->Count == 0 || next->Chars[0] == '>' || next->Chars[0] == '<') break;
            const char *s = next->Chars.get();
            int word = int(std::find_if(s, s + next->Count, IsBlank) - s);
            if (width + 1 + word <= right) {
                ok = JoinLine(row, width + 1);
                continue;
            }
            if (!(ok = ReplaceIndent(row + 1, left, nullptr))) break;
        } else if (width > right) {
            BreakPoint p = FindBreak(*this, RealLine(row), left, right);
            if (IsBlank(RealLine(row)->Chars[p.Ofs]) && p.Col > left) {
                bool follow = row == curRow && p.Col < curCol;
                ok = BreakLine(*this, row, p.Col, left, follow ? &curCol : nullptr);
                // A break that left only blanks takes up the next line of the paragraph.
                if (ok && IsBlankLine(row + 1) && row + 2 < RCount - 1 && !IsBlankLine(row + 2))
                    ok = JoinLine(row + 1, left);
                if (ok && follow) curRow = row + 1;
                if (ok && RealLine(row + 1)->Count >= WrapAtOnceFrom) {
                    int last = row + 1;
                    ok = BreakAtOnce(*this, row + 1, left, right, curRow, curCol, &last);
                    // The pass goes on with the row the steps stopped at.
                    if (ok && last > row + 1) {
                        row = last;
                        continue;
                    }
                }
            }
            // A line without a break right of the left margin stays long.
            row++;
            continue;
        }
        if (!wholeParagraph && prevKept) break;
        prevKept = row == keepRow;
        row++;
    }
    if (wholeParagraph && ok) {
        // Below the paragraph: past the blank line that ended it, or the line after the next.
        int target = std::min(onBlank ? row + 1 : row + 2, RCount - 1);
        return MoveToReal(left, target, 0);
    }
    if (curRow != VisToReal(Cursor.Row) || curCol != Cursor.Col) {
        int moved = MoveToReal(std::max(curCol, 0), std::min(curRow, RCount - 1), 0);
        ok = ok && moved;
    }
    return ok;
}
