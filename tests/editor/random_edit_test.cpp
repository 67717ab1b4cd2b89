// Long random sequences of edit primitives against a plain vector of strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Applies one random edit primitive both to an EBuffer and to a plain vector of lines. Failures
// counts return values that differ from the model, and LastOp names the primitive for failure
// messages. The generator is seeded, so a seed always replays the same sequence.
class RandomEdits {
  public:
    RandomEdits(unsigned seed, const char *alphabet) : Rng(seed), Alphabet(alphabet) {}

    // One random primitive on both the buffer and the reference.
    void Step(EBuffer &b, Lines &ref) {
        int n = int(ref.size());
        // ref always has at least one line, because lines are removed only while more than one
        // remains, so ref[row] is always valid.
        int row = Pick(n);
        std::string &s = ref[row];
        int len = int(s.size());
        int op = Pick(11);
        // Keep the buffer small enough to compare after every step: above 40 lines, the steps
        // that add a line remove one instead.
        if (n > 40 && (op == 0 || op == 1 || op == 7)) op = op == 7 ? 8 : 2;
        LastOp = op;
        switch (op) {
        case 0: {
            // at may equal n, which appends a line after the last one.
            int at = Pick(n + 1);
            Expect(b.InsertLine(at, 0, 1), 1);
            ref.insert(ref.begin() + at, "");
            break;
        }
        case 1:
            Expect(b.InsertLine(row, 1, 1), 1);
            ref.insert(ref.begin() + row + 1, "");
            break;
        case 2:
            if (n > 1) {
                Expect(b.DeleteLine(row, 1), 1);
                ref.erase(ref.begin() + row);
            }
            break;
        case 3: {
            int ofs = Pick(len + 1);
            std::string text = Text(Pick(4) + 1);
            Expect(b.InsertChars(row, ofs, int(text.size()), text.data()), 1);
            s.insert(std::size_t(ofs), text);
            break;
        }
        case 4: {
            // ofs may lie at or past the end of the line. There DeleteChars returns 0 and the
            // model is left alone. A count of 0 or past the end is clamped by std::string::erase.
            int ofs = Pick(len + 2), count = Pick(6);
            Expect(b.DeleteChars(row, ofs, count), ofs < len ? 1 : 0);
            if (ofs < len) s.erase(std::size_t(ofs), std::size_t(count));
            break;
        }
        case 5: {
            // col may be up to five columns past the end. Inserting "Q" at column 4 of "ab" pads
            // with blanks to give "ab  Q".
            int col = Pick(len + 6);
            std::string text = Text(Pick(4) + 1);
            Expect(b.InsertText(row, col, int(text.size()), text.data(), 1), 1);
            s.resize(std::max(s.size(), std::size_t(col)), ' ');
            s.insert(std::size_t(col), text);
            break;
        }
        case 6: {
            // count runs from -1 to 5, and -1 deletes to the end of the line. A column past the
            // end changes nothing but still returns 1.
            int col = Pick(len + 2), count = Pick(7) - 1;
            Expect(b.DeleteText(row, col, count, 1), 1);
            if (col < len) s.erase(std::size_t(col), count < 0 ? std::string::npos : std::size_t(count));
            break;
        }
        case 7: {
            int col = Pick(len + 3);
            Expect(b.SplitLine(row, col), 1);
            // Splitting "abc" at column 1 gives "a" and "bc". At column 0 an empty line goes in
            // above. Past the end, an empty line goes in below.
            if (col == 0) {
                ref.insert(ref.begin() + row, "");
            } else {
                std::string tail = col < len ? s.substr(std::size_t(col)) : "";
                s.resize(std::min(s.size(), std::size_t(col)));
                ref.insert(ref.begin() + row + 1, tail);
            }
            break;
        }
        case 8: {
            int col = Pick(len + 3);
            // Joining the last row has no next line and returns 0.
            Expect(b.JoinLine(row, col), row < n - 1 ? 1 : 0);
            if (row < n - 1) {
                // The join column is never below the line's length, so a join never cuts text.
                // Joining "ab" with "cd" at column 4 gives "ab  cd", and at column 1 gives "abcd".
                col = std::max(col, len);
                // An empty row joined at column 0 leaves just the next line's text, which the
                // model gets by dropping the empty row.
                if (col == 0 && s.empty()) {
                    ref.erase(ref.begin() + row);
                } else {
                    // An empty next line adds nothing, not even the blanks up to col.
                    if (!ref[row + 1].empty()) s.resize(std::size_t(col), ' ');
                    s += ref[row + 1];
                    ref.erase(ref.begin() + row + 1);
                }
            }
            break;
        }
        case 9: {
            int from = Pick(n), col = Pick(len + 4), fromCol = Pick(8), count = Pick(8) - 1;
            // The source is copied before the target changes, because from may equal row.
            std::string source = ref[from];
            int width = int(source.size());
            Expect(b.InsertLinePiece(row, col, count, fromCol, b.RealLine(from)), 1);
            if (fromCol < width && count != 0) {
                // A count that is negative or runs past the source is cut to the rest of the
                // source: from "hello" at fromCol 3 with count 7 the piece is "lo". When nothing
                // is copied, the target is not padded either.
                if (count < 0 || count > width - fromCol) count = width - fromCol;
                std::string &target = ref[row];
                target.resize(std::max(target.size(), std::size_t(col)), ' ');
                target.insert(std::size_t(col), source.substr(std::size_t(fromCol), std::size_t(count)));
            }
            break;
        }
        case 10: {
            int width = Pick(len + 4);
            Expect(b.PadLine(row, width), 1);
            // PadLine only widens a line with blanks and never shortens it.
            s.resize(std::max(s.size(), std::size_t(width)), ' ');
            if (len > 0) {
                // A change in place, recorded first.
                int ofs = Pick(len), count = 1 + Pick(len - ofs);
                Expect(b.RecordCharsChange(row, ofs, count), 1);
                std::fill_n(b.RealLine(row)->Chars.get() + ofs, count, 'R');
                std::fill_n(s.begin() + ofs, count, 'R');
            }
            break;
        }
        }
    }

