// Undo and Redo: groups, their replay, the limit, and the failures that must leave a sound table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "buffer_fixture.h"
#include "config/c_mode.h"
#include "views/e_view.h"

namespace {

using Lines = std::vector<std::string>;

// What a replay must bring back.
struct State {
    // Everything a replay is compared on. The defaulted == compares every member, so a difference
    // in text, cursor, either block corner, block mode, folds or the clean flag fails the
    // comparison.
    Lines Text;
    EPos Cursor, BB, BE;
    int BlockMode;
    std::vector<std::pair<int, int>> Folds; // line, level
    bool Clean;

    bool operator==(const State &) const = default;
};

// Clean is derived as Modified == 0, so any nonzero count reads as modified. Folds are copied in
// FF order, so the same folds restored in another order compare unequal.
State StateOf(const EBuffer &b) {
    State s{TextOf(b), b.Cursor, b.BB, b.BE, b.BlockMode, {}, b.Modified == 0};
    for (const EFoldEntry &f : b.FF)
        s.Folds.emplace_back(f.Line, f.Level);
    return s;
}

// gtest finds this PrintTo through argument-dependent lookup in State's namespace and uses it to
// print State values when a comparison fails.
void PrintTo(const State &s, std::ostream *os) {
    *os << "{text";
    for (const std::string &l : s.Text)
        *os << " \"" << l << "\"";
    *os << "; cursor (" << s.Cursor.Row << ", " << s.Cursor.Col << "); block (" << s.BB.Row << ", "
        << s.BB.Col << ")-(" << s.BE.Row << ", " << s.BE.Col << ") mode " << s.BlockMode << "; folds";
    for (auto [line, level] : s.Folds)
        *os << " " << line << ":" << level;
    *os << (s.Clean ? "; clean}" : "; modified}");
}

// One command sequence, as the buffer's dispatch runs it.
int Command(EBuffer &b, const std::function<int()> &op) {
    // BeginCommandGroup comes first. It sets US.NewGroup, so the next recorded change opens a
    // fresh group, and each call to Command becomes one undo step.
    b.BeginCommandGroup();
    return op();
}

int Undo(EBuffer &b) {
    return Command(b, [&] { return b.Undo(); });
}

int Redo(EBuffer &b) {
    return Command(b, [&] { return b.Redo(); });
}

// CurMsg is null while no message is shown; turning null into an empty string lets EXPECT_EQ
// compare the result with a literal.
std::string Message(const EView &v) {
    return v.CurMsg ? v.CurMsg : "";
}

class UndoTest : public BufferTest {
  protected:
    // A command that types ch at (row, col) and moves the cursor past it.
    int Type(int row, int col, const char *ch) {
        // MoveTo takes the column first and the row second, so the cursor lands right after the
        // typed byte. The && skips the move if the insert fails.
        return Command(*B, [&] { return B->InsertText(row, col, 1, ch, 1) && B->MoveTo(col + 1, row, 0); });
    }
};

TEST_F(UndoTest, FirstTypedCharacterIsUndoneToACleanBuffer) {
    EBuffer &b = Make({"abc"});
    b.Cursor = EPos{0, 1};
    ASSERT_EQ(Type(0, 1, "x"), 1);
    // The first change records the cursor, the inserted chars, the clean-state mark and the cursor
    // again. The Modified record is what lets undo bring Modified back to 0.
    EXPECT_EQ(UndoKinds(b, 0), (std::vector<int>{uk::Position, uk::InsChars, uk::Modified, uk::Position}));
    EXPECT_NE(b.Modified, 0);
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(Text(), (Lines{"abc"}));
    EXPECT_EQ(b.Cursor, (EPos{0, 1}));
    EXPECT_EQ(b.Modified, 0);
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"axbc"}));
    EXPECT_EQ(b.Cursor, (EPos{0, 2}));
    EXPECT_NE(b.Modified, 0);
}

