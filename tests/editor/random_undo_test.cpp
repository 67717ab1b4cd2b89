// Long random runs of commands, Undo and Redo against snapshots of the buffer and a model of the
// group table: Undo takes the text back to the state before group UndoPtr - 1 and adds a group
// that leads back; Redo replays the top group and drops it; any other command appends a group and
// makes every group undoable.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "buffer_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The change counter is left out: a command that passed the modify gate without changing anything
// counts as a change, and undoing its redo group finds the text clean again. What must hold is
// checked apart: the buffer is clean only with the text it started with.
struct Snap {
    Lines Text;
    EPos Cursor;
    std::vector<std::pair<int, int>> Folds;

    bool operator==(const Snap &) const = default;
};

Snap SnapOf(const EBuffer &b) {
    Snap s{TextOf(b), b.Cursor, {}};
    for (const EFoldEntry &f : b.FF)
        s.Folds.emplace_back(f.Line, f.Level);
    return s;
}

void PrintTo(const Snap &s, std::ostream *os) {
    *os << "{";
    for (const std::string &l : s.Text)
        *os << "\"" << l << "\" ";
    *os << "cursor (" << s.Cursor.Row << ", " << s.Cursor.Col << ") folds";
    for (auto [line, level] : s.Folds)
        *os << " " << line << ":" << level;
    *os << "}";
}

// A group as the model sees it: replaying it takes the buffer from After back to Before.
struct Group {
    Snap Before, After;
};

struct UndoSetup {
    int limit;
    int recordMoves;
    int keepBlock;
};

class RandomUndo {
  public:
    RandomUndo(unsigned seed, UndoSetup s, const EBuffer &b)
        : Rng(seed), S(s), Cur(SnapOf(b)), Clean(TextOf(b)) {}

    int Pick(int n) { return n <= 0 ? 0 : int(Rng() % unsigned(n)); }

    // One command sequence that records at least one undo group.
    void Command(EBuffer &b) {
        Snap before = SnapOf(b);
        b.BeginCommandGroup();
        Edit(b);
        // Every command leaves the cursor on a valid place of its choosing.
        int vrow = Pick(b.VCount);
        ASSERT_EQ(b.MoveTo(Pick(b.LineWidth(b.VisToReal(vrow)) + 3), vrow, 0), 1) << Last;
        int limit = S.limit == -1 ? -1 : std::max(S.limit, 1);
        if (limit != -1 && int(Groups.size()) >= limit) Groups.erase(Groups.begin());
        Cur = SnapOf(b);
        Groups.push_back(Group{before, Cur});
        UndoPtr = int(Groups.size());
        Check(b, "after");
    }

    void Undo(EBuffer &b) {
        Snap before = SnapOf(b);
        b.BeginCommandGroup();
        int done = b.Undo();
        ASSERT_EQ(done, UndoPtr > 0 ? 1 : 0);
        if (done) {
            const Group &g = Groups[std::size_t(UndoPtr - 1)];
            ASSERT_EQ(before, g.After) << "the group to undo does not fit the text";
            Cur = g.Before;
            Groups.push_back(Group{before, Cur});
            UndoPtr--;
        }
        Check(b, "Undo");
    }

    void Redo(EBuffer &b) {
        b.BeginCommandGroup();
        int done = b.Redo();
        ASSERT_EQ(done, UndoPtr < int(Groups.size()) ? 1 : 0);
        if (done) {
            Cur = Groups.back().Before;
            Groups.pop_back();
            UndoPtr++;
        }
        Check(b, "Redo");
    }

    void Check(const EBuffer &b, const char *what) {
        ASSERT_EQ(SnapOf(b), Cur) << what << " " << Last;
        ASSERT_EQ(b.US.Num, int(Groups.size())) << what << " " << Last;
        ASSERT_EQ(b.US.UndoPtr, UndoPtr) << what << " " << Last;
        ASSERT_EQ((b.US.Num - b.US.UndoPtr) % 2, 0) << what << " " << Last;
        if (TextOf(b) != Clean) {
            ASSERT_NE(b.Modified, 0) << what << " " << Last << ": clean with other text";
        }
    }

