#pragma once

#include <memory>
#include <vector>

// Record kinds of the undo area. A record is its parameters (4-byte integers in machine order, or
// raw characters) followed by the one-byte kind; groups are read backwards from their end.
namespace uk {
enum : int {
    InsLine = 1,      // row
    DelLine = 2,      // characters, count, row
    InsChars = 3,     // row, ofs, count
    DelChars = 4,     // characters, count, ofs, row
    Position = 7,     // Cursor.Col, Cursor.Row (a visible row)
    Block = 8,        // BB.Col, BB.Row, BE.Col, BE.Row, BlockMode
    Modified = 9,     // nothing: the buffer was clean before this change (its replay does nothing)
    FoldCreate = 11,  // row
    FoldDestroy = 12, // level, row
    FoldPromote = 13, // row
    FoldDemote = 14,  // row
    FoldOpen = 15,    // row
    FoldClose = 16,   // row
};
} // namespace uk

// The undo state of one buffer: groups of records, one group per command sequence. The buffer owns
// every group's bytes. Data and Top always hold Num entries; a group's block holds the smallest
// power of two of bytes that is at least its Top (1 at least) once it has one.
//
// Undo replays group UndoPtr - 1 and the records its replay pushes form a new group on top; Redo
// replays that top group and drops it. So the groups from UndoPtr on are the undone ones followed by
// one redo group each: Num - UndoPtr is always even, and 0 after any other change.
struct EUndoState {
    int NewGroup = 1;  // the next push opens a group
    int Recording = 1; // 0 while a failed replay is taken back
    int Undoing = 0;   // 1 while a replay records: no limit applies and UndoPtr stays
    int UndoPtr = 0;   // groups below this index can be undone
    int Num = 0;       // number of groups
    std::vector<std::unique_ptr<char[]>> Data;
    std::vector<int> Top; // bytes used in each group

    // Whether the buffer is modified follows from which text it holds. Each text gets an id; two
    // states share one only when one was reached from the other without a change, or by undoing
    // or redoing back to it. States holds the id before each group and after the last one (Num + 1
    // entries once a group exists): undoing group g brings back States[g], and the redo group it
    // pushes leads back to States[g + 1], so the redo groups mirror the undone ones.
    std::vector<unsigned> States;
    unsigned CurState = 0;   // the text the buffer holds
    unsigned SavedState = 0; // the text last loaded or saved
    unsigned LastState = 0;  // the last id given out
    int Pending = 0;         // a change passed the gate and was not recorded yet
    int Replaying = 0;       // Undo or Redo runs: the state follows the history, not the changes
};