    int Failures = 0;
    int LastOp = -1;

  private:
    std::mt19937 Rng;
    std::string Alphabet;

    // Returns a value in [0, n), and 0 when n is not positive, so an empty range never takes a
    // modulo by zero.
    int Pick(int n) { return n <= 0 ? 0 : int(Rng() % unsigned(n)); }
    std::string Text(int n) {
        std::string t;
        for (int i = 0; i < n; i++)
            t += Alphabet[std::size_t(Pick(int(Alphabet.size())))];
        return t;
    }
    void Expect(int got, int want) {
        EXPECT_EQ(got, want);
        if (got != want) Failures++;
    }
};

// A cheap check run after every step. Only when it fails are the full texts compared, to give a
// readable difference.
bool SameText(const EBuffer &b, const Lines &ref) {
    if (b.RCount != int(ref.size())) return false;
    for (int i = 0; i < b.RCount; i++) {
        const ETextLine *l = b.RealLine(i);
        if (std::string_view(l->Chars.get(), std::size_t(l->Count)) != ref[std::size_t(i)]) return false;
    }
    return true;
}

// Checks the gap bounds of the real and visible row arrays, that there are as many visible rows as
// real ones, and that VisDelta is 0 for every visible row.
void CheckArrays(const EBuffer &b, int step) {
    ASSERT_TRUE(0 <= b.RGap && b.RGap <= b.RCount && b.RCount <= b.RAllocated) << "step " << step;
    ASSERT_TRUE(0 <= b.VGap && b.VGap <= b.VCount && b.VCount <= b.VAllocated) << "step " << step;
    ASSERT_EQ(b.VCount, b.RCount) << "step " << step;
    for (int v = 0; v < b.VCount; v++)
        ASSERT_EQ(b.VisDelta(v), 0) << "step " << step << " visible row " << v;
}

struct Config {
    unsigned seed;
    int expandTabs;
    // expandTabs also picks the starting third line: with it on, that line has no tab.
    const char *alphabet; // tabs only where they are one column wide
};

// The lines live in shared chunks, as a loaded file's do, and every change that gives up a place
// moves every line it can: an edit that reads text of a line after another change shows.
TEST(RandomEdits, PrimitivesAgreeWithAPlainReference) {
    const Config configs[] = {{1, 0, "ab \tc"}, {2, 1, "xyz Q"}, {3, 0, "\t\t-"}};
    CompactionAtEveryRelease worst;
    for (const Config &cfg : configs) {
        SCOPED_TRACE("seed " + std::to_string(cfg.seed));
        EModel *ring = nullptr;
        Lines ref = {"first line", "", cfg.expandTabs ? "third line" : "third\tline"};
        auto b = MakeBuffer(&ring, ref);
        b->Settings.Num[bf::ExpandTabs] = cfg.expandTabs;
        RandomEdits edits(cfg.seed, cfg.alphabet);
        // An undo group starts every 97 steps, so the final check that more than one group was
        // recorded holds over 20000 steps.
        for (int step = 0; step < 20000; step++) {
            if (step % 97 == 0) b->StartUndoGroup();
            // New lines are made on the heap: the lines go back to the chunks now and then.
            if (step % 200 == 0) CarveLines(*b);
            edits.Step(*b, ref);
            ASSERT_EQ(edits.Failures, 0) << "step " << step;
            if (!SameText(*b, ref)) {
                ASSERT_EQ(TextOf(*b), ref) << "step " << step << " primitive " << edits.LastOp;
            }
            // The arrays are checked every 16 steps, which keeps 20000 steps cheap while still
            // catching a bad gap soon after it appears.
            if (step % 16 == 0) CheckArrays(*b, step);
        }
        EXPECT_GT(b->US.Num, 1);
    }
}

} // namespace
