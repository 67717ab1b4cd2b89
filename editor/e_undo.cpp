// Recording undo data in groups, and replaying a group backwards for Undo and Redo.
#include "editor/e_undo.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"

static constexpr const char *kCheckUnit = "e_undo";

// Opens a new group as the last one, dropping the oldest when the limit is reached. The group ends
// on the text held now until a change is recorded in it (a replay sets its end when done).
static void OpenGroup(EUndoState &us, int limit) {
    if (us.States.empty()) us.States.push_back(us.CurState);
    // With no group at all there is nothing to drop, whatever the limit says.
    if (limit == -1 || us.Undoing || us.Num < limit || us.Num == 0) {
        std::size_t want = std::size_t((us.Num + 1) | 255);
        if (want > us.Data.capacity()) {
            // After the first 255 entries the tables double, so that without a limit opening a
            // group stays amortised constant time rather than copying the tables every 256 groups.
            want = std::max(want, 2 * us.Data.capacity());
            us.Data.reserve(want);
            us.Top.reserve(want);
        }
        if (us.Num == us.UndoPtr && !us.Undoing) us.UndoPtr++;
        us.Num++;
        us.Data.emplace_back();
        us.Top.push_back(0);
    } else {
        // The text before the oldest group goes with it: if it was the one saved, no undo can
        // bring the buffer back to unmodified any more.
        us.Data.erase(us.Data.begin());
        us.Top.erase(us.Top.begin());
        us.States.erase(us.States.begin());
        us.Data.emplace_back();
        us.Top.push_back(0);
    }
    us.States.push_back(us.CurState);
}

// Whether a record of this kind stands for a change of the text or the folds.
static bool ChangesText(int kind) {
    return kind != uk::Position && kind != uk::Block && kind != uk::Modified;
}

void EBuffer::NoteChange() {
    if (US.Replaying) return;
    // A recorded change gets its new text id with its record; one that nothing records, now.
    if (Flag(bf::Undo) == 1 && US.Recording) {
        US.Pending = 1;
    } else {
        US.CurState = ++US.LastState;
        US.Pending = 0;
    }
}

void EBuffer::MarkSaved() {
    US.Pending = 0;
    US.SavedState = US.CurState;
    Modified = 0;
}

// The flag as the text ids say; a buffer that is modified keeps its change count.
static void DeriveModified(EBuffer &b) {
    if (b.US.CurState == b.US.SavedState)
        b.Modified = 0;
    else if (b.Modified == 0)
        b.Modified = 1;
}

int EBuffer::PushUndoData(const void *data, int len) {
    if (Settings.Num[bf::Undo] == 0) return 0;
    if (!US.Recording) return 1;
    if (len < 0) return 0;
    if (US.NewGroup || US.Num == 0) {
        OpenGroup(US, Settings.Num[bf::UndoLimit]);
        E_CHECK_TEXT(int(US.Data.size()) == US.Num, "US.Data");
        E_CHECK_TEXT(int(US.Top.size()) == US.Num, "US.Top");
        if (US.NewGroup) {
            // Every group a command opens starts with the cursor as it was before the command.
            US.NewGroup = 0;
            PushUndoLong(Cursor.Col);
            PushUndoLong(Cursor.Row);
            PushUndoByte(uk::Position);
        }
        US.NewGroup = 0;
    }
    int n = US.Num - 1;
    E_CHECK_TEXT(n >= 0, "N >= 0");
    if (!US.Undoing) US.UndoPtr = US.Num;
    std::unique_ptr<char[]> &block = US.Data[n];
    int &top = US.Top[n];
    // A group's block holds the smallest power of two of bytes that fits its records, 1 at least.
    std::size_t have = block ? std::bit_ceil(std::max<std::size_t>(std::size_t(top), 1)) : 0;
    std::size_t need = std::bit_ceil(std::max<std::size_t>(std::size_t(top) + std::size_t(len), 1));
    if (need > have) {
        auto grown = NewArray<char>(need);
        if (top > 0) std::memcpy(grown.get(), block.get(), std::size_t(top));
        block = std::move(grown);
    }
    if (len > 0) std::memcpy(block.get() + top, data, std::size_t(len));
    top += len;
    return 1;
}

int EBuffer::PushUndoLong(int value) {
    return PushUndoData(&value, sizeof value);
}

