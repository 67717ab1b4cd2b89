#include "editor/e_line.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "editor/e_check.h"
#include "editor/e_hilit_marks.h"
#include "editor/e_pos.h"
#include "editor/e_tabindex.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// The memory of a big file is mostly these records, one a line.
static_assert(sizeof(ETextLine) <= 16);

namespace {

// The leak checker does not look inside memory mapped by the program itself: line records, with
// their pointers to blocks of their own, live in chunks, so those chunks are shown to it.
void ShowChunkToLeakCheck([[maybe_unused]] void *chunk, [[maybe_unused]] bool mapped) {
#ifdef __SANITIZE_ADDRESS__
    if (mapped)
        __lsan_register_root_region(chunk, ELineCarver::kChunkSize);
    else
        __lsan_unregister_root_region(chunk, ELineCarver::kChunkSize);
#endif
}

// The head of a chunk: how many lines still use it. Chunks are aligned to their size, so a line
// finds the head of its chunk from its own address.
struct ChunkHead {
    std::size_t Users;
};
constexpr std::size_t kHeadSize = 16;

ChunkHead *HeadOf(const void *p) {
    auto at = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(ELineCarver::kChunkSize - 1);
    return reinterpret_cast<ChunkHead *>(at);
}

// The chunks of records, so that a record being deleted is known to be carved by its address. Never
// destroyed: lines may still be deleted while the program ends.
std::unordered_set<std::uintptr_t> &RecordChunks() {
    static auto *chunks = new std::unordered_set<std::uintptr_t>;
    return *chunks;
}

// The tab indexes of long lines, by line. Never destroyed, like the set of chunks. Lines are only
// made, changed and deleted on the editor's one thread.
std::unordered_map<const ETextLine *, ETabIndex> &TabIndexes() {
    static auto *indexes = new std::unordered_map<const ETextLine *, ETabIndex>;
    return *indexes;
}

void Release(const void *p) {
    ChunkHead *head = HeadOf(p);
    if (--head->Users > 0) return;
    if (RecordChunks().erase(reinterpret_cast<std::uintptr_t>(head))) ShowChunkToLeakCheck(head, false);
    munmap(head, ELineCarver::kChunkSize);
}

// A chunk aligned to its size, straight from the system: pages never written take no memory, and a
// chunk freed goes back whole. Null when the system has no room.
char *NewChunk() {
    constexpr std::size_t size = ELineCarver::kChunkSize;
    void *p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(p);
    auto aligned = (at + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > at) munmap(p, aligned - at);
    if (aligned + size < at + 2 * size)
        munmap(reinterpret_cast<void *>(aligned + size), at + 2 * size - aligned - size);
    return reinterpret_cast<char *>(aligned);
}

} // namespace

char *NewLineBlock(std::size_t n) {
    auto *p = static_cast<char *>(std::malloc(n));
    if (!p) FatalOutOfMemory();
    return p;
}

char *GrowLineBlock(char *block, std::size_t n) {
    auto *p = static_cast<char *>(std::realloc(block, n));
    if (!p) FatalOutOfMemory();
    return p;
}

char *TryGrowLineBlock(char *block, std::size_t n) {
    return static_cast<char *>(std::realloc(block, n));
}

void FreeLineBlock(char *block) {
    std::free(block);
}

ETextLine::ETextLine(int count, const char *text) : Count(count) {
    Chars.P = NewLineBlock(std::size_t(Capacity(count)));
    if (text)
        std::memcpy(Chars.P, text, std::size_t(count));
    else
        std::memset(Chars.P, ' ', std::size_t(count));
}

ETextLine::~ETextLine() {
    // A record made later at the same address must not find this line's index or marks.
    DropTabIndex();
    hilitmarks::Drop(this);
    FreeChars();
}

void ETextLine::FreeChars() {
    if (Where & kOwnChars)
        FreeLineBlock(Chars.P);
    else if (Where & kCarvedChars)
        Release(Chars.P);
    Chars.P = nullptr;
    Where &= ~(kOwnChars | kCarvedChars);
}

// Out of line, so that the compiler pairs it with the operator delete below.
__attribute__((noinline)) void *ETextLine::operator new(std::size_t size) {
    return ::operator new(size);
}

void ETextLine::operator delete(void *p) {
    if (RecordChunks().count(reinterpret_cast<std::uintptr_t>(HeadOf(p))))
        Release(p);
    else
        ::operator delete(p);
}

std::unique_ptr<ETextLine> ETextLine::Adopt(std::unique_ptr<char[]> chars, int count) {
    std::unique_ptr<ETextLine> line(new ETextLine(count, chars.get()));
    return line;
}

