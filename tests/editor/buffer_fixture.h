#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_line.h"
#include "editor/e_pos.h"

inline void PrintTo(const EPos &p, std::ostream *os) {
    *os << "(" << p.Row << ", " << p.Col << ")";
}

// Makes sure a mode exists for new buffers; their settings are reset to the defaults anyway.
void EnsureTestMode();

// A buffer in a ring of its own, filled with the given lines without undo records, Modified 0,
// with the default settings.
std::unique_ptr<EBuffer> MakeBuffer(EModel **ring, const std::vector<std::string> &lines);

// Every line of the buffer moved into the chunks shared by many lines, as a loaded file's lines are.
void CarveLines(EBuffer &b);

// While it lives, every change that gives up a line's place ends with a compaction that moves
// every line it can: text read from a line before a change is then no longer that line's.
class CompactionAtEveryRelease {
  public:
    CompactionAtEveryRelease() { CompactLinesAtEveryRelease(true); }
    ~CompactionAtEveryRelease() { CompactLinesAtEveryRelease(false); }
    CompactionAtEveryRelease(const CompactionAtEveryRelease &) = delete;
    CompactionAtEveryRelease &operator=(const CompactionAtEveryRelease &) = delete;
};

// The buffer's text, one string per real line.
std::vector<std::string> TextOf(const EBuffer &b);
// Everything a fast path and the exact one must leave the same: each line with its end state, the
// stored positions, the found text, the flag, where highlighting resumes and the bookmarks.
std::string FullStateOf(const EBuffer &b);

// Hides a real row the way a closed fold does: its visible entry goes, later deltas grow by one.
void HideRow(EBuffer &b, int row);

// The records of one undo group as kind bytes, last first (the order a replay reads them).
std::vector<int> UndoKinds(const EBuffer &b, int group);

class BufferTest : public ::testing::Test {
  protected:
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;

    EBuffer &Make(const std::vector<std::string> &lines) {
        B = MakeBuffer(&Ring, lines);
        return *B;
    }
    std::vector<std::string> Text() const { return TextOf(*B); }
};