int EBuffer::PushUndoByte(int kind) {
    unsigned char b = static_cast<unsigned char>(kind);
    if (!PushUndoData(&b, 1)) return 0;
    if (!US.Replaying && US.Recording && ChangesText(kind)) {
        US.CurState = ++US.LastState;
        US.States.back() = US.CurState;
        US.Pending = 0;
    }
    return 1;
}

int EBuffer::PushBlockUndo() {
    if (Settings.Num[bf::Undo] == 0) return 1;
    return PushUndoLong(BB.Col) && PushUndoLong(BB.Row) && PushUndoLong(BE.Col) && PushUndoLong(BE.Row) &&
           PushUndoLong(BlockMode) && PushUndoByte(uk::Block);
}

void EBuffer::StartUndoGroup() {
    US.NewGroup = 1;
}

void EBuffer::FreeUndo() {
    US.Data = std::vector<std::unique_ptr<char[]>>();
    US.Top = std::vector<int>();
    US.Num = 0;
    US.UndoPtr = 0;
    US.Recording = 1;
    US.Undoing = 0;
    US.States = std::vector<unsigned>();
    US.Pending = 0;
}

int EBuffer::BeginCommandGroup() {
    // A change that passed the gate and recorded nothing changed nothing.
    if (US.Pending) {
        US.Pending = 0;
        DeriveModified(*this);
    }
    // An extension ends with the command sequence that began it, even when a move in between
    // failed and the sequence stopped before its BlockExtendEnd.
    ExtendEnds = 0;
    if (FoundRow != -1) {
        InvalidateRows(FoundRow, FoundRow);
        FoundRow = FoundCol = -1;
    }
    if (View) View->ShowMessage(nullptr);
    StartUndoGroup();
    return 1;
}

void EBuffer::UndoSettingChanged() {
    if (Settings.Num[bf::Undo] == 0 && US.Num > 0) FreeUndo();
}

int EBuffer::UndoDataAt(int group, int end, const char **data, int len) {
    if (Settings.Num[bf::Undo] == 0) return 0;
    if (group == -1) group = US.Num - 1;
    if (group < 0 || group >= US.Num || !US.Data[group] || US.Top[group] == 0) return 0;
    if (end == -1) end = US.Top[group];
    if (end == 0) return 0;
    E_CHECK(end <= US.Top[group]);
    E_CHECK_TEXT(len >= 0 && end >= len, "pos >= len");
    *data = US.Data[group].get() + end - len;
    return 1;
}

void EBuffer::DropLastUndoGroup() {
    int n = US.Num - 1;
    E_CHECK_TEXT(n >= 0, "N >= 0");
    US.Data.pop_back();
    US.Top.pop_back();
    US.Num = n;
    US.States.pop_back();
    if (n == 0) {
        US.Data = std::vector<std::unique_ptr<char[]>>();
        US.Top = std::vector<int>();
        US.States = std::vector<unsigned>();
    }
}

namespace {

// Reads the records of a group backwards from an offset, the parameters in reverse order of pushing.
class RecordReader {
  public:
    RecordReader(EBuffer &b, int group, int end) : B(b), Group(group), End(end) {}
    int Pos() const { return End; }
    void Rewind(int pos) { End = pos; }

    int Kind(int &kind) {
        const char *p;
        if (!B.UndoDataAt(Group, End, &p, 1)) return 0;
        kind = static_cast<unsigned char>(*p);
        End--;
        return 1;
    }
    int Long(int &value) {
        const char *p;
        if (!B.UndoDataAt(Group, End, &p, int(sizeof value))) return 0;
        std::memcpy(&value, p, sizeof value);
        End -= int(sizeof value);
        return 1;
    }
    int Chars(int count, const char *&text) {
        text = "";
        if (count < 0) return 0;
        if (count == 0) return 1;
        if (!B.UndoDataAt(Group, End, &text, count)) return 0;
        End -= count;
        return 1;
    }

