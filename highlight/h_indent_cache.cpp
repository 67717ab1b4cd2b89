/*
 * Keeps per-buffer row facts that backward indentation scans reuse. Summary computes a row's flag
 * summary once, from its highlight states, through the installed Summarizer. PrevRow walks upward
 * to the nearest row whose summary matches a mask, and writes that answer and the running counts
 * into every row it passed. Rows and brace jumps are both indexed by row, so Drop cuts both from
 * an edited row on. IndentRowsOf creates the cache on first use and starts it afresh when a
 * different summarizer is given.
 */
#include "highlight/h_indent_cache.h"

#include <algorithm>
#include <memory>

#include "editor/e_buffer.h"

void IndentRowCache::Drop(int row) {
    // A row below zero is clamped to 0, so the whole cache is cleared.
    if (row < 0) row = 0;
    if (std::size_t(row) < Rows.size()) Rows.resize(std::size_t(row));
    Jumps.erase(Jumps.lower_bound(row), Jumps.end());
}

void IndentRowCache::Counts(unsigned summary, int &a, int &b) const {
    a = b = 0;
    if (Count) Count(summary, a, b);
}

IndentRowCache::Entry &IndentRowCache::At(int row) {
    // Growing fills the gap with entries whose summary and previous rows are still unknown. The
    // growth can move the vector, so a reference from an earlier At must not be held across it.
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

int IndentRowCache::PrevRow(EBuffer &b, int row, int m, int *sumA, int *sumB) {
    const unsigned mask = Masks[m];
    const bool counted = m == kMasks - 1;
    int r = row, found = -1, a = 0, c = 0; // a and c: the counts of the rows after found up to r
    // Example: from row 10, with rows 10 and 9 unflagged and row 8 flagged, the scan stops at r =
    // 8 and marks Prev[m] = 8 there. The loop below then gives rows 9 and 10 Prev[m] = 8, with
    // SumA and SumB holding the counts of row 9, then of rows 9 and 10.
    for (; r >= 0; r--) {
        if (std::size_t(r) < Rows.size() && Rows[std::size_t(r)].Prev[m] != -2) {
            const Entry &e = Rows[std::size_t(r)];
            found = e.Prev[m];
            a = e.SumA;
            c = e.SumB;
            break;
        }
        if (Summary(b, r) & mask) {
            found = r;
            At(r).Prev[m] = r;
            break;
        }
    }
    // Every row passed on the way now knows the answer, with the counts up to it.
    for (int k = std::max(r + 1, 0); k <= row; k++) {
        if (counted) {
            int da = 0, db = 0;
            Counts(Summary(b, k), da, db);
            a += da;
            c += db;
        }
        Entry &e = At(k);
        e.Prev[m] = found;
        if (counted) {
            e.SumA = a;
            e.SumB = c;
        }
    }
    if (sumA) *sumA += a;
    if (sumB) *sumB += c;
    return found;
}

const IndentRowCache::BlockJump *IndentRowCache::FindJump(int row, int ofs) const {
    auto it = Jumps.find(row);
    if (it == Jumps.end()) return nullptr;
    // Several jumps may share a row. The first one kept at this offset wins.
    for (const auto &[at, jump] : it->second)
        if (at == ofs) return &jump;
    return nullptr;
}

void IndentRowCache::KeepJump(int row, int ofs, const BlockJump &jump) {
    // Jumps are appended without looking for one already kept at the same offset.
    if (row >= 0) Jumps[row].emplace_back(ofs, jump);
}

IndentRowCache &IndentRowsOf(EBuffer &b, IndentRowCache::Summarizer summarize, IndentRowCache::Counter count,
                             const unsigned (&masks)[IndentRowCache::kMasks]) {
    if (!b.IndentRows) b.IndentRows = std::make_unique<IndentRowCache>();
    IndentRowCache &c = *b.IndentRows;
    // Only a changed summarizer resets the cache, and Count and Masks are replaced just then. A
    // later call with the same summarizer and other masks keeps the first ones.
    if (c.Summarize != summarize) {
        c.Rows.clear();
        c.Jumps.clear();
        c.Summarize = summarize;
        c.Count = count;
        for (int m = 0; m < IndentRowCache::kMasks; m++)
            c.Masks[m] = masks[m];
    }
    return c;
}
