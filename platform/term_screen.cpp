/*
 * Keeps a shadow of the terminal screen and turns its changes into escape sequences. Writers put
 * packed cells into Cells, and Diff compares each flagged row with Shown, the cells the terminal
 * is taken to show, and returns the bytes that bring the terminal up to date. The Term fields
 * remember the terminal's cursor place, colour, cursor visibility and shape, so nothing already in
 * effect is sent again; -1 means not known. Invalidate sets them all to -1 and sets Full, so the
 * next Diff redraws every cell. Every glyph passes through SafeGlyph, which sends control
 * characters and the listed wide or zero-width characters as '?'.
 */
#include "platform/term_screen.h"

#include <algorithm>

namespace {

// Digits are collected least significant first and then appended in reverse: 123 becomes "321" in
// buf and "123" in out. The do-while writes "0" for zero. n must not be negative; 12 bytes hold
// any int's digits.
void AppendNumber(std::string &out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0)
        out += buf[--len];
}

// Characters that take two cells or none in a terminal: combining marks, zero-width characters
// and the wide East Asian ranges.
bool NotOneCell(char32_t ch) {
    struct Range {
        char32_t First, Last;
    };
    static constexpr Range kRanges[] = {
        {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x0610, 0x061A},   {0x064B, 0x065F},
        {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F}, {0x1100, 0x115F},   {0x20D0, 0x20FF},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},   {0xFE30, 0xFE4F},
        {0xFEFF, 0xFEFF},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
        {0x20000, 0x3FFFD}, {0xE0000, 0xE0FFF},
    };
    // The ranges are not in order ({0x1100, 0x115F} follows {0x2060, 0x206F}), so all 27 are
    // scanned; a binary search over them would miss some.
    for (const Range &r : kRanges)
        if (ch >= r.First && ch <= r.Last) return true;
    return false;
}

// Clips a run of n cells starting at x on a line of width; gives the first source cell to use.
bool ClipRun(int x, int n, int width, int &from, int &to) {
    // For x = -3, n = 10 and width 80, from = 3 and to = 10, so source cells 3 to 9 land on
    // columns 0 to 6. For x = 75, cells 0 to 4 are used.
    from = std::max(0, -x);
    to = std::min(n, width - x);
    return from < to;
}

void AppendSgr(std::string &out, TAttr attr) {
    // The low nibble is the foreground and the high nibble the background; bit 3 of each picks the
    // bright base (90 or 100). For attr 0x1F, fg 15 gives 90 + AnsiColor(7) and bg 1 gives 40 +
    // AnsiColor(1).
    int fg = attr & 0x0F, bg = attr >> 4;
    out += "\x1b[";
    AppendNumber(out, ((fg & 8) ? 90 : 30) + AnsiColor(fg & 7));
    out += ';';
    AppendNumber(out, ((bg & 8) ? 100 : 40) + AnsiColor(bg & 7));
    out += 'm';
}

} // namespace

std::string SgrOf(TAttr attr) {
    std::string out;
    AppendSgr(out, attr);
    return out;
}

char32_t SafeGlyph(char32_t ch) {
    // Most glyphs are plain text, below every range that takes other than one cell.
    if (ch < 0x300) return ch < 0x20 || (ch >= 0x7F && ch < 0xA0) ? U'?' : ch;
    // Surrogates and values past 0x10FFFF also become '?', so AppendUtf8 is only ever given a
    // valid code point from here.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF ||
        NotOneCell(ch))
        return U'?';
    return ch;
}

void AppendUtf8(std::string &out, char32_t ch) {
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3F));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

ShadowScreen::ShadowScreen(int width, int height) {
    Resize(width, height);
}