TEST_F(UndoTest, UndoRedoUndoEndsAsAfterTheFirstUndo) {
    EBuffer &b = Make({"abc"});
    ASSERT_EQ(Type(0, 0, "1"), 1);
    ASSERT_EQ(Type(0, 1, "2"), 1);
    ASSERT_EQ(Undo(b), 1);
    State afterUndo = StateOf(b);
    EXPECT_EQ(Text(), (Lines{"1abc"}));
    // After one undo, the table holds three groups and UndoPtr is 1. The redo that follows brings
    // it back to two groups with UndoPtr 2, the counts from before the undo.
    EXPECT_EQ(b.US.Num, 3);
    EXPECT_EQ(b.US.UndoPtr, 1);
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"12abc"}));
    EXPECT_EQ(b.US.Num, 2);
    EXPECT_EQ(b.US.UndoPtr, 2);
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(StateOf(b), afterUndo);
}

// Typing after an undo keeps the undo as an ordinary group. Three undos therefore walk back
// through removing 'y', undoing the undo of 'x', and removing 'x'. Three redos then replay those
// steps in the opposite order.
TEST_F(UndoTest, ChangeAfterUndoMakesEveryGroupUndoable) {
    EBuffer &b = Make({"abc"});
    EView view(&b);
    ASSERT_EQ(Type(0, 0, "x"), 1);
    ASSERT_EQ(Undo(b), 1);
    ASSERT_EQ(Type(0, 3, "y"), 1);
    EXPECT_EQ(Redo(b), 0);
    EXPECT_EQ(Message(view), "Nothing to redo.");
    const Lines steps[] = {{"abc"}, {"xabc"}, {"abc"}};
    for (const Lines &expected : steps) {
        ASSERT_EQ(Undo(b), 1);
        EXPECT_EQ(Text(), expected);
    }
    EXPECT_EQ(Undo(b), 0);
    EXPECT_EQ(Message(view), "Nothing to undo.");
    // Each of those undo steps can be redone in turn.
    const Lines back[] = {{"xabc"}, {"abc"}, {"abcy"}};
    for (const Lines &expected : back) {
        ASSERT_EQ(Redo(b), 1);
        EXPECT_EQ(Text(), expected);
    }
    EXPECT_EQ(Redo(b), 0);
}

TEST_F(UndoTest, LimitKeepsTheLastGroups) {
    struct Case {
        int limit;
        int undoable;
    };
    // Below 1 the group being recorded is still kept.
    for (Case c : {Case{2, 2}, Case{1, 1}, Case{0, 1}, Case{-5, 1}, Case{-1, 3}}) {
        EBuffer &b = Make({""});
        b.Settings.Num[bf::UndoLimit] = c.limit;
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(Type(0, i, std::string(1, "abc"[i]).c_str()), 1);
        int undone = 0;
        while (Undo(b))
            undone++;
        EXPECT_EQ(undone, c.undoable) << "limit " << c.limit;
        // The text left after undoing is the first 3 - undoable characters of "abc"; with one
        // undoable group that is "ab".
        EXPECT_EQ(Text()[0], std::string("abc").substr(0, std::size_t(3 - c.undoable)))
            << "limit " << c.limit;
        int redone = 0;
        while (Redo(b))
            redone++;
        EXPECT_EQ(redone, c.undoable) << "limit " << c.limit;
        EXPECT_EQ(Text()[0], "abc") << "limit " << c.limit;
    }
}

// With Undo set to 0, both commands fail and CurMsg stays null. An empty history instead reports
// "Nothing to undo.". The text keeps the result of the earlier undo.
TEST_F(UndoTest, UndoOffFailsWithoutAMessage) {
    EBuffer &b = Make({"abc"});
    EView view(&b);
    ASSERT_EQ(Type(0, 0, "x"), 1);
    ASSERT_EQ(Undo(b), 1);
    b.Settings.Num[bf::Undo] = 0;
    EXPECT_EQ(Redo(b), 0);
    EXPECT_EQ(Undo(b), 0);
    EXPECT_EQ(view.CurMsg, nullptr);
    EXPECT_EQ(Text(), (Lines{"abc"}));
}