    std::string Last; // the last command, for failure messages

  private:
    std::string Text(int n) {
        static const char kAlphabet[] = "ab \tXy_1,";
        std::string t;
        for (int i = 0; i < n; i++)
            t += kAlphabet[Pick(int(sizeof kAlphabet) - 1)];
        return t;
    }

    // Changes the text, the block or the folds; without cursor records, always the text.
    void Edit(EBuffer &b) {
        int row = Pick(b.RCount);
        int width = b.LineWidth(row);
        int op = Pick(S.recordMoves ? 10 : 6);
        switch (op) {
        case 0: {
            std::string t = Text(Pick(4) + 1);
            Last = "InsertText " + std::to_string(row) + " '" + t + "'";
            ASSERT_EQ(b.InsertText(row, Pick(width + 3), int(t.size()), t.data(), 1), 1) << Last;
            break;
        }
        case 1:
            if (width > 0) {
                Last = "DeleteText " + std::to_string(row);
                ASSERT_EQ(b.DeleteText(row, Pick(width), Pick(5) + 1, 1), 1) << Last;
                break;
            }
            [[fallthrough]];
        case 2:
            Last = "SplitLine " + std::to_string(row);
            ASSERT_EQ(b.SplitLine(row, Pick(width + 3)), 1) << Last;
            break;
        case 3:
            if (row < b.RCount - 1 && b.RCount < 30) {
                Last = "JoinLine " + std::to_string(row);
                ASSERT_EQ(b.JoinLine(row, Pick(width + 3)), 1) << Last;
                break;
            }
            [[fallthrough]];
        case 4:
            if (b.RCount > 1) {
                Last = "DeleteLine " + std::to_string(row);
                ASSERT_EQ(b.DeleteLine(row, 1), 1) << Last;
            } else {
                Last = "InsertLine";
                ASSERT_EQ(b.InsertLine(Pick(2), 0, 1), 1) << Last;
            }
            break;
        case 5: {
            const ETextLine *line = b.RealLine(row);
            if (line->Count == 0) {
                Last = "InsertChars";
                ASSERT_EQ(b.InsertChars(row, 0, 2, "zz"), 1) << Last;
                break;
            }
            int ofs = Pick(line->Count);
            Last = "RecordCharsChange " + std::to_string(row);
            ASSERT_EQ(b.RecordCharsChange(row, ofs, 1), 1) << Last;
            b.RealLine(row)->Chars[ofs] = line->Chars[ofs] == 'Q' ? 'R' : 'Q';
            break;
        }
        case 6:
        case 7: BlockCommand(b); break;
        case 8:
        case 9: FoldCommand(b, row); break;
        }
    }

    void BlockCommand(EBuffer &b) {
        int which = Pick(9);
        Last = "block command " + std::to_string(which);
        switch (which) {
        case 0: b.BlockMarkStream(); break;
        case 1: b.BlockMarkLine(); break;
        case 2: b.BlockMarkColumn(); break;
        case 3: b.BlockBegin(); break;
        case 4: b.BlockEnd(); break;
        case 5: b.BlockUnmark(); break;
        case 6: b.BlockSelectWord(); break;
        case 7: b.BlockSelectLine(); break;
        case 8: b.BlockExtendBegin(); break;
        }
    }

    void FoldCommand(EBuffer &b, int row) {
        int which = Pick(4);
        Last = "fold command " + std::to_string(which) + " at " + std::to_string(row);
        switch (which) {
        case 0: b.FoldCreate(row); break;
        case 1: b.FoldDestroy(row); break;
        case 2: b.FoldPromote(row); break;
        case 3: b.FoldDemote(row); break;
        }
    }