int ETextLine::Allocate(int count) {
    if ((Where & kOwnChars) && Capacity(count) == Capacity(Count)) return 1;
    // A carved block holds exactly Count bytes: any change of size moves the text out.
    char *block = NewLineBlock(std::size_t(Capacity(count)));
    if (Chars.P) std::memcpy(block, Chars.P, std::size_t(std::min(Count, count)));
    FreeChars();
    Chars.P = block;
    Where |= kOwnChars;
    return 1;
}

unsigned char ETextLine::TabHintFor(int at) {
    if (at == INT_MAX) return kNoTab;
    return at < kFarTab ? static_cast<unsigned char>(at) : static_cast<unsigned char>(kFarTab);
}

int ETextLine::TabFrom(int from, int to) const {
    if (from >= to) return to;
    const char *p = Chars.get();
    const void *tab = std::memchr(p + from, '\t', std::size_t(to - from));
    return tab ? int(static_cast<const char *>(tab) - p) : to;
}

void ETextLine::InsertChars(int ofs, int count, const char *text) {
    Allocate(Count + count);
    char *p = Chars.get();
    std::memmove(p + ofs + count, p + ofs, std::size_t(Count - ofs));
    if (text)
        std::memcpy(p + ofs, text, std::size_t(count));
    else
        std::memset(p + ofs, ' ', std::size_t(count));
    Count += count;
    IndexReplaced(ofs, 0, count);
    hilitmarks::Edited(this, ofs, 0, count);
    if (TabHint == kUnknownTab) return;
    const void *inText = text ? std::memchr(text, '\t', std::size_t(count)) : nullptr;
    int newTab = inText ? ofs + int(static_cast<const char *>(inText) - text) : INT_MAX;
    if (TabHint == kFarTab) {
        // No tab before kFarTab, and what lay there only moved right: a tab of the text may come first.
        if (newTab < kFarTab) TabHint = static_cast<unsigned char>(newTab);
        return;
    }
    int first = TabHint == kNoTab ? INT_MAX : TabHint;
    // A tab after the insertion moves with its text; one in the text may come first.
    if (first != INT_MAX && first >= ofs) first += count;
    TabHint = TabHintFor(std::min(first, newTab));
}

void ETextLine::EraseChars(int ofs, int count) {
    char *p = Chars.get();
    std::memmove(p + ofs, p + ofs + count, std::size_t(Count - ofs - count));
    Allocate(Count - count);
    Count -= count;
    IndexReplaced(ofs, count, 0);
    hilitmarks::Edited(this, ofs, count, 0);
    if (TabHint == kUnknownTab || TabHint == kNoTab) return;
    if (TabHint == kFarTab) {
        // Text from past kFarTab may have moved below it.
        if (ofs < kFarTab) TabHint = TabHintFor(TabFrom(ofs, std::min(int(kFarTab), Count)));
        return;
    }
    int first = TabHint;
    if (first < ofs) return;
    if (first >= ofs + count) {
        TabHint = TabHintFor(first - count);
        return;
    }
    // The first tab went: none lies before ofs, so the next one is looked for from there.
    int next = TabFrom(ofs, Count);
    TabHint = TabHintFor(next == Count ? INT_MAX : next);
}

int ETextLine::FirstTab() const {
    if (TabHint == kNoTab) return Count;
    if (TabHint < kFarTab) return std::min(int(TabHint), Count);
    // Unknown, or past what the hint can hold: looked for, and remembered where it can be.
    int from = TabHint == kFarTab ? std::min(int(kFarTab), Count) : 0;
    int at = TabFrom(from, Count);
    if (at == Count)
        TabHint = kNoTab;
    else
        TabHint = TabHintFor(at);
    return at;
}

void ETextLine::CharsChanged() {
    TabHint = kUnknownTab;
    DropTabIndex();
    hilitmarks::Drop(this);
}

void ETextLine::CharsChanged(int ofs, int count) {
    TabHint = kUnknownTab;
    IndexReplaced(ofs, count, count);
    hilitmarks::Edited(this, ofs, count, count);
}

ETabIndex &ETextLine::TabIndex(int tabSize) const {
    auto [it, made] = TabIndexes().try_emplace(this, tabSize);
    if (!made && it->second.TabSizeOf() != tabSize) it->second = ETabIndex(tabSize);
    Where |= kIndexed;
    return it->second;
}

void ETextLine::IndexReplaced(int ofs, int oldCount, int newCount) {
    if (!(Where & kIndexed)) return;
    // A line that has become short is walked again, from its first tab.
    if (Count < kIndexedLine / 2)
        DropTabIndex();
    else
        TabIndexes().at(this).Replaced(Chars.get(), ofs, oldCount, newCount);
}