TEST_F(UndoTest, EmptyOnlyGroupCannotBeUndone) {
    EBuffer &b = Make({"abc"});
    b.US.NewGroup = 0;
    ASSERT_EQ(b.PushUndoData(nullptr, 0), 1); // opens a group without the cursor record
    ASSERT_EQ(b.US.Num, 1);
    ASSERT_EQ(b.US.Top[0], 0);
    // A group with nothing to replay is refused: Undo returns 0, and the table keeps its one group
    // with UndoPtr 1.
    EXPECT_EQ(b.Undo(), 0);
    EXPECT_EQ(b.US.Num, 1);
    EXPECT_EQ(b.US.UndoPtr, 1);
}

TEST_F(UndoTest, CommandGroupClearsTheFoundMarkAndTheMessage) {
    EBuffer &b = Make({"abc", "def"});
    EView view(&b);
    b.FoundRow = 1;
    b.FoundCol = 2;
    view.ShowMessage("old");
    b.US.NewGroup = 0;
    // Starting a command group resets the found mark to -1, clears the view's message and sets
    // NewGroup to 1. The redraw range must then include row 1, where the found mark was.
    EXPECT_EQ(b.BeginCommandGroup(), 1);
    EXPECT_EQ(b.FoundRow, -1);
    EXPECT_EQ(b.FoundCol, -1);
    EXPECT_EQ(view.CurMsg, nullptr);
    EXPECT_EQ(b.US.NewGroup, 1);
    EXPECT_LE(b.RedrawFirst, 1);
    EXPECT_GE(b.RedrawLast, 1);
}

// Every kind of record, undone, redone and undone again.
struct ReplayCase {
    const char *name;
    std::function<int(EBuffer &)> op;
    bool block = false; // starts with a stream block; edits move its corners without a record
};

// Every op runs on the lines "ab\tcd", "hello" and "xyz", with one fold and the cursor at row 0,
// column 2. Text columns are display columns, so column 4 falls inside the tab that begins at
// column 2.
const ReplayCase kReplayCases[] = {
    {"InsertLine", [](EBuffer &b) { return b.InsertLine(1, 0, 1); }},
    {"DeleteLine", [](EBuffer &b) { return b.DeleteLine(0, 1); }},
    {"DeleteLine of the last", [](EBuffer &b) { return b.DeleteLine(2, 1); }},
    {"InsertChars", [](EBuffer &b) { return b.InsertChars(1, 2, 3, "xyz"); }},
    {"DeleteChars", [](EBuffer &b) { return b.DeleteChars(1, 1, 3); }},
    {"RecordCharsChange",
     [](EBuffer &b) {
         if (!b.RecordCharsChange(1, 0, 2)) return 0;
         b.RealLine(1)->Chars[0] = 'H';
         b.RealLine(1)->Chars[1] = 'E';
         return 1;
     }},
    {"InsertText into a tab", [](EBuffer &b) { return b.InsertText(0, 4, 2, "--", 1); }},
    {"DeleteText across a tab", [](EBuffer &b) { return b.DeleteText(0, 1, 9, 1); }},
    {"SplitLine", [](EBuffer &b) { return b.SplitLine(1, 2); }},
    {"JoinLine", [](EBuffer &b) { return b.JoinLine(0, 12); }},
    {"MoveTo", [](EBuffer &b) { return b.MoveTo(3, 2, 0); }},
    {"BlockBegin and BlockEnd",
     [](EBuffer &b) { return b.MoveTo(1, 1, 0) && b.BlockBegin() && b.MoveTo(0, 2, 0) && b.BlockEnd(); }},
    {"BlockMarkLine over a stream block", [](EBuffer &b) { return b.BlockMarkLine(); }, true},
    {"BlockUnmark", [](EBuffer &b) { return b.BlockUnmark(); }, true},
    {"BlockSelectWord", [](EBuffer &b) { return b.BlockSelectWord(); }, true},
    {"FoldCreate", [](EBuffer &b) { return b.FoldCreate(2); }},
    {"FoldDestroy", [](EBuffer &b) { return b.FoldDestroy(1); }},
    {"FoldPromote", [](EBuffer &b) { return b.FoldPromote(1); }},
    {"FoldDemote", [](EBuffer &b) { return b.FoldDemote(1); }},
    {"DeleteLine of a fold's line", [](EBuffer &b) { return b.DeleteLine(1, 1); }},
};