void ShadowScreen::Resize(int width, int height) {
    width = std::clamp(width, 1, kMaxWidth);
    height = std::clamp(height, 1, kMaxHeight);
    // The part of the old screen that fits is kept at the top left. Shown is reset, every row is
    // marked dirty and Invalidate forces a full redraw. SetCursor pulls the cursor back inside the
    // new bounds.
    std::vector<Packed> cells(std::size_t(width) * std::size_t(height), Pack(TCell{}));
    for (int y = 0; y < std::min(H, height); y++)
        for (int x = 0; x < std::min(W, width); x++)
            cells[std::size_t(y) * std::size_t(width) + std::size_t(x)] = Cells[Index(x, y)];
    W = width;
    H = height;
    Cells = std::move(cells);
    Shown.assign(Cells.size(), Pack(TCell{}));
    Dirty.assign(std::size_t(H), 1);
    Written.assign(std::size_t(H), ++Writes);
    SetCursor(CurX, CurY);
    Invalidate();
}

void ShadowScreen::WriteBox(int x, int y, int w, int h, const TCell *cells) {
    int from, to;
    if (!cells || !ClipRun(x, w, W, from, to)) return;
    TouchRows(y, h);
    // cells is a w by h block in row-major order. Only columns from to to are copied, and rows
    // above 0 or at H and below are skipped.
    for (int r = std::max(0, -y); r < h && y + r < H; r++)
        std::transform(cells + std::size_t(r) * std::size_t(w) + from,
                       cells + std::size_t(r) * std::size_t(w) + to,
                       Cells.begin() + std::ptrdiff_t(Index(x + from, y + r)), Pack);
}

void ShadowScreen::WriteLineRepeat(int x, int y, int w, int h, const TCell *row) {
    int from, to;
    if (!row || !ClipRun(x, w, W, from, to)) return;
    TouchRows(y, h);
    // The same row of w cells is copied onto each of the h rows.
    for (int r = std::max(0, -y); r < h && y + r < H; r++)
        std::transform(row + from, row + to, Cells.begin() + std::ptrdiff_t(Index(x + from, y + r)), Pack);
}

void ShadowScreen::FillBox(int x, int y, int w, int h, TCell cell) {
    int from, to;
    if (!ClipRun(x, w, W, from, to)) return;
    TouchRows(y, h);
    for (int r = std::max(0, -y); r < h && y + r < H; r++)
        std::fill_n(Cells.begin() + std::ptrdiff_t(Index(x + from, y + r)), to - from, Pack(cell));
}

void ShadowScreen::ReadBox(int x, int y, int w, int h, TCell *cells) const {
    if (!cells) return;
    // Cells off the screen read as a default TCell, through At.
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            cells[std::size_t(r) * std::size_t(w) + std::size_t(c)] = At(x + c, y + r);
}

TCell ShadowScreen::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return TCell{};
    return Unpack(Cells[Index(x, y)]);
}

void ShadowScreen::ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    // Only the part of the box on the screen scrolls.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(W, x + std::max(0, w)), y1 = std::min(H, y + std::max(0, h));
    if (x0 >= x1 || y0 >= y1 || n <= 0 || way < 0 || way > 3) return;
    int bw = x1 - x0, bh = y1 - y0;
    TouchRows(y0, bh);
    const Packed blank = Pack(TCell{U' ', attr});
    // way 0 moves the contents up, 1 down, 2 left and 3 right. The vacated cells are filled with
    // spaces in attr.
    bool vertical = way < 2;
    int span = vertical ? bh : bw;
    n = std::min(n, span);
    auto cell = [&](int c, int r) -> Packed & { return Cells[Index(x0 + c, y0 + r)]; };
    if (vertical) {
        for (int i = 0; i < bh; i++) {
            // Destinations are walked away from their sources, so each source is read before it is
            // overwritten. For bh = 5, n = 2 and way 0, rows 0 to 2 take rows 2 to 4, and rows 3
            // and 4 are blanked.
            int r = way == 0 ? i : bh - 1 - i; // dest row, walked away from the source
            int src = way == 0 ? r + n : r - n;
            Packed *to = &cell(0, r);
            if (src >= 0 && src < bh)
                std::copy_n(&cell(0, src), bw, to);
            else
                std::fill_n(to, bw, blank);
        }
    } else {
        for (int r = 0; r < bh; r++)
            for (int i = 0; i < bw; i++) {
                int c = way == 2 ? i : bw - 1 - i;
                int src = way == 2 ? c + n : c - n;
                cell(c, r) = src >= 0 && src < bw ? cell(src, r) : blank;
            }
    }
}