    std::mt19937 Rng;
    UndoSetup S;
    Snap Cur;    // what the buffer must show
    Lines Clean; // the text as loaded
    std::vector<Group> Groups;
    int UndoPtr = 0;
};

class RandomUndoTest : public BufferTest, public ::testing::WithParamInterface<UndoSetup> {};

// The lines live in shared chunks, as a loaded file's do, and every change that gives up a place
// moves every line it can: a command that reads text of a line after another change shows.
TEST_P(RandomUndoTest, CommandsUndoAndRedoFollowTheModel) {
    CompactionAtEveryRelease worst;
    for (unsigned seed = 1; seed <= 8; seed++) {
        EBuffer &b = Make({"alpha beta", "\tgamma", "", "delta_1, x"});
        b.Settings.Num[bf::UndoLimit] = GetParam().limit;
        b.Settings.Num[bf::RecordCursorMoves] = GetParam().recordMoves;
        b.Settings.Num[bf::KeepBlockOnMove] = GetParam().keepBlock;
        RandomUndo run(seed, GetParam(), b);
        for (int step = 0; step < 500 && !HasFatalFailure(); step++) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // New lines are made on the heap: the lines go back to the chunks now and then.
            if (step % 50 == 0) CarveLines(b);
            int what = run.Pick(10);
            if (what < 5)
                run.Command(b);
            else if (what < 8)
                run.Undo(b);
            else
                run.Redo(b);
        }
    }
}

TEST_P(RandomUndoTest, UndoOfEverythingThenRedoOfEverything) {
    for (unsigned seed = 11; seed <= 14; seed++) {
        EBuffer &b = Make({"one", "two\tthree", "four"});
        b.Settings.Num[bf::UndoLimit] = -1;
        b.Settings.Num[bf::RecordCursorMoves] = GetParam().recordMoves;
        b.Settings.Num[bf::KeepBlockOnMove] = GetParam().keepBlock;
        RandomUndo run(seed, UndoSetup{-1, GetParam().recordMoves, GetParam().keepBlock}, b);
        std::vector<Snap> snaps{SnapOf(b)};
        for (int i = 0; i < 60 && !HasFatalFailure(); i++) {
            run.Command(b);
            snaps.push_back(SnapOf(b));
        }
        for (int i = int(snaps.size()) - 2; i >= 0; i--) {
            b.BeginCommandGroup();
            ASSERT_EQ(b.Undo(), 1) << "seed " << seed << " undo to " << i;
            ASSERT_EQ(SnapOf(b), snaps[std::size_t(i)]) << "seed " << seed << " undo to " << i;
        }
        EXPECT_EQ(b.Modified, 0) << "seed " << seed << ": everything undone";
        b.BeginCommandGroup();
        EXPECT_EQ(b.Undo(), 0);
        for (std::size_t i = 1; i < snaps.size(); i++) {
            b.BeginCommandGroup();
            ASSERT_EQ(b.Redo(), 1) << "seed " << seed << " redo to " << i;
            ASSERT_EQ(SnapOf(b), snaps[i]) << "seed " << seed << " redo to " << i;
        }
        b.BeginCommandGroup();
        EXPECT_EQ(b.Redo(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, RandomUndoTest,
                         ::testing::Values(UndoSetup{-1, 1, 1}, UndoSetup{-1, 0, 1}, UndoSetup{256, 1, 0},
                                           UndoSetup{4, 1, 1}, UndoSetup{0, 1, 0}, UndoSetup{3, 0, 0}),
                         [](const ::testing::TestParamInfo<UndoSetup> &info) {
                             const UndoSetup &s = info.param;
                             return "Limit" + (s.limit < 0 ? std::string("None") : std::to_string(s.limit)) +
                                    (s.recordMoves ? "Moves" : "") + (s.keepBlock ? "KeepBlock" : "");
                         });

} // namespace