TEST_F(UndoTest, EveryRecordKindIsUndoneAndRedone) {
    for (const ReplayCase &c : kReplayCases) {
        EBuffer &b = Make({"ab\tcd", "hello", "xyz"});
        // The fold is present in every case, so the fold commands and the DeleteLine of the fold's
        // line have something to change.
        b.FF.push_back(EFoldEntry{1, 3, 1, 0});
        if (c.block) {
            b.BB = EPos{0, 1};
            b.BE = EPos{1, 3};
        }
        b.Cursor = EPos{0, 2};
        State before = StateOf(b);
        ASSERT_EQ(Command(b, [&] { return c.op(b); }), 1) << c.name;
        State after = StateOf(b);
        // Each op must change the State; otherwise the undo and redo checks that follow would pass
        // without testing anything.
        ASSERT_NE(after, before) << c.name << " changed nothing";
        ASSERT_EQ(Undo(b), 1) << c.name;
        EXPECT_EQ(StateOf(b), before) << c.name << ", undone";
        ASSERT_EQ(Redo(b), 1) << c.name;
        EXPECT_EQ(StateOf(b), after) << c.name << ", redone";
        // A second undo, after the redo, must reach the same before-state, which shows that redo
        // wrote a group equal in effect to the original.
        ASSERT_EQ(Undo(b), 1) << c.name;
        EXPECT_EQ(StateOf(b), before) << c.name << ", undone again";
    }
}

TEST_F(UndoTest, RedoBringsBackTheCursorOfTheCommand) {
    EBuffer &b = Make({"abc", "def"});
    // With RecordCursorMoves off, the move to (1,3) is not recorded on its own. Redo still puts
    // the cursor there, and undo returns it to (0,0), where it was before the command.
    b.Settings.Num[bf::RecordCursorMoves] = 0;
    ASSERT_EQ(Command(b, [&] { return b.InsertText(1, 1, 2, "xy", 1) && b.MoveTo(3, 1, 0); }), 1);
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 0}));
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(b.Cursor, (EPos{1, 3}));
}

TEST_F(UndoTest, UndoOfAGroupThatChangedNothingKeepsRedoInsideTheTable) {
    EBuffer &b = Make({"abc"});
    EView view(&b);
    b.Settings.Num[bf::RecordCursorMoves] = 0;
    // The clean-state record alone: the deletion starts past the end of the line.
    ASSERT_EQ(Command(b, [&] { return b.DeleteText(0, 9, -1, 1); }), 1);
    ASSERT_EQ(UndoKinds(b, 0), (std::vector<int>{uk::Modified, uk::Position}));
    b.Cursor = EPos{0, 2}; // a move that records nothing
    // Undo sets Modified back to 0 and the cursor to (0,0), leaving two records past UndoPtr as
    // the redo group. Redo moves the cursor back to (0,2), where undo found it, and a second redo
    // has nothing left.
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(b.Modified, 0);
    EXPECT_EQ(b.Cursor, (EPos{0, 0}));
    EXPECT_EQ(b.US.Num - b.US.UndoPtr, 2);
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 2}));
    EXPECT_EQ(Redo(b), 0);
    EXPECT_EQ(Message(view), "Nothing to redo.");
    EXPECT_EQ(b.US.Num, 1);
    EXPECT_EQ(b.US.UndoPtr, 1);
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(Text(), (Lines{"abc"}));
}