void ShadowScreen::SetCursor(int x, int y) {
    CurX = std::clamp(x, 0, W - 1);
    CurY = std::clamp(y, 0, H - 1);
}

void ShadowScreen::SetCursorShape(int start, int end) {
    // A cursor covering at least 50 between start and end is DECSCUSR 1; a shorter one is 3. For
    // start 0 and end 100 the shape is 1.
    Shape = end - start >= 50 ? 1 : 3; // blinking block, blinking underline
}

void ShadowScreen::Invalidate() {
    Full = true;
    TermX = TermY = -1;
    TermAttr = -1;
    TermVisible = -1;
    TermShape = -1;
}

void ShadowScreen::MoveTo(std::string &out, int x, int y) {
    if (TermX == x && TermY == y) return;
    // A few cells ahead on the same row that already show the right thing in the current colour
    // are cheaper to write again than a cursor move.
    if (TermY == y && TermX >= 0 && x > TermX && x - TermX <= 4 && !Full) {
        bool same = true;
        for (int i = TermX; i < x && same; i++)
            same = AttrOf(Shown[Index(i, y)]) == TermAttr;
        if (same) {
            for (int i = TermX; i < x; i++)
                AppendUtf8(out, SafeGlyph(ChOf(Shown[Index(i, y)])));
            TermX = x;
            return;
        }
    }
    // Cursor positions are 1-based in the sequence.
    out += "\x1b[";
    AppendNumber(out, y + 1);
    out += ';';
    AppendNumber(out, x + 1);
    out += 'H';
    TermX = x;
    TermY = y;
}

const std::string &ShadowScreen::Diff() {
    std::string &out = Out;
    // Out is reused; the returned reference holds until the next Diff.
    out.clear();
    bool hidden = false;
    // Locals, since the bytes appended to out could alias any member as far as the compiler knows.
    const bool full = Full;
    const int width = W;
    for (int y = 0; y < H; y++) {
        if (!full && !Dirty[std::size_t(y)]) continue;
        Dirty[std::size_t(y)] = 0;
        const Packed *want = Cells.data() + Index(0, y);
        Packed *shown = Shown.data() + Index(0, y);
        // A row written again with what it showed, as most rows are, costs one comparison.
        if (!full && std::equal(want, want + width, shown)) continue;
        for (int x = 0; x < width; x++) {
            if (!full) {
                // Only cells that differ from Shown are written; an unchanged tail ends the row.
                while (x < width && shown[x] == want[x])
                    x++;
                if (x == width) break;
            }
            const Packed c = want[x];
            const int attr = AttrOf(c);
            // The cursor is hidden once, before the first changed cell, and only if it is not
            // already hidden.
            if (!hidden && TermVisible != 0) {
                out += "\x1b[?25l"; // no cursor flicker across the screen while cells change
                hidden = true;
                TermVisible = 0;
            }
            MoveTo(out, x, y);
            if (TermAttr != attr) {
                // When the colour is not known, a reset comes first, because AppendSgr sets only
                // the two colours and not the other attributes.
                if (TermAttr < 0) out += "\x1b[0m";
                AppendSgr(out, TAttr(attr));
                TermAttr = attr;
            }
            AppendUtf8(out, SafeGlyph(ChOf(c)));
            shown[x] = c;
            // Autowrap is off, so the cursor stays at the last column: its place is then not known.
            TermX = x + 1 < W ? x + 1 : -1;
            if (TermX < 0) TermY = -1;
        }
    }
    // Every row has now been drawn, so later calls send only differences.
    Full = false;
    if (CurVisible) {
        MoveTo(out, CurX, CurY);
        // The cursor shape is sent only when Styles is set and the shape differs from TermShape.
        if (Styles && TermShape != Shape) {
            out += "\x1b[";
            AppendNumber(out, Shape);
            out += " q";
            TermShape = Shape;
        }
        if (TermVisible != 1) {
            out += "\x1b[?25h";
            TermVisible = 1;
        }
    } else if (TermVisible != 0) {
        out += "\x1b[?25l";
        TermVisible = 0;
    }
    return out;
}