void ETextLine::DropTabIndex() const {
    if (!(Where & kIndexed)) return;
    TabIndexes().erase(this);
    Where &= ~kIndexed;
}

// Both walks start at the first tab: every character before it is one column wide. Columns are
// counted wide and stop at kMaxPosition; there, the offset of a column is that of the first
// character that starts at or past it, so that no edit at that column reaches the text after it.
int ETextLine::ColumnOf(int offset, int tabSize) const {
    const int firstTab = FirstTab();
    if (offset <= firstTab || firstTab == Count) return std::min(offset, kMaxPosition);
    const int n = std::min(offset, Count);
    const long long col = Count >= kIndexedLine
                              ? TabIndex(tabSize).Column(Chars.get(), n)
                              : tabwalk::ColumnAfter(Chars.get(), firstTab, n, firstTab, tabSize);
    return int(std::min<long long>(col + (offset - n), kMaxPosition));
}

int ETextLine::OffsetOf(int column, int tabSize) const {
    const int firstTab = FirstTab();
    long long end = 0;
    int at = 0;
    if (column <= firstTab || firstTab == Count) {
        at = std::min({column, kMaxPosition, Count});
        end = Count;
    } else if (Count >= kIndexedLine) {
        at = TabIndex(tabSize).Offset(Chars.get(), Count, std::min(column, kMaxPosition), &end);
    } else {
        at = tabwalk::OffsetOf(Chars.get(), firstTab, Count, firstTab, std::min(column, kMaxPosition),
                               tabSize, &end);
    }
    if (at == Count) return int(Count + (column - std::min<long long>(end, kMaxPosition)));
    if (column < kMaxPosition) return at;
    // Every character from the largest column on sits at it: the first of them, the one after a
    // tab that starts left of it and reaches past it.
    return Chars[std::size_t(at)] == '\t' && ColumnOf(at, tabSize) < kMaxPosition ? at + 1 : at;
}

ELineCarver::~ELineCarver() {
    // The carver's own hold on the chunks it was filling.
    if (Records.Chunk) Release(Records.Chunk);
    if (Texts.Chunk) Release(Texts.Chunk);
}

void *ELineCarver::Take(Arena &arena, std::size_t n, std::size_t align) {
    std::size_t at = (arena.Used + align - 1) & ~(align - 1);
    if (!arena.Chunk || at + n > kChunkSize) {
        char *chunk = NewChunk();
        if (!chunk) return nullptr;
        if (arena.Chunk) Release(arena.Chunk);
        arena.Chunk = chunk;
        if (&arena == &Records) {
            RecordChunks().insert(reinterpret_cast<std::uintptr_t>(arena.Chunk));
            ShowChunkToLeakCheck(arena.Chunk, true);
        }
        new (arena.Chunk) ChunkHead{1};
        at = kHeadSize;
    }
    arena.Used = at + n;
    HeadOf(arena.Chunk)->Users++;
    return arena.Chunk + at;
}

ETextLine *ELineCarver::NewRecord() {
    void *at = Take(Records, sizeof(ETextLine), alignof(ETextLine));
    if (!at) return nullptr;
    auto *line = new (at) ETextLine();
    line->Where = 0;
    return line;
}

ETextLine *ELineCarver::Copy(const char *text, int count) {
    // A long line gets a block of its own, so that chunks stay small and fill well.
    if (std::size_t(count) > kChunkSize / 16) {
        auto *block = static_cast<char *>(std::malloc(std::size_t(ETextLine::Capacity(count))));
        if (!block) return nullptr;
        std::memcpy(block, text, std::size_t(count));
        ETextLine *line = Adopt(block, count);
        if (!line) FreeLineBlock(block);
        return line;
    }
    // Even an empty line points at a byte of its own, never at nothing.
    auto *chars = static_cast<char *>(Take(Texts, std::size_t(std::max(count, 1)), 1));
    if (!chars) return nullptr;
    ETextLine *line = NewRecord();
    if (!line) {
        Release(chars);
        return nullptr;
    }
    line->Count = count;
    line->Chars.P = chars;
    if (count > 0) std::memcpy(line->Chars.P, text, std::size_t(count));
    line->Where |= ETextLine::kCarvedChars;
    return line;
}

ETextLine *ELineCarver::Adopt(char *block, int count) {
    ETextLine *line = NewRecord();
    if (!line) return nullptr;
    line->Count = count;
    line->Chars.P = block;
    line->Where |= ETextLine::kOwnChars;
    return line;
}
