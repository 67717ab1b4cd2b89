// libFuzzer target for the highlighting of long lines through the marks inside them: after every
// edit, each row that the buffer draws and each line's end state must be those of a whole run over
// a copy of the line. Input: one byte choosing the highlighter, one of tab settings, one of a first
// column (hilit_choices.h: both reach the largest column), one of the piece's length, the piece
// (repeated into a line long enough for marks, and once more as the line below), then edits of four
// bytes each: what, where (two bytes, a fraction of the line), and a count or a character.
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWIB_FUZZ=ON -DWIB_TESTS=OFF
//   cmake --build build-fuzz --target hilit_long_fuzz && build-fuzz/hilit_long_fuzz -max_len=512

#include "config/c_color.h"
#include "config/c_mode.h"
#include "config/c_settings.h"
#include "editor/e_buffer.h"
#include "editor/e_cell.h"
#include "editor/e_hilit_marks.h"
#include "editor/e_line.h"
#include "editor/e_model.h"
#include "fuzz/hilit_choices.h"
#include "highlight/c_hilit.h"
#include "views/gui.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr int kWidth = 80;
constexpr int kMaxEdits = 4;

EMode &Mode() {
    static EColorize colorize("FUZZ", nullptr);
    static EMode mode(nullptr, nullptr, "FUZZ");
    static bool made = [] {
        for (int s = 0; s < hc::Count; s++)
            colorize.Colors[s] = TAttr(0x80 + s);
        for (const char *w : {"if", "then", "print", "a", "p", "section", "q", "s"})
            AddKeyword(colorize.keywords, 0x0E, w);
        mode.fColorize = &colorize;
        if (!Modes) Modes = &mode; // a buffer takes the first mode
        return true;
    }();
    (void)made;
    return mode;
}

// The cells of a whole run over a copy of the row's line from state in, at firstCol, with the
// marker where the buffer shows it.
std::vector<TCell> WholeRow(EBuffer &b, int row, unsigned short in, int firstCol, int endCol) {
    const ETextLine *line = b.RealLine(row);
    ETextLine copy(line->Count, line->Chars.get());
    std::vector<TCell> cells(kWidth);
    FillCells(cells.data(), U' ', ColorOf(UiColor::PlainBackground), kWidth);
    unsigned short st = in;
    int end = 0;
    b.Highlighter(&b, row, cells.data(), firstCol, kWidth, &copy, st, nullptr, end);
    if (b.Settings.Num[bf::ShowMarkers])
        PutCharCells(cells.data(), int(static_cast<long long>(endCol) - firstCol), kWidth,
                     GetDrawChar(row == b.RCount - 1 ? 13 : 12), ColorOf(UiColor::PlainMarkers), 1);
    return cells;
}

// Every row drawn at firstCol and just left of its end, against whole runs.
void Expect(EBuffer &b, int firstCol) {
    b.CatchUpHilit(b.RCount);
    unsigned short state = 0;
    for (int r = 0; r < b.RCount; r++) {
        const ETextLine *line = b.RealLine(r);
        ETextLine copy(line->Count, line->Chars.get());
        const unsigned short in = state;
        int endCol = 0;
        b.Highlighter(&b, r, nullptr, 0, 0, &copy, state, nullptr, endCol);
        for (int col : {firstCol, int(std::max(0LL, static_cast<long long>(endCol) - kWidth / 2))}) {
            const std::vector<TCell> whole = WholeRow(b, r, in, col, endCol);
            std::vector<TCell> drawn(kWidth);
            int changed = 0;
            b.DrawRow(drawn.data(), b.RealToVis(r), col, kWidth, &changed);
            for (int i = 0; i < kWidth; i++)
                Check(drawn[std::size_t(i)] == whole[std::size_t(i)]);
        }
        Check(b.RealLine(r)->EndState == state);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) return 0;
    const HilitEntry &h = HilitTable[data[0] % kHilitCount];
    const std::size_t pieceLength = std::min<std::size_t>(std::size_t(data[3]) + 1, size - 4);
    const std::string piece(reinterpret_cast<const char *>(data + 4), pieceLength);
    static EModel *ring = nullptr;
    Mode();
    auto b = std::make_unique<EBuffer>(0, &ring, "");
    b->Mode = &Mode();
    b->Settings = DefaultModeFlags();
    b->Settings.Num[bf::Undo] = 0;
    b->Settings.Num[bf::Highlighting] = 1;
    b->Settings.Num[bf::CarryHighlightState] = 1;
    b->Settings.Num[bf::ShowMarkers] = 1;
    b->Settings.Num[bf::ExpandTabs] = data[1] & 1;
    b->Settings.Num[bf::ShowTabs] = (data[1] >> 1) & 1;
    b->Settings.Num[bf::TabSize] = fuzzchoice::TabSize(data[1]);
    b->Highlighter = h.Proc;
    std::string longLine;
    while (int(longLine.size()) < hilitmarks::kMinLine)
        longLine += piece;
    b->InsertChars(0, 0, int(longLine.size()), longLine.data());
    b->InsertLine(1, 0, 0);
    b->InsertChars(1, 0, int(piece.size()), piece.data());
    const int firstCol = std::max(fuzzchoice::FirstColumn(data[2]), 0);
    Expect(*b, firstCol);
    const uint8_t *edit = data + 4 + pieceLength;
    const uint8_t *end = data + size;
    for (int n = 0; n < kMaxEdits && end - edit >= 4; n++, edit += 4) {
        const int row = edit[0] & 0x80 ? 1 : 0;
        const int count = b->RealLine(row)->Count;
        const int ofs = int((static_cast<long long>(edit[1] << 8 | edit[2]) * count) >> 16);
        const char ch = static_cast<char>(edit[3]);
        switch (edit[0] % 4) {
        case 0: b->InsertChars(row, ofs, 1, &ch); break;
        case 1:
            if (ofs < count) b->DeleteChars(row, ofs, 1 + edit[3] % 8);
            break;
        case 2: b->InsertChars(row, ofs, int(piece.size()), piece.data()); break;
        case 3:
            if (ofs < count) b->DeleteChars(row, ofs, std::min(count - ofs, int(edit[3]) * 64));
            break;
        }
        Expect(*b, firstCol);
    }
    return 0;
}