  private:
    EBuffer &B;
    int Group;
    int End;
};

int ReplayBlock(EBuffer &b, RecordReader &r) {
    int mode, beRow, beCol, bbRow, bbCol;
    if (!(r.Long(mode) && r.Long(beRow) && r.Long(beCol) && r.Long(bbRow) && r.Long(bbCol))) return 0;
    if (mode != b.BlockMode) {
        // The corner records below would carry the new mode; this one brings the old mode back.
        if (!b.PushBlockUndo()) return 0;
        b.RedrawBlock();
        b.BlockMode = mode;
    }
    return b.SetBE(EPos{beRow, beCol}) && b.SetBB(EPos{bbRow, bbCol});
}

int ReplayFoldDestroyed(EBuffer &b, RecordReader &r) {
    int row, level;
    if (!(r.Long(row) && r.Long(level) && b.FoldCreate(row))) return 0;
    int f = b.FoldAtRow(row);
    E_CHECK_TEXT(f != -1, "ff != -1");
    b.FF[std::size_t(f)].Level = static_cast<unsigned char>(level);
    return 1;
}

// Replays the record that ends where r stands.
int ReplayRecord(EBuffer &b, RecordReader &r) {
    int kind, row, col, ofs, count;
    const char *text;
    if (!r.Kind(kind)) return 0;
    switch (kind) {
    case uk::InsLine: return r.Long(row) && b.DeleteLine(row, 1);
    case uk::DelLine:
        return r.Long(row) && r.Long(count) && r.Chars(count, text) && b.InsertLine(row, 0, 1) &&
               b.InsertText(row, 0, count, text, 1);
    case uk::InsChars: {
        if (!(r.Long(count) && r.Long(ofs) && r.Long(row))) return 0;
        // Characters recorded as taken out at the same place just before: a replacement, taken
        // back as one change of the line.
        const int after = r.Pos();
        int before, oldRow, oldOfs, oldCount;
        if (r.Kind(before) && before == uk::DelChars && r.Long(oldRow) && r.Long(oldOfs) &&
            r.Long(oldCount) && oldRow == row && oldOfs == ofs && r.Chars(oldCount, text)) {
            const int done = b.ReplaceChars(row, ofs, count, oldCount, text);
            // Half done: the deletion's record was replayed, and the next replay meets the other.
            if (done < 0) r.Rewind(after);
            return done != 0;
        }
        r.Rewind(after);
        return b.DeleteChars(row, ofs, count);
    }
    case uk::DelChars:
        return r.Long(row) && r.Long(ofs) && r.Long(count) && r.Chars(count, text) &&
               b.InsertChars(row, ofs, count, text);
    case uk::Position:
        // A move records the cursor it leaves, which a command that deleted the last lines can
        // have left below them; in between it moved nothing that a later record depends on.
        return r.Long(row) && r.Long(col) && b.MoveNear(col, row, 0);
    case uk::Block: return ReplayBlock(b, r);
    case uk::Modified: return 1; // the flag follows from the text ids once the replay is done
    case uk::FoldCreate: return r.Long(row) && b.FoldDestroy(row);
    case uk::FoldDestroy: return ReplayFoldDestroyed(b, r);
    case uk::FoldPromote: return r.Long(row) && b.FoldDemote(row);
    case uk::FoldDemote: return r.Long(row) && b.FoldPromote(row);
    case uk::FoldOpen: return r.Long(row) && b.FoldClose(row);
    case uk::FoldClose: return r.Long(row) && b.FoldOpen(row);
    }
    CheckFailed("Oops: invalid undo command.", kCheckUnit, __LINE__);
}

// Replays a group from end backwards; on failure end is left at the end of the record that failed,
// so the bytes before it are exactly the records not replayed.
int ReplayRecords(EBuffer &b, int group, int &end) {
    while (end > 0) {
        RecordReader r(b, group, end);
        if (!ReplayRecord(b, r)) return 0;
        end = r.Pos();
    }
    return 1;
}

// Cuts a group to its first top bytes; the block stays the smallest power of two that holds them.
void CutGroup(EUndoState &us, int g, int top) {
    auto block = NewArray<char>(std::bit_ceil(std::size_t(std::max(top, 1))));
    if (top > 0) std::memcpy(block.get(), us.Data[std::size_t(g)].get(), std::size_t(top));
    us.Data[std::size_t(g)] = std::move(block);
    us.Top[std::size_t(g)] = top;
}

// What a replay may change without a record of its own.
struct ReplayStart {
    int Mark; // the number of groups before the replay
    EPos Cursor, PrevPos;
    int Modified;
    int NewGroup;
    int Recording;
    unsigned CurState;
    int Pending;
};

// A replay that failed part way is taken back: the records its primitives pushed into the group
// above Mark are replayed without recording and the group goes, so buffer and table are as before
// the command and the same Undo or Redo can run again. When even that fails, what is left of the
// group stays as an ordinary change, which the next Undo takes back.
void TakeBack(EBuffer &b, const ReplayStart &start) {
    EUndoState &us = b.US;
    if (us.Num > start.Mark) {
        int g = us.Num - 1;
        int end = us.Top[std::size_t(g)];
        us.Recording = 0;
        if (b.Modified == 0) b.Modified = 1; // the file on disk was asked about already
        int ok = ReplayRecords(b, g, end);
        us.Recording = start.Recording;
        if (!ok) {
            CutGroup(us, g, end);
            us.UndoPtr = us.Num;
            // Some text no state stands for: modified, whatever was saved.
            us.CurState = ++us.LastState;
            us.States.back() = us.CurState;
            us.Pending = 0;
            if (b.Modified == 0) b.Modified = 1;
            return;
        }
        us.Data[std::size_t(g)].reset();
        b.DropLastUndoGroup();
    }
    if (b.IsValidPos(start.Cursor)) b.Cursor = start.Cursor;
    b.PrevPos = start.PrevPos;
    b.Modified = start.Modified;
    us.CurState = start.CurState;
    us.Pending = start.Pending;
    us.NewGroup = start.NewGroup;
}

// While a group replays, the block follows its records alone: a replayed cursor move neither
// extends the block (marking is suspended) nor unmarks it (the block is held as during an extension).
class BlockHold {
  public:
    explicit BlockHold(EBuffer &b) : B(b), AutoExtend(b.AutoExtend), ExtendEnds(b.ExtendEnds) {
        b.AutoExtend = 0;
        b.ExtendEnds = 15;
    }
    ~BlockHold() {
        B.AutoExtend = AutoExtend;
        B.ExtendEnds = ExtendEnds;
    }
    BlockHold(const BlockHold &) = delete;
    BlockHold &operator=(const BlockHold &) = delete;