TEST_F(UndoTest, UndoOfAMarkingMoveTakesTheBlockBackWithIt) {
    EBuffer &b = Make(Lines(4, "0123456789"));
    // Each marking move is its own command, and every move extends BE. Undoing the second move
    // returns both the cursor and BE to (0,5). Undoing the first drops the block, while AutoExtend
    // stays 1.
    ASSERT_EQ(Command(b, [&] { return b.BlockMarkStream(); }), 1);
    ASSERT_EQ(Command(b, [&] { return b.MoveTo(5, 0, 0); }), 1);
    ASSERT_EQ(Command(b, [&] { return b.MoveTo(5, 2, 0); }), 1);
    ASSERT_EQ(b.BE, (EPos{2, 5}));
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 5}));
    EXPECT_EQ(b.BB, (EPos{0, 0}));
    EXPECT_EQ(b.BE, (EPos{0, 5}));
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 0}));
    EXPECT_EQ(b.BB, (EPos{-1, -1}));
    EXPECT_EQ(b.AutoExtend, 1) << "marking goes on";
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(b.BE, (EPos{0, 5}));
}

TEST_F(UndoTest, UndoBringsBackABlockThatAMoveUnmarked) {
    EBuffer &b = Make(Lines(4, "0123456789"));
    // With KeepBlockOnMove off, the move clears BB, so undo must restore both corners as well as
    // the cursor at (0,0).
    b.Settings.Num[bf::KeepBlockOnMove] = 0;
    b.BB = EPos{1, 1};
    b.BE = EPos{2, 4};
    ASSERT_EQ(Command(b, [&] { return b.MoveTo(7, 3, 0); }), 1);
    ASSERT_EQ(b.BB, (EPos{-1, -1}));
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 0}));
    EXPECT_EQ(b.BB, (EPos{1, 1}));
    EXPECT_EQ(b.BE, (EPos{2, 4}));
}

TEST_F(UndoTest, CursorRecordLeftPastTheEndIsReplayedInsideTheBuffer) {
    EBuffer &b = Make({"abc", "def", "ghi"});
    // This MoveTo runs outside Command and puts the cursor at (2,1) before the tested group
    // begins.
    ASSERT_EQ(b.MoveTo(1, 2, 0), 1);
    // The cursor's line goes first, so the move records a cursor below the last line.
    ASSERT_EQ(Command(b, [&] { return b.DeleteLine(2, 1) && b.MoveTo(2, 0, 0); }), 1);
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(Text(), (Lines{"abc", "def", "ghi"}));
    EXPECT_EQ(b.Cursor, (EPos{2, 1}));
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"abc", "def"}));
    EXPECT_EQ(b.Cursor, (EPos{0, 2}));
}

TEST_F(UndoTest, BlockKillIsUndoneWithItsBlockAndCursor) {
    for (int keep : {1, 0}) {
        for (int mode : {0, 1, 2}) {
            EBuffer &b = Make(Lines(6, "0123456789"));
            b.Settings.Num[bf::KeepBlockOnMove] = keep;
            b.BlockMode = mode;
            b.BB = EPos{1, 2};
            b.BE = EPos{3, 5};
            b.Cursor = EPos{4, 7};
            std::string name = "mode " + std::to_string(mode) + " KeepBlockOnMove " + std::to_string(keep);
            // CheckBlock runs before the before-state is taken, so whatever it does to the block
            // is already part of before and is not counted as the kill's change.
            b.CheckBlock();
            State before = StateOf(b);
            ASSERT_EQ(Command(b, [&] { return b.BlockKill(); }), 1) << name;
            State after = StateOf(b);
            ASSERT_EQ(Undo(b), 1) << name;
            EXPECT_EQ(StateOf(b), before) << name;
            ASSERT_EQ(Redo(b), 1) << name;
            EXPECT_EQ(StateOf(b), after) << name;
        }
    }
}

