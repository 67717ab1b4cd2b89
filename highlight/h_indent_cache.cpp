#include "highlight/h_indent_cache.h"

#include <memory>

#include "editor/e_buffer.h"

void IndentRowCache::Drop(int row) {
    if (row < 0) row = 0;
    if (std::size_t(row) < Rows.size()) Rows.resize(std::size_t(row));
}

IndentRowCache::Entry &IndentRowCache::At(int row) {
    if (std::size_t(row) >= Rows.size()) Rows.resize(std::size_t(row) + 1);
    return Rows[std::size_t(row)];
}

unsigned IndentRowCache::Summary(EBuffer &b, int row) {
    if (std::size_t(row) < Rows.size() && Rows[std::size_t(row)].Summary != kUnknown)
        return Rows[std::size_t(row)].Summary;
    std::unique_ptr<char[]> map;
    int len = 0;
    // Taking the states may find a stale end state and drop rows: the entry is looked up after.
    const unsigned s = b.LineColors(row, &len, map) && map
                           ? Summarize(b, row, reinterpret_cast<const unsigned char *>(map.get()), len)
                           : kUnknown >> 1; // unknown states: every scan looks at the row
    At(row).Summary = s;
    return s;
}

int IndentRowCache::PrevRow(EBuffer &b, int row, int m) {
    const unsigned mask = Masks[m];
    int r = row, found = -1;
    for (; r >= 0; r--) {
        if (std::size_t(r) < Rows.size() && Rows[std::size_t(r)].Prev[m] != -2) {
            found = Rows[std::size_t(r)].Prev[m];
            break;
        }
        if (Summary(b, r) & mask) {
            found = r;
            break;
        }
    }
    // Every row passed on the way, and the one that ended the walk, now knows the answer.
    for (int k = row; k >= r && k >= 0; k--)
        At(k).Prev[m] = found;
    return found;
}

const IndentRowCache::BlockJump *IndentRowCache::FindJump(int row, int ofs) const {
    if (row < 0 || std::size_t(row) >= Rows.size()) return nullptr;
    for (const auto &[at, jump] : Rows[std::size_t(row)].Jumps)
        if (at == ofs) return &jump;
    return nullptr;
}

void IndentRowCache::KeepJump(int row, int ofs, const BlockJump &jump) {
    if (row >= 0) At(row).Jumps.emplace_back(ofs, jump);
}

IndentRowCache &IndentRowsOf(EBuffer &b, IndentRowCache::Summarizer summarize,
                             const unsigned (&masks)[IndentRowCache::kMasks]) {
    if (!b.IndentRows) b.IndentRows = std::make_unique<IndentRowCache>();
    IndentRowCache &c = *b.IndentRows;
    if (c.Summarize != summarize) {
        c.Rows.clear();
        c.Summarize = summarize;
        for (int m = 0; m < IndentRowCache::kMasks; m++)
            c.Masks[m] = masks[m];
    }
    return c;
}