  private:
    EBuffer &B;
    int AutoExtend, ExtendEnds;
};

} // namespace

int EBuffer::ReplayUndoGroup(int undoing) {
    if (Flag(bf::Undo) == 0) return 0;
    int group = undoing ? US.UndoPtr - 1 : US.Num - 1;
    if (group < 0 || group >= US.Num) return 0;
    int end = US.Top[std::size_t(group)];
    if (US.Num == 1 && group == 0 && end == 0) return 0;
    ReplayStart start{US.Num, Cursor, PrevPos, Modified, US.NewGroup, US.Recording, US.CurState, US.Pending};
    int replayingBefore = US.Replaying;
    US.Replaying = 1;
    BlockHold hold(*this);
    // The primitives' records go into a group of their own on top: for Undo the inverse that Redo
    // replays, for Redo only the means of taking a failed replay back.
    int undoingBefore = US.Undoing;
    US.Recording = 1;
    US.Undoing = 1;
    US.NewGroup = 1;
    int ok = ReplayRecords(*this, group, end);
    // An undone group that changed nothing still gets its redo group, or Redo would take the
    // undone group itself for one; it opens with the cursor from before the Undo, as any other.
    if (ok && undoing && US.Num == start.Mark) {
        EPos now = Cursor;
        Cursor = start.Cursor;
        PushUndoData(nullptr, 0);
        Cursor = now;
    }
    US.Recording = start.Recording;
    US.Undoing = undoingBefore;
    if (!ok) {
        TakeBack(*this, start);
        US.Replaying = replayingBefore;
        return 0;
    }
    US.Replaying = replayingBefore;
    if (undoing) {
        US.UndoPtr--;
        // The redo group ends on the text from before the undone group, which the buffer holds now.
        US.States.back() = US.States[std::size_t(US.UndoPtr)];
    } else {
        if (US.Num > start.Mark) {
            US.Data.back().reset();
            DropLastUndoGroup();
        }
        US.UndoPtr++;
        US.Data[std::size_t(group)].reset();
        DropLastUndoGroup();
        US.NewGroup = start.NewGroup;
    }
    US.CurState = US.States[std::size_t(US.UndoPtr)];
    US.Pending = 0;
    DeriveModified(*this);
    return 1;
}

int EBuffer::Undo() {
    if (Flag(bf::Undo) == 0) return 0;
    E_CHECK_TEXT(US.Num >= 0, "US.Num >= 0");
    E_CHECK_TEXT(US.UndoPtr >= 0, "US.UndoPtr >= 0");
    if (US.Num == 0 || US.UndoPtr == 0) {
        Msg(1, "Nothing to undo.");
        return 0;
    }
    return ReplayUndoGroup(1);
}

int EBuffer::Redo() {
    if (Flag(bf::Undo) == 0) return 0;
    if (US.Num == 0 || US.UndoPtr >= US.Num) {
        Msg(1, "Nothing to redo.");
        return 0;
    }
    return ReplayUndoGroup(0);
}
