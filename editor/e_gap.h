#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "editor/e_check.h"

// The gap-array mechanics shared by a buffer's real-line and visible-row arrays. An array holds
// count elements in storage for allocated + 1 entries: logical element i sits at i when i < gap,
// else at i + allocated - count; the allocated - count slots from gap on are the gap. Capacity
// doubles when full (1 when empty) and shrinks by a third when less than half full.
namespace gap {

// Storage for n + 1 entries, keeping the first min(allocated, n) slots; capacity becomes n. false,
// with the array as it was, when the memory is not there.
template <class T> bool TryResize(std::unique_ptr<T[]> &data, int &allocated, int n) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::unique_ptr<T[]> fresh(new (std::nothrow) T[std::size_t(n) + 1]);
    if (!fresh) return false;
    if (data) std::memcpy(fresh.get(), data.get(), sizeof(T) * std::size_t(std::min(allocated, n)));
    data = std::move(fresh);
    allocated = n;
    return true;
}

// As TryResize; running out of memory is fatal.
template <class T> void Resize(std::unique_ptr<T[]> &data, int &allocated, int n) {
    if (!TryResize(data, allocated, n)) FatalOutOfMemory();
}

// Moves the gap to logical position pos; 0 when pos lies outside 0 .. count.
template <class T> int Move(T *data, int allocated, int count, int &gapPos, int pos) {
    if (pos < 0 || pos > count) return 0;
    int size = allocated - count;
    if (pos > gapPos)
        std::memmove(data + gapPos, data + gapPos + size, sizeof(T) * std::size_t(pos - gapPos));
    else if (pos < gapPos)
        std::memmove(data + pos + size, data + pos, sizeof(T) * std::size_t(gapPos - pos));
    gapPos = pos;
    return 1;
}

template <class T> T &At(T *data, int allocated, int count, int gapPos, int i) {
    return data[i < gapPos ? i : i + allocated - count];
}

// Inserts value as logical element pos (0 .. count).
template <class T>
void Insert(std::unique_ptr<T[]> &data, int &allocated, int &gapPos, int &count, int pos, T value) {
    if (count == allocated) {
        int tail = count - gapPos;
        Resize(data, allocated, count == 0 ? 1 : 2 * count);
        std::memmove(data.get() + allocated - tail, data.get() + gapPos, sizeof(T) * std::size_t(tail));
    }
    Move(data.get(), allocated, count, gapPos, pos);
    data[gapPos] = value;
    gapPos++;
    count++;
}

// Takes logical element pos (0 .. count - 1) out and returns it; its slot is cleared.
template <class T> T Remove(std::unique_ptr<T[]> &data, int &allocated, int &gapPos, int &count, int pos) {
    Move(data.get(), allocated, count, gapPos, pos);
    T &slot = data[gapPos + allocated - count];
    T value = slot;
    slot = T();
    count--;
    if (count < allocated - allocated / 2 && allocated / 3 > 0) {
        int shift = allocated / 3;
        int tailAt = gapPos + allocated - count;
        std::memmove(data.get() + tailAt - shift, data.get() + tailAt,
                     sizeof(T) * std::size_t(count - gapPos));
        Resize(data, allocated, allocated - shift);
    }
    return value;
}

} // namespace gap
