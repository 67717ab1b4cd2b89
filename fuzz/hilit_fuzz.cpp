// libFuzzer target for every highlighter. Input: one byte choosing the highlighter, one of tab
// settings, two of the starting state, one of the first column, then lines separated by "\n",
// each highlighted from the end state of the one above. Tab sizes and first columns reach up to
// the largest column (hilit_choices.h), where columns stop growing. Nothing may be written outside the row or
// the state map, and the end column must be the line's width (overstrike excepted).
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWIB_FUZZ=ON -DWIB_TESTS=OFF
//   cmake --build build-fuzz --target hilit_fuzz && build-fuzz/hilit_fuzz -max_len=4096

#include "config/c_mode.h"
#include "config/c_settings.h"
#include "editor/e_buffer.h"
#include "editor/e_line.h"
#include "editor/e_model.h"
#include "fuzz/hilit_choices.h"
#include "highlight/c_hilit.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr int kWidth = 80;
constexpr int kGuard = 4;
constexpr unsigned char kMapMark = 0xA5;

EBuffer &Buffer() {
    static EModel *ring = nullptr;
    static EColorize colorize("FUZZ", nullptr);
    static EMode mode(nullptr, nullptr, "FUZZ");
    static EBuffer *buffer = [] {
        for (const char *w : {"if", "then", "print", "a", "p", "section", "q", "s"})
            AddKeyword(colorize.keywords, 0x0E, w);
        mode.fColorize = &colorize;
        if (!Modes) Modes = &mode;           // a buffer takes the first mode
        auto *b = new EBuffer(0, &ring, ""); // lives for the whole run
        b->Mode = &mode;
        return b;
    }();
    return *buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) return 0;
    const HilitEntry &h = HilitTable[data[0] % kHilitCount];
    EBuffer &b = Buffer();
    b.Settings = DefaultModeFlags();
    b.Settings.Num[bf::ExpandTabs] = data[1] & 1;
    b.Settings.Num[bf::ShowTabs] = (data[1] >> 1) & 1;
    b.Settings.Num[bf::TabSize] = fuzzchoice::TabSize(data[1]);
    unsigned short state = static_cast<unsigned short>(data[2] | data[3] << 8);
    const int pos = fuzzchoice::FirstColumn(data[4]);
    std::string_view rest(reinterpret_cast<const char *>(data + 5), size - 5);
    std::vector<TCell> cells(kWidth + 2 * kGuard);
    std::vector<unsigned char> map;
    while (true) {
        std::size_t nl = rest.find('\n');
        std::string_view text = rest.substr(0, nl);
        ETextLine line(int(text.size()), text.data());
        const TCell mark{U'\x1', 0x01};
        std::fill(cells.begin(), cells.end(), mark);
        map.assign(text.size() + kGuard, kMapMark);
        int endCol = -1;
        Check(h.Proc(&b, 0, cells.data() + kGuard, pos, kWidth, &line, state, map.data(), endCol) == 0);
        for (int g = 0; g < kGuard; g++) {
            Check(cells[std::size_t(g)] == mark && cells[cells.size() - 1 - std::size_t(g)] == mark);
            Check(map[text.size() + std::size_t(g)] == kMapMark);
        }
        if (h.Id != 15) Check(endCol == b.ScreenColumn(&line, line.Count));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return 0;
}
