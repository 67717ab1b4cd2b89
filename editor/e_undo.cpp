// Recording undo data. The replay of groups (Undo and Redo) reads what is stored here.
#include "editor/e_undo.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "editor/e_buffer.h"
#include "editor/e_check.h"

static constexpr const char *kCheckUnit = "e_undo";

// Opens a new group as the last one, dropping the oldest when the limit is reached.
static void OpenGroup(EUndoState &us, int limit) {
    // With no group at all there is nothing to drop, whatever the limit says.
    if (limit == -1 || us.Undoing || us.Num < limit || us.Num == 0) {
        us.Data.reserve(std::size_t((us.Num + 1) | 255));
        us.Top.reserve(std::size_t((us.Num + 1) | 255));
        if (us.Num == us.UndoPtr && !us.Undoing) us.UndoPtr++;
        us.Num++;
        us.Data.emplace_back();
        us.Top.push_back(0);
    } else {
        us.Data.erase(us.Data.begin());
        us.Top.erase(us.Top.begin());
        us.Data.emplace_back();
        us.Top.push_back(0);
    }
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
    return PushUndoData(&b, 1);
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
    US.Data.clear();
    US.Top.clear();
    US.Num = 0;
    US.UndoPtr = 0;
    US.Recording = 1;
    US.Undoing = 0;
}