TEST_F(UndoTest, TwoUndoStepsInOneCommandEachGetARedoGroup) {
    EBuffer &b = Make({"abc"});
    ASSERT_EQ(Type(0, 0, "1"), 1);
    ASSERT_EQ(Type(0, 1, "2"), 1);
    // Two Undo calls inside one command still leave two separate redo groups, so redo brings back
    // '1' and then '2', one at a time.
    ASSERT_EQ(Command(b, [&] { return b.Undo() && b.Undo(); }), 1);
    EXPECT_EQ(Text(), (Lines{"abc"}));
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"1abc"}));
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"12abc"}));
    EXPECT_EQ(Redo(b), 0);
}

TEST_F(UndoTest, ChangeAfterRedoInTheSameCommandOpensItsOwnGroup) {
    EBuffer &b = Make({"abc"});
    ASSERT_EQ(Type(0, 0, "x"), 1);
    ASSERT_EQ(Type(0, 1, "y"), 1);
    ASSERT_EQ(Undo(b), 1);
    // The insert after Redo gets a group of its own, so one undo removes only 'z' and leaves the
    // redone "xyabc".
    ASSERT_EQ(Command(b, [&] { return b.Redo() && b.InsertText(0, 5, 1, "z", 1); }), 1);
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(Text(), (Lines{"xyabc"}));
}

TEST_F(UndoTest, FailedUndoLeavesBufferAndTableAsTheyWere) {
    EBuffer &b = Make({"abc"});
    EView view(&b);
    ASSERT_EQ(Type(0, 1, "x"), 1);
    ASSERT_EQ(Type(0, 2, "y"), 1);
    b.Cursor = EPos{0, 0}; // a move that records nothing
    State before = StateOf(b);
    b.Settings.Num[bf::ReadOnly] = 1;
    // The cursor record at the group's end replays; the insertion before it is refused.
    EXPECT_EQ(Undo(b), 0);
    // The refused undo reports the read-only message and leaves the state and the table at Num 2
    // and UndoPtr 2, as though it never ran. Once ReadOnly is cleared, undo and redo act on 'y'
    // normally.
    EXPECT_EQ(Message(view), "File is read-only.");
    EXPECT_EQ(StateOf(b), before);
    EXPECT_EQ(b.US.Num, 2);
    EXPECT_EQ(b.US.UndoPtr, 2);
    EXPECT_EQ(Redo(b), 0);
    EXPECT_EQ(Message(view), "Nothing to redo.");
    b.Settings.Num[bf::ReadOnly] = 0;
    ASSERT_EQ(Undo(b), 1);
    EXPECT_EQ(Text(), (Lines{"axbc"}));
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"axybc"}));
}

TEST_F(UndoTest, FailedRedoKeepsTheRedo) {
    EBuffer &b = Make({"abc"});
    ASSERT_EQ(Type(0, 1, "x"), 1);
    ASSERT_EQ(Undo(b), 1);
    State before = StateOf(b);
    b.Settings.Num[bf::ReadOnly] = 1;
    // The refused redo leaves Num at 2 and UndoPtr at 0, so the redo group is still there, and it
    // replays once ReadOnly is cleared.
    EXPECT_EQ(Redo(b), 0);
    EXPECT_EQ(StateOf(b), before);
    EXPECT_EQ(b.US.Num, 2);
    EXPECT_EQ(b.US.UndoPtr, 0);
    b.Settings.Num[bf::ReadOnly] = 0;
    ASSERT_EQ(Redo(b), 1);
    EXPECT_EQ(Text(), (Lines{"axbc"}));
    EXPECT_EQ(Redo(b), 0);
}

