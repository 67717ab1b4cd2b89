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
    std::uint32_t Users; // records or places in use, and the store's hold on a chunk it fills
    std::uint32_t Used;  // bytes taken, the head's included
    std::uint32_t Live;  // chunks of characters: the bytes of the places in use
    union {
        // Chunks of characters: while a compaction empties the chunk, its place in the list of
        // those + 1; else 0.
        std::uint32_t Marked;
        // Chunks of records: the chunk's number, its place in LineStore::RecordList.
        std::uint32_t Number;
    };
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

// The numbers of the chunks of records that may hold a line with characters in a chunk of
// characters, a bit each: set as such a line takes a place there, never cleared while that chunk
// lives, so that a compaction walks the records of those chunks only.
using RecordSet = std::vector<std::uint64_t>;

// Out of line, so that the callers that find the number there already stay short.
[[gnu::noinline]] void AddTo(RecordSet &set, std::uint32_t number) {
    if (set.size() <= number / 64) set.resize(number / 64 + 1);
    set[number / 64] |= std::uint64_t(1) << (number % 64);
}

bool Holds(const RecordSet &set, std::uint32_t number) {
    return number / 64 < set.size() && (set[number / 64] >> (number % 64) & 1);
}

// The chunks of every loaded line. Never destroyed: lines may still be deleted while the program
// ends.
struct LineStore {
    // Every chunk, so that a record being deleted is known to be carved by its address, and the
    // records can be walked when characters move.
    std::unordered_set<std::uintptr_t> RecordChunks;
    std::unordered_map<std::uintptr_t, RecordSet> TextChunks;
    std::vector<char *> RecordList;              // chunks of records by number, null where none
    std::vector<std::uint32_t> FreeNumbers;      // numbers of RecordList free to be given again
    char *Records = nullptr, *Texts = nullptr;   // the chunks being filled
    RecordSet *TextsRecords = nullptr;           // the set of Texts
    std::uint32_t TextsLastRecords = UINT32_MAX; // the number added to it last
    std::size_t Used = 0, Live = 0;              // over TextChunks, heads left out
    std::size_t ReleasedSinceCompaction = 0;
    std::vector<char *> Spare;       // unused, to be filled again
    std::vector<ChunkHead *> Marked; // the chunks a compaction empties, null for those it freed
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
// would otherwise map and fault in new pages all the time. A compaction keeps every chunk it
// empties for the lines it moves next, and gives back at its end those beyond the few.
constexpr std::size_t kSpares = 2;

void Unmap(char *chunk) {
    LineStore &s = Store();
    if (s.Compacting || s.Spare.size() < kSpares) {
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
        s.RecordList[head->Number] = nullptr;
        s.FreeNumbers.push_back(head->Number);
        ShowChunkToLeakCheck(head, false);
    }
    Unmap(reinterpret_cast<char *>(head));
}

// A chunk of characters that a compaction is emptying stays until the compaction ends; a chunk of
// records holds its number where the other holds that mark.
void Unuse(ChunkHead *head, bool text) {
    if (--head->Users == 0 && !(text && head->Marked)) FreeChunk(head, text);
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
        auto *head = new (chunk) ChunkHead{1, std::uint32_t(kHeadSize), 0, {0}};
        const auto key = reinterpret_cast<std::uintptr_t>(chunk);
        RecordSet *records = nullptr;
        if (text) {
            records = &s.TextChunks[key];
            records->clear();
            if (s.Records) AddTo(*records, HeadOf(s.Records)->Number);
        } else {
            s.RecordChunks.insert(key);
            if (s.FreeNumbers.empty()) {
                head->Number = std::uint32_t(s.RecordList.size());
                s.RecordList.push_back(chunk);
            } else {
                head->Number = s.FreeNumbers.back();
                s.FreeNumbers.pop_back();
                s.RecordList[head->Number] = chunk;
            }
            if (s.TextsRecords) AddTo(*s.TextsRecords, head->Number);
            ShowChunkToLeakCheck(chunk, true);
        }
        if (fill) Unuse(HeadOf(fill), text);
        fill = chunk;
        if (text) {
            s.TextsRecords = records;
            s.TextsLastRecords = UINT32_MAX;
        }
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

// A line whose record is carved has taken place, which is in the chunk being filled. A line
// loaded has its record in the chunk of records being filled, which that set always holds (Take).
void PlaceTaken(const char *place, const ETextLine *line) {
    LineStore &s = Store();
    E_CHECK(reinterpret_cast<char *>(HeadOf(place)) == s.Texts && s.TextsRecords);
    // Lines changed one after another mostly have their records in one chunk.
    const std::uint32_t number = HeadOf(line)->Number;
    if (number == s.TextsLastRecords) return;
    AddTo(*s.TextsRecords, number);
    s.TextsLastRecords = number;
}

// The place taken last, of size bytes with what follows it unused, grows to newSize where it is
// while the chunk has room, so that typing into the line just changed moves nothing.
bool GrowInPlace(char *place, std::size_t size, std::size_t newSize) {
    LineStore &s = Store();
    ChunkHead *head = HeadOf(place);
    auto *chunk = reinterpret_cast<char *>(head);
    std::size_t end = std::size_t(place - chunk) + size;
    if (chunk != s.Texts || end != head->Used || end - size + newSize > ELineCarver::kChunkSize) return false;
    std::size_t more = newSize - size;
    MarkUsed(place + size, more);
    head->Used += std::uint32_t(more);
    head->Live += std::uint32_t(more);
    s.Used += more;
    s.Live += more;
    return true;
}

// n unused bytes at p that a place grows into.
void Reuse(char *p, std::size_t n) {
    LineStore &s = Store();
    ChunkHead *head = HeadOf(p);
    MarkUsed(p, n);
    head->Live += std::uint32_t(n);
    s.Live += n;
}

// Bytes the sanitizer holds unreadable, copied without leaving them readable.
void CopyFromUnused(void *to, const char *at, std::size_t n) {
    MarkUsed(at, n);
    std::memcpy(to, at, n);
    MarkUnused(at, n);
}

void CopyToUnused(char *at, const void *from, std::size_t n) {
    MarkUsed(at, n);
    std::memcpy(at, from, n);
    MarkUnused(at, n);
}

// A line that shrinks where it lives leaves the bytes it gave up after its place, and keeps their
// count in them: no place is ever taken from bytes between others, so the line can grow into them
// again, as the undo of a shorter replacement does. The count takes one byte below 255, else 255
// and four bytes.
std::size_t ReadRoom(const char *at) {
    unsigned char small;
    CopyFromUnused(&small, at, 1);
    if (small < 255) return small;
    std::uint32_t n;
    CopyFromUnused(&n, at + 1, sizeof n);
    return n;
}

void WriteRoom(char *at, std::size_t room) {
    const auto small = static_cast<unsigned char>(std::min<std::size_t>(room, 255));
    CopyToUnused(at, &small, 1);
    if (room < 255) return;
    const auto n = std::uint32_t(room);
    CopyToUnused(at + 1, &n, sizeof n);
}

// n bytes of a place are no longer used.
void Unused(ChunkHead *head, std::size_t n) {
    LineStore &s = Store();
    E_CHECK(n <= head->Live);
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
    s.TextsRecords = nullptr;
    s.TextsLastRecords = UINT32_MAX;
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
        PlaceTaken(to, &line);
        line.Where &= ~ETextLine::kRoom;
        std::memcpy(to, line.Chars.P, std::size_t(line.Count));
        Unused(from, PlaceSize(line.Count));
        MarkUnused(line.Chars.P, PlaceSize(line.Count));
        line.Chars.P = to;
        // Emptied, the chunk is free at once, for the places that the lines moved next take.
        if (--from->Users == 0) {
            Store().Marked[from->Marked - 1] = nullptr;
            FreeChunk(from, true);
        }
    }
    // A line whose change called for the compaction took a new place in the chunk being filled,
    // or has none in a chunk: the caller may still hold that place.
    static bool InMarkedChunk(const ETextLine *line) {
        return line && (line->Where & ETextLine::kCarvedChars) && HeadOf(line->Chars.P)->Marked;
    }
};

namespace {

// The lines of the chunks with the least in use move into new chunks, until what the chunks hold
// beyond their lines is a sixty-fourth of the text; each chunk emptied is free at once, so the
// lines moved next take it again. A compaction moves at most the text, and comes only after a
// chunk's worth and a thirty-second of the text were released, so each released byte pays for a
// constant number of bytes moved; it reads only the records of the chunks that may hold lines of
// the chunks it empties. The chunk being filled is left out: changed holds a place there.
void Compact(const ETextLine *changed) {
    LineStore &s = Store();
    s.Compacting = true;
    s.Due = false;
    std::vector<ChunkHead *> &chunks = s.Marked;
    chunks.clear();
    for (const auto &[at, records] : s.TextChunks) {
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
    RecordSet walk;
    for (; marked < chunks.size() && (unused > goal || s.EveryRelease); marked++) {
        ChunkHead *head = chunks[marked];
        head->Marked = std::uint32_t(marked + 1);
        unused -= head->Used - kHeadSize - head->Live;
        const RecordSet &records = s.TextChunks.at(reinterpret_cast<std::uintptr_t>(head));
        if (walk.size() < records.size()) walk.resize(records.size());
        for (std::size_t i = 0; i < records.size(); i++)
            walk[i] |= records[i];
    }
    chunks.resize(marked);
    E_CHECK(!LineStoreAccess::InMarkedChunk(changed));
    // The worst case reads every record, and finds each line of an emptied chunk among the records
    // it would have read.
    for (std::uint32_t number = 0; marked > 0 && number < s.RecordList.size(); number++) {
        char *chunk = s.RecordList[number];
        const bool read = Holds(walk, number);
        if (!chunk || !(read || s.EveryRelease)) continue;
        const std::size_t used = reinterpret_cast<ChunkHead *>(chunk)->Used;
        for (std::size_t slot = kHeadSize; slot + sizeof(ETextLine) <= used; slot += sizeof(ETextLine)) {
            auto *line = reinterpret_cast<ETextLine *>(chunk + slot);
            if (read)
                LineStoreAccess::MoveIfMarked(*line);
            else
                E_CHECK(!LineStoreAccess::InMarkedChunk(line));
        }
    }
    for (ChunkHead *head : chunks) {
        if (!head) continue;
        head->Marked = 0;
        if (head->Users == 0) FreeChunk(head, true); // a line that could not move keeps it
    }
    chunks.clear();
    // The worst case moves the lines of the chunk filled now at the next compaction too.
    if (s.EveryRelease) StopFilling();
    s.Compacting = false;
    while (s.Spare.size() > kSpares) {
        GiveBack(s.Spare.back());
        s.Spare.pop_back();
    }
    // What it moved is no release: only changes call for the next one.
    s.ReleasedSinceCompaction = 0;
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
    Where &= ~(kOwnChars | kCarvedChars | kRoom);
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

void ETextLine::SetRoom(std::size_t at, std::size_t room) {
    if (room == 0) {
        Where &= ~kRoom;
        return;
    }
    WriteRoom(Chars.P + at, room);
    Where |= kRoom;
}

int ETextLine::Allocate(int count) {
    if (Where & kCarvedChars) {
        const std::size_t have = PlaceSize(Count), want = PlaceSize(count);
        const std::size_t room = Where & kRoom ? ReadRoom(Chars.P + have) : 0;
        if (want <= have) {
            Unused(HeadOf(Chars.P), have - want);
            MarkUnused(Chars.P + want, have - want);
            SetRoom(want, room + (have - want));
            return 1;
        }
        if (want - have <= room) {
            Reuse(Chars.P + have, want - have);
            SetRoom(want, room - (want - have));
            return 1;
        }
        if (count <= ELineCarver::kLongestCarved) {
            if (GrowInPlace(Chars.P, have + room, want)) {
                Reuse(Chars.P + have, room);
                SetRoom(want, 0);
                return 1;
            }
            if (char *place = TakePlace(count)) {
                PlaceTaken(place, this);
                char *old = Chars.P;
                std::memcpy(place, old, std::size_t(Count));
                Chars.P = place;
                Where &= ~kRoom;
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
    return {s.TextChunks.size(), s.Used, s.Live, s.Spare.size(), s.RecordChunks.size()};
}
