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
#include <vector>

#include "editor/e_check.h"
#include "editor/e_hilit_marks.h"
#include "editor/e_pos.h"
#include "editor/e_tabindex.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

static constexpr const char *kCheckUnit = "e_line";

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

// Bytes of a chunk of characters that no line holds are unreadable to the sanitizer, so that text
// read through a pointer kept past a change shows as an error, not as someone else's bytes.
void MarkUnused([[maybe_unused]] const void *p, [[maybe_unused]] std::size_t n) {
#ifdef __SANITIZE_ADDRESS__
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

void MarkUsed([[maybe_unused]] const void *p, [[maybe_unused]] std::size_t n) {
#ifdef __SANITIZE_ADDRESS__
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// The head of a chunk. Chunks are aligned to their size, so a line finds the head of its chunk
// from its own address.
struct ChunkHead {
    std::uint32_t Users;  // records or places in use, and the store's hold on a chunk it fills
    std::uint32_t Used;   // bytes taken, the head's included
    std::uint32_t Live;   // chunks of characters: the bytes of the places in use
    std::uint32_t Marked; // chunks of characters: being emptied into others
};
constexpr std::size_t kHeadSize = 16;
static_assert(sizeof(ChunkHead) <= kHeadSize);

ChunkHead *HeadOf(const void *p) {
    auto at = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(ELineCarver::kChunkSize - 1);
    return reinterpret_cast<ChunkHead *>(at);
}

// The bytes of a line's place in a chunk. A line keeps its place when it shrinks, and what it no
// longer uses counts as unused at once.
std::size_t PlaceSize(int count) {
    return std::size_t(std::max(count, 1));
}

// The tab indexes of long lines, by line. Never destroyed, like the store below. Lines are only
// made, changed and deleted on the editor's one thread.
std::unordered_map<const ETextLine *, ETabIndex> &TabIndexes() {
    static auto *indexes = new std::unordered_map<const ETextLine *, ETabIndex>;
    return *indexes;
}

// The chunks of every loaded line. Never destroyed: lines may still be deleted while the program
// ends.
struct LineStore {
    // Every chunk, so that a record being deleted is known to be carved by its address, and the
    // records can be walked when characters move.
    std::unordered_set<std::uintptr_t> RecordChunks, TextChunks;
    char *Records = nullptr, *Texts = nullptr; // the chunks being filled
    std::size_t Used = 0, Live = 0;            // over TextChunks, heads left out
    std::size_t ReleasedSinceCompaction = 0;
    std::vector<char *> Spare; // unused, to be filled again
    bool Compacting = false;
    bool Due = false;          // a release asked for a compaction at the end of the change
    bool EveryRelease = false; // the tests' worst case: see CompactLinesAtEveryRelease
};

LineStore &Store() {
    static auto *store = new LineStore;
    return *store;
}

// A chunk aligned to its size, straight from the system: pages never written take no memory, and a
// chunk freed goes back whole. Null when the system has no room.
char *NewChunk() {
    LineStore &s = Store();
    if (!s.Spare.empty()) {
        char *chunk = s.Spare.back();
        s.Spare.pop_back();
        return chunk;
    }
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

void GiveBack(char *chunk) {
    // The addresses may be mapped again by anyone.
    MarkUsed(chunk, ELineCarver::kChunkSize);
    munmap(chunk, ELineCarver::kChunkSize);
}

// A chunk no line uses waits for the next one needed, up to a few: lines that move on and on
// would otherwise map and fault in new pages all the time.
void Unmap(char *chunk) {
    LineStore &s = Store();
    if (s.Spare.size() < 2) {
        MarkUnused(chunk, ELineCarver::kChunkSize);
        s.Spare.push_back(chunk);
    } else {
        GiveBack(chunk);
    }
}

void FreeChunk(ChunkHead *head, bool text) {
    LineStore &s = Store();
    auto at = reinterpret_cast<std::uintptr_t>(head);
    if (text) {
        s.TextChunks.erase(at);
        s.Used -= head->Used - kHeadSize;
        s.Live -= head->Live;
    } else {
        s.RecordChunks.erase(at);
        ShowChunkToLeakCheck(head, false);
    }
    Unmap(reinterpret_cast<char *>(head));
}

void Unuse(ChunkHead *head, bool text) {
    if (--head->Users == 0 && !head->Marked) FreeChunk(head, text);
}

// n bytes from the chunk being filled, a new one when they do not fit; null when the system has
// no room.
void *Take(bool text, std::size_t n, std::size_t align) {
    LineStore &s = Store();
    char *&fill = text ? s.Texts : s.Records;
    std::size_t at = fill ? (HeadOf(fill)->Used + align - 1) & ~(align - 1) : 0;
    if (!fill || at + n > ELineCarver::kChunkSize) {
        char *chunk = NewChunk();
        if (!chunk) return nullptr;
        MarkUsed(chunk, text ? kHeadSize : ELineCarver::kChunkSize);
        if (text) MarkUnused(chunk + kHeadSize, ELineCarver::kChunkSize - kHeadSize);
        new (chunk) ChunkHead{1, std::uint32_t(kHeadSize), 0, 0};
        (text ? s.TextChunks : s.RecordChunks).insert(reinterpret_cast<std::uintptr_t>(chunk));
        if (!text) ShowChunkToLeakCheck(chunk, true);
        if (fill) Unuse(HeadOf(fill), text);
        fill = chunk;
        at = kHeadSize;
    }
    ChunkHead *head = HeadOf(fill);
    if (text) {
        s.Used += at + n - head->Used;
        s.Live += n;
        head->Live += std::uint32_t(n);
    }
    head->Used = std::uint32_t(at + n);
    head->Users++;
    if (text) MarkUsed(fill + at, n);
    return fill + at;
}

char *TakePlace(int count) {
    return static_cast<char *>(Take(true, PlaceSize(count), 1));
}

// The place taken last grows where it is while the chunk has room, so that typing into the line
// just changed moves nothing.
bool GrowInPlace(char *place, int count, int newCount) {
    LineStore &s = Store();
    ChunkHead *head = HeadOf(place);
    auto *chunk = reinterpret_cast<char *>(head);
    std::size_t end = std::size_t(place - chunk) + PlaceSize(count);
    if (chunk != s.Texts || end != head->Used ||
        end - PlaceSize(count) + PlaceSize(newCount) > ELineCarver::kChunkSize)
        return false;
    std::size_t more = PlaceSize(newCount) - PlaceSize(count);
    MarkUsed(place + PlaceSize(count), more);
    head->Used += std::uint32_t(more);
    head->Live += std::uint32_t(more);
    s.Used += more;
    s.Live += more;
    return true;
}

// n bytes of a place are no longer used.
void Unused(ChunkHead *head, std::size_t n) {
    LineStore &s = Store();
    n = std::min(n, std::size_t(head->Live));
    head->Live -= std::uint32_t(n);
    s.Live -= n;
    s.ReleasedSinceCompaction += n;
}

// The chunk of characters being filled becomes one like the others; the next place opens another.
void StopFilling() {
    LineStore &s = Store();
    if (!s.Texts) return;
    char *fill = s.Texts;
    s.Texts = nullptr;
    Unuse(HeadOf(fill), true);
}

// A place given up: the change that gives it up ends with the compaction it may call for, so that
// the text it is still copying from another line stays where it is until then.
void ReleasePlace(char *place, int count) {
    ChunkHead *head = HeadOf(place);
    Unused(head, PlaceSize(count));
    MarkUnused(place, PlaceSize(count));
    Unuse(head, true);
    LineStore &s = Store();
    if (s.EveryRelease || (s.ReleasedSinceCompaction >= ELineCarver::kChunkSize &&
                           s.Used - s.Live > s.Live / 32 + ELineCarver::kChunkSize))
        s.Due = true;
}

} // namespace

// The store's side of a line: moving its characters out of a chunk being emptied.
struct LineStoreAccess {
    static void MoveIfMarked(ETextLine &line) {
        if (!(line.Where & ETextLine::kCarvedChars)) return;
        ChunkHead *from = HeadOf(line.Chars.P);
        if (!from->Marked) return;
        char *to = TakePlace(line.Count);
        if (!to) return; // the chunk then stays
        std::memcpy(to, line.Chars.P, std::size_t(line.Count));
        Unused(from, PlaceSize(line.Count));
        MarkUnused(line.Chars.P, PlaceSize(line.Count));
        from->Users--;
        line.Chars.P = to;
    }
    // A line whose change called for the compaction took a new place in the chunk being filled,
    // or has none in a chunk: the caller may still hold that place.
    static bool InMarkedChunk(const ETextLine *line) {
        return line && (line->Where & ETextLine::kCarvedChars) && HeadOf(line->Chars.P)->Marked;
    }
};

namespace {

// The lines of the chunks with the least in use move into new chunks, until what the chunks hold
// beyond their lines is a sixty-fourth of the text; the chunks emptied are given back at once. A
// compaction moves at most the text, and comes only after a chunk's worth and a thirty-second of
// the text were released, so each released byte pays for a constant number of bytes moved. The
// chunk being filled is left out: changed holds a place there.
void Compact(const ETextLine *changed) {
    LineStore &s = Store();
    s.Compacting = true;
    s.Due = false;
    std::vector<ChunkHead *> chunks;
    for (std::uintptr_t at : s.TextChunks) {
        auto *head = reinterpret_cast<ChunkHead *>(at);
        if (reinterpret_cast<char *>(head) != s.Texts &&
            (s.EveryRelease || head->Live < head->Used - kHeadSize))
            chunks.push_back(head);
    }
    auto share = [](const ChunkHead *h) { return double(h->Live) / double(h->Used - kHeadSize); };
    std::sort(chunks.begin(), chunks.end(),
              [&](const ChunkHead *a, const ChunkHead *b) { return share(a) < share(b); });
    std::size_t unused = s.Used - s.Live, goal = s.EveryRelease ? 0 : s.Live / 64;
    std::size_t marked = 0;
    for (; marked < chunks.size() && (unused > goal || s.EveryRelease); marked++) {
        chunks[marked]->Marked = 1;
        unused -= chunks[marked]->Used - kHeadSize - chunks[marked]->Live;
    }
    E_CHECK(!LineStoreAccess::InMarkedChunk(changed));
    if (marked > 0) {
        for (std::uintptr_t at : s.RecordChunks) {
            auto *head = reinterpret_cast<ChunkHead *>(at);
            for (std::size_t slot = kHeadSize; slot + sizeof(ETextLine) <= head->Used;
                 slot += sizeof(ETextLine))
                LineStoreAccess::MoveIfMarked(
                    *reinterpret_cast<ETextLine *>(reinterpret_cast<char *>(head) + slot));
        }
    }
    for (std::size_t i = 0; i < marked; i++) {
        ChunkHead *head = chunks[i];
        head->Marked = 0;
        if (head->Users == 0) FreeChunk(head, true); // a line that could not move keeps it
    }
    // The worst case moves the lines of the chunk filled now at the next compaction too.
    if (s.EveryRelease) StopFilling();
    // What it moved is no release: only changes call for the next one.
    s.ReleasedSinceCompaction = 0;
    s.Compacting = false;
}

// The end of every change of a line's characters.
void CompactIfDue(const ETextLine *changed) {
    if (Store().Due && !Store().Compacting) Compact(changed);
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
    CompactIfDue(nullptr);
}

void ETextLine::FreeChars() {
    char *chars = Chars.P;
    unsigned char where = Where;
    // Cleared first: a compaction that the release sets off must not see the line in its chunk.
    Chars.P = nullptr;
    Where &= ~(kOwnChars | kCarvedChars);
    if (where & kOwnChars)
        FreeLineBlock(chars);
    else if (where & kCarvedChars)
        ReleasePlace(chars, Count);
}

// Out of line, so that the compiler pairs it with the operator delete below.
__attribute__((noinline)) void *ETextLine::operator new(std::size_t size) {
    return ::operator new(size);
}

void ETextLine::operator delete(void *p) {
    ChunkHead *head = HeadOf(p);
    if (!Store().RecordChunks.count(reinterpret_cast<std::uintptr_t>(head))) {
        ::operator delete(p);
        return;
    }
    // The slot stays a record without characters, as a compaction walking the chunk expects.
    auto *blank = new (p) ETextLine();
    blank->Where = 0;
    Unuse(head, false);
}

std::unique_ptr<ETextLine> ETextLine::Adopt(std::unique_ptr<char[]> chars, int count) {
    std::unique_ptr<ETextLine> line(new ETextLine(count, chars.get()));
    return line;
}

int ETextLine::Allocate(int count) {
    if (Where & kCarvedChars) {
        if (count <= Count) {
            Unused(HeadOf(Chars.P), PlaceSize(Count) - PlaceSize(count));
            MarkUnused(Chars.P + PlaceSize(count), PlaceSize(Count) - PlaceSize(count));
            return 1;
        }
        if (count <= ELineCarver::kLongestCarved) {
            if (GrowInPlace(Chars.P, Count, count)) return 1;
            if (char *place = TakePlace(count)) {
                char *old = Chars.P;
                std::memcpy(place, old, std::size_t(Count));
                Chars.P = place;
                ReleasePlace(old, Count);
                return 1;
            }
        }
    } else if ((Where & kOwnChars) && Capacity(count) == Capacity(Count)) {
        return 1;
    }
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
    const void *inText =
        text && TabHint != kUnknownTab ? std::memchr(text, '\t', std::size_t(count)) : nullptr;
    const int newTab = inText ? ofs + int(static_cast<const char *>(inText) - text) : INT_MAX;
    Count += count;
    IndexReplaced(ofs, 0, count);
    hilitmarks::Edited(this, ofs, 0, count);
    // Text is not read from here on: another line's may move now.
    CompactIfDue(this);
    if (TabHint == kUnknownTab) return;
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
    CompactIfDue(this);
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

void ETextLine::ReplaceChars(int ofs, int count, const char *text, int newCount) {
    const int total = Count - count + newCount, tail = Count - ofs - count;
    if (newCount <= count) {
        char *p = Chars.get();
        if (newCount > 0) std::memcpy(p + ofs, text, std::size_t(newCount));
        std::memmove(p + ofs + newCount, p + ofs + count, std::size_t(tail));
        Allocate(total);
    } else {
        Allocate(total);
        char *p = Chars.get();
        std::memmove(p + ofs + newCount, p + ofs + count, std::size_t(tail));
        std::memcpy(p + ofs, text, std::size_t(newCount));
    }
    Count = total;
    IndexReplaced(ofs, count, newCount);
    hilitmarks::Edited(this, ofs, count, newCount);
    // What lies before ofs is as it was; a tab can be new only in text.
    const bool hintHolds = (TabHint < kFarTab && TabHint < ofs) || (TabHint == kFarTab && ofs >= kFarTab);
    if (!hintHolds && TabHint == kNoTab) {
        const void *inText = newCount > 0 ? std::memchr(text, '\t', std::size_t(newCount)) : nullptr;
        if (inText) TabHint = TabHintFor(ofs + int(static_cast<const char *>(inText) - text));
    } else if (!hintHolds) {
        TabHint = kUnknownTab;
    }
    // Text is not read from here on: another line's may move now.
    CompactIfDue(this);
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

ETextLine *ELineCarver::Copy(const char *text, int count) {
    if (count > kLongestCarved) {
        auto *block = static_cast<char *>(std::malloc(std::size_t(ETextLine::Capacity(count))));
        if (!block) return nullptr;
        std::memcpy(block, text, std::size_t(count));
        ETextLine *line = Adopt(block, count);
        if (!line) FreeLineBlock(block);
        return line;
    }
    // Even an empty line points at a byte of its own, never at nothing.
    char *chars = TakePlace(count);
    if (!chars) return nullptr;
    if (count > 0) std::memcpy(chars, text, std::size_t(count));
    void *at = Take(false, sizeof(ETextLine), alignof(ETextLine));
    if (!at) {
        ReleasePlace(chars, count);
        CompactIfDue(nullptr);
        return nullptr;
    }
    auto *line = new (at) ETextLine();
    line->Count = count;
    line->Chars.P = chars;
    line->Where = ETextLine::kCarvedChars;
    return line;
}

ETextLine *ELineCarver::Adopt(char *block, int count) {
    void *at = Take(false, sizeof(ETextLine), alignof(ETextLine));
    if (!at) return nullptr;
    auto *line = new (at) ETextLine();
    line->Count = count;
    line->Chars.P = block;
    line->Where = ETextLine::kOwnChars;
    return line;
}

void ReleaseRetiredLineChunks() {
    LineStore &s = Store();
    for (char *chunk : s.Spare)
        GiveBack(chunk);
    s.Spare.clear();
}

void CompactLinesAtEveryRelease(bool on) {
    Store().EveryRelease = on;
    // So that the first compaction moves the lines made before, too.
    if (on) StopFilling();
}

ELineStoreFigures LineStoreFigures() {
    const LineStore &s = Store();
    return {s.TextChunks.size(), s.Used, s.Live, s.Spare.size()};
}