TEST_F(UndoTest, UndoRefusedHalfWayByTheFileOnDiskIsTakenBackWithoutAsking) {
    // The process id goes into the temp file name, so test processes running side by side do not
    // share one file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wib_undo_test_" + std::to_string(getpid()));
    std::ofstream(path) << "abc\n";
    EBuffer &b = Make({"abc"});
    b.SetFileName(path.c_str(), nullptr);
    // DefaultModeFlags replaces whatever settings SetFileName chose. FileStat is then read from
    // the file, so the buffer's stored file state matches the disk until the file is rewritten
    // below.
    b.Settings = DefaultModeFlags();
    ASSERT_EQ(stat(path.c_str(), &b.FileStat), 0);
    b.FileStatValid = 1;
    // One group that marks a block after its change, then saved.
    ASSERT_EQ(Command(b, [&] { return b.InsertText(0, 0, 1, "x", 1) && b.SetBB(EPos{0, 1}); }), 1);
    b.MarkSaved();
    std::ofstream(path) << "changed elsewhere\n";
    State before = StateOf(b);
    // Undoing puts the block back first; taking back "x" then asks about the file, and without a
    // pane to ask on the change is refused.
    EXPECT_EQ(Undo(b), 0);
    // The block restore that ran first is taken back as well: state and table stay as before, with
    // Num 1 and UndoPtr 1.
    EXPECT_EQ(StateOf(b), before);
    EXPECT_EQ(b.US.Num, 1);
    EXPECT_EQ(b.US.UndoPtr, 1);
    std::filesystem::remove(path);
}

TEST_F(UndoTest, SwitchingUndoOffDropsTheHistory) {
    EnsureTestMode();
    // The mode is built once and pushed onto the global Modes list, so SetFileName can find it by
    // name; its Undo flag is 0.
    static EMode *noUndo = [] {
        auto *m = new EMode(nullptr, nullptr, "NOUNDO"); // modes live for the whole run
        m->Flags.Num[bf::Undo] = 0;
        m->next = Modes;
        Modes = m;
        return m;
    }();
    struct Case {
        const char *name;
        std::function<void(EBuffer &)> switchOff; // and on again where it can
    };
    // Three ways of turning undo off. In each, the group for 'x' must be gone (Num 0), and undo
    // must then report "Nothing to undo." without changing the text, even where undo is switched
    // back on afterwards.
    const Case cases[] = {
        {"the setting and its hook",
         [](EBuffer &b) {
             b.Settings.Num[bf::Undo] = 0;
             b.UndoSettingChanged();
             b.Settings.Num[bf::Undo] = 1;
         }},
        {"a change made while it is off",
         [](EBuffer &b) {
             b.Settings.Num[bf::Undo] = 0;
             b.InsertText(0, 0, 3, "new", 1);
             b.Settings.Num[bf::Undo] = 1;
         }},
        {"a file name with a mode without undo",
         [](EBuffer &b) {
             b.SetFileName("/tmp/wib-no-such-file", noUndo->Name.c_str());
             b.Settings = DefaultModeFlags();
         }},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({"abc"});
        EView view(&b);
        ASSERT_EQ(Type(0, 1, "x"), 1) << c.name;
        c.switchOff(b);
        EXPECT_EQ(b.US.Num, 0) << c.name;
        Lines text = Text();
        EXPECT_EQ(Undo(b), 0) << c.name;
        EXPECT_EQ(Message(view), "Nothing to undo.") << c.name;
        EXPECT_EQ(Text(), text) << c.name;
    }
}

TEST(UndoDeathTest, UnknownRecordKindStopsTheProgram) {
    EModel *ring = nullptr;
    auto b = MakeBuffer(&ring, {"abc"});
    b->StartUndoGroup();
    // A record byte that the replay does not know makes Undo fail an assertion. EXPECT_DEATH
    // matches the message printed before the process stops.
    ASSERT_EQ(b->PushUndoByte(5), 1);
    EXPECT_DEATH(b->Undo(), "Assertion failed: Oops: invalid undo command., file e_undo");
}

} // namespace
