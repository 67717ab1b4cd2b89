#pragma once

#include <map>
#include <utility>
#include <vector>

class EBuffer;

// What the indenters' backward scans learn of each real row, kept with the buffer between
// indentations: a summary of the row (flags an indenter defines from the highlight states of its
// characters) and, for each of a few masks of flags, the nearest row at or above it whose summary
// has one of them. A scan so passes at once any number of rows that hold nothing it reacts to. An
// edit or a changed highlight state drops the rows from its row on (EBuffer::MarkHilitDirty).
class IndentRowCache {
  public:
    static constexpr int kMasks = 4;
    // The summary of a real row from the states of its characters (len of them; one for an empty row).
    using Summarizer = unsigned (*)(const EBuffer &b, int row, const unsigned char *states, int len);
    // Two counts a summary carries (what a row adds to two balances of a scan, say).
    using Counter = void (*)(unsigned summary, int &a, int &b);

    // Rows from row on are forgotten.
    void Drop(int row);
    // The summary of the row, worked out once.
    unsigned Summary(EBuffer &b, int row);
    // The nearest row from row upwards whose summary has a flag of masks[m]; -1 when there is none.
    // For the last mask, sums get the counts of the rows passed on the way added.
    int PrevRow(EBuffer &b, int row, int m, int *sumA = nullptr, int *sumB = nullptr);

    // A block of braces passed backward from its "}": where its "{" stands and what the block does to
    // the other counts a scan keeps (the C indenter's, see h_cindent.cpp).
    struct BlockJump {
        int Row = -1, Ofs = -1;
        int Paren = 0, Bracket = 0;
        int ElseDrop = 0, ElseAdd = 0; // pending elses e become max(e - ElseDrop, 0) + ElseAdd
    };
    // The jump from the "}" at (row, ofs), or null when it is not known yet.
    const BlockJump *FindJump(int row, int ofs) const;
    void KeepJump(int row, int ofs, const BlockJump &jump);

  private:
    friend IndentRowCache &IndentRowsOf(EBuffer &b, Summarizer summarize, Counter count,
                                        const unsigned (&masks)[kMasks]);
    static constexpr unsigned kUnknown = ~0u;
    struct Entry {
        unsigned Summary = kUnknown;
        int Prev[kMasks] = {-2, -2, -2, -2}; // -2 not known yet
        int SumA = 0, SumB = 0;              // the counts of the rows after Prev[kMasks - 1] up to this one
    };
    Entry &At(int row);
    void Counts(unsigned summary, int &a, int &b) const;

    Summarizer Summarize = nullptr;
    Counter Count = nullptr;
    unsigned Masks[kMasks] = {};
    std::vector<Entry> Rows;                                     // by real row; past the end not known
    std::map<int, std::vector<std::pair<int, BlockJump>>> Jumps; // by row and offset of the "}"
};

// The buffer's cache for an indenter's summaries; one made for another indenter is started afresh.
IndentRowCache &IndentRowsOf(EBuffer &b, IndentRowCache::Summarizer summarize, IndentRowCache::Counter count,
                             const unsigned (&masks)[IndentRowCache::kMasks]);
