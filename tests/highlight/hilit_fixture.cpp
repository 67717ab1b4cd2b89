/*
 * Runs a highlighter over one line into a row framed by guard cells, and a state map with guard
 * bytes past the line, and fails the test when a guard changes. It then turns the drawn cells and
 * recorded states into the letter strings the tests compare. The constructor gives colour slot s
 * the attribute kSlotBase + s and links colorizer, mode and a one-line buffer, so every drawn
 * attribute names its slot. RunLines feeds each line's end state into the next, and ExpectCases
 * runs table rows through Run.
 */
#include "hilit_fixture.h"

#include "config/c_color.h"
#include "editor/buffer_fixture.h"
#include "highlight/c_hilit.h"

// Eight spare cells on each side of the row, and eight map bytes past the line, catch writes out
// of bounds.
static constexpr int kGuard = 8;
static constexpr unsigned char kMapUnset = 0xEE;

static char SlotLetter(TAttr attr) {
    if (attr == kKeywordAttr) return 'K';
    if (attr == ColorOf(UiColor::PlainHilitWord)) return 'H';
    // The keyword and highlighted-word colours are checked first. Otherwise the attribute minus
    // kSlotBase picks the letter, so 0x8B gives slot 11, "B".
    int slot = attr - kSlotBase;
    if (slot < 0 || slot >= hc::Count) return '?';
    return "0123456789ABCDEFGHIJKLMNOPQR"[slot];
}

char StateLetter(int state) {
    return state >= 0 && state < 36 ? "0123456789abcdefghijklmnopqrstuvwxyz"[state] : '?';
}

std::ostream &operator<<(std::ostream &os, const HilitResult &r) {
    return os << "slots \"" << r.Slots << "\" text \"" << r.Text << "\" map \"" << r.Map << "\" end state "
              << r.EndState << " end column " << r.EndCol;
}

HilitTest::HilitTest() {
    for (int s = 0; s < hc::Count; s++)
        Colorize.Colors[s] = TAttr(kSlotBase + s);
    Mode.fColorize = &Colorize;
    B = MakeBuffer(&Ring, {""});
    B->Mode = &Mode;
}

void HilitTest::AddKeywords(std::initializer_list<const char *> words, TAttr attr) {
    for (const char *w : words)
        ASSERT_EQ(AddKeyword(Colorize.keywords, attr, w), 1) << w;
}

HStateMachine &HilitTest::Machine() {
    if (!Colorize.hm) Colorize.hm = std::make_unique<HStateMachine>();
    return *Colorize.hm;
}

HilitResult HilitTest::Run(SyntaxProc proc, std::string_view line, int state, int pos, int width) {
    ETextLine l(int(line.size()), line.data());
    const TCell unset{U'\x1', 0x01};
    // A negative width allocates only the guards.
    std::vector<TCell> cells(std::size_t(std::max(width, 0) + 2 * kGuard), unset);
    std::vector<unsigned char> map(line.size() + kGuard, kMapUnset);
    // proc updates the state and the end column through its arguments, which is why EndState is
    // read back from st after the call.
    unsigned short st = static_cast<unsigned short>(state);
    HilitResult r;
    EXPECT_EQ(proc(B.get(), 0, cells.data() + kGuard, pos, width, &l, st, map.data(), r.EndCol), 0);
    r.EndState = st;
    for (int g = 0; g < kGuard; g++) {
        EXPECT_EQ(cells[g], unset) << "cell " << g - kGuard << " written left of the row";
        EXPECT_EQ(cells[cells.size() - 1 - g], unset) << "cell written right of the row";
    }
    for (int g = 0; g < kGuard; g++)
        EXPECT_EQ(map[line.size() + g], kMapUnset) << "state map written past the line";
    // Only the columns the line reached inside the row are read: with pos 100 the count is
    // negative and nothing is added.
    int shown = std::min(width, r.EndCol - pos);
    for (int c = 0; c < shown; c++) {
        const TCell &cell = cells[std::size_t(kGuard + c)];
        if (cell == unset) {
            r.Slots += '.';
            r.Text += '.';
            continue;
        }
        r.Slots += SlotLetter(cell.Attr);
        r.Text += cell.Ch == Cp437Glyph('\t') ? '>' : cell.Ch < 0x80 ? char(cell.Ch) : '?';
    }
    for (std::size_t i = 0; i < line.size(); i++)
        r.Map += map[i] == kMapUnset ? '.' : StateLetter(map[i]);
    return r;
}

std::vector<HilitResult> HilitTest::RunLines(SyntaxProc proc, const std::vector<std::string> &lines,
                                             int state) {
    std::vector<HilitResult> out;
    for (const std::string &line : lines) {
        out.push_back(Run(proc, line, state));
        state = out.back().EndState;
    }
    return out;
}

void ExpectCases(HilitTest &t, SyntaxProc proc, const std::vector<HilitCase> &cases) {
    for (const HilitCase &c : cases) {
        HilitResult r = t.Run(proc, c.Line, c.Start);
        EXPECT_EQ(r.Slots, c.Slots) << "line \"" << c.Line << "\" from state " << c.Start << ": " << r;
        EXPECT_EQ(r.EndState, c.End) << "line \"" << c.Line << "\" from state " << c.Start << ": " << r;
    }
}
