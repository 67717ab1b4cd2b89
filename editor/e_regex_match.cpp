// The matcher: a backtracking walk over a compiled pattern with its own stack of choices, so that
// neither a long line nor a deep repetition can exhaust the machine stack.
//
// Every operator node is a choice. A state (operator, position, case bit) that was reached once in
// a RegexExec call is never explored again: either it is still being explored (the walk came round
// an empty repetition) or it failed, and in both cases failing at once gives the answer of a plain
// recursive walk wherever that walk ends. This bounds the work by the pattern size times the text
// length and makes repeated empty matches harmless. A choice is kept only on entering a state for
// the first time, so the choices are bounded the same way and need no limit of their own; what
// memory the two tables may take is bounded, and a match that would need more gives up and says so.

#include "editor/e_regex.h"

#include "editor/e_regex_char.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Choices and visited states together stay below this; beyond it the match gives up and says so
// (RegexExec_TooComplex) instead of taking ever more memory.
constexpr size_t kMaxScratchBytes = size_t(256) << 20;
// Visited states kept between calls up to this size, so that line-by-line searches do not allocate.
constexpr size_t kKeepVisitedWords = size_t(1) << 14;

// A long line may need a choice for nearly every character, so a choice is kept small.
struct Choice {
    uint32_t Packed; // operator index << 9 | case bit << 8 | trail height (at most 126 slots)
    int Pos;         // where to go on; a greedy run's next shorter end
    int Low;         // greedy run: the shortest end
};
constexpr uint32_t kMaxOperators = uint32_t(1) << 23;

// The stack of choices in fixed blocks: growing never copies what it holds, and the first block is
// kept between calls.
class ChoiceStack {
  public:
    bool Empty() const { return Count == 0; }
    Choice &Back() { return Blocks[(Count - 1) >> kShift][(Count - 1) & kMask]; }
    void Pop() { Count--; }
    void Clear() { Count = 0; }
    size_t Bytes() const { return Blocks.size() * (sizeof(Choice) << kShift); }
    // False when another block would take the scratch beyond budget bytes.
    bool Push(const Choice &choice, size_t budget) {
        if (Count == Blocks.size() << kShift) {
            if (Bytes() + (sizeof(Choice) << kShift) > budget) return false;
            Blocks.push_back(std::make_unique_for_overwrite<Choice[]>(size_t(1) << kShift));
        }
        Blocks[Count >> kShift][Count & kMask] = choice;
        Count++;
        return true;
    }
    void Release() {
        if (Blocks.size() > 1) Blocks.resize(1);
    }

  private:
    static constexpr int kShift = 12;
    static constexpr size_t kMask = (size_t(1) << kShift) - 1;
    std::vector<std::unique_ptr<Choice[]>> Blocks;
    size_t Count = 0;
};

// The matcher state: one match runs at a time.
struct RegexState {
    RegexMatch *Match = nullptr;
    const unsigned char *Text = nullptr;
    int Length = 0;
    int Pos = 0;
    int Opt = 0;
    int BaseOpt = 0; // the option word given, of which matching changes only the case bit
    bool Aborted = false;
    const RegexNode *const *Operators = nullptr;
    int OperatorShift = 0; // operator slot >> shift = its index

    ChoiceStack Choices;
    std::vector<uint8_t> Trail; // slots first set since the attempt began: group n, or 64 + n for Close

    // Visited states, position-major from Base; cleared lazily as positions are reached.
    std::vector<uint64_t> Visited;
    size_t VisitedReady = 0;
    int Base = 0;
    uint32_t Slots = 0;
    int CaseMask = 0;
};

RegexState State;

int &SlotRef(int slot) {
    return slot < 64 ? State.Match->Open[slot] : State.Match->Close[slot - 64];
}

void UndoTrail(uint32_t height) {
    while (State.Trail.size() > height) {
        SlotRef(State.Trail.back()) = -1;
        State.Trail.pop_back();
    }
}

// Clears visited-state words up to and including word; false when the table would grow beyond
// the budget.
bool PrepareVisited(size_t word) {
    size_t total = ((size_t(State.Length - State.Base) + 1) * State.Slots + 63) >> 6;
    size_t ready = std::min(total, std::max({word + 1, 2 * State.VisitedReady, size_t(64)}));
    if (State.Visited.size() < ready) {
        size_t grow = std::max(ready, std::min(total, 2 * State.Visited.size()));
        if (grow * sizeof(uint64_t) + State.Choices.Bytes() > kMaxScratchBytes) {
            State.Aborted = true;
            return false;
        }
        State.Visited.reserve(grow);
        State.Visited.resize(grow);
    }
    std::fill(State.Visited.begin() + State.VisitedReady, State.Visited.begin() + ready, 0);
    State.VisitedReady = ready;
    return true;
}

size_t VisitedBit(const RegexNode *op, int pos) {
    return size_t(pos - State.Base) * State.Slots + op->Slot + (State.Opt & State.CaseMask);
}

bool WasVisited(const RegexNode *op, int pos) {
    size_t bit = VisitedBit(op, pos);
    return (bit >> 6) < State.VisitedReady && (State.Visited[bit >> 6] & (uint64_t(1) << (bit & 63)));
}

// Marks (op, pos) under the current case bit; true when it was marked already.
inline bool Visit(const RegexNode *op, int pos) {
    size_t bit = VisitedBit(op, pos);
    size_t word = bit >> 6;
    if (word >= State.VisitedReady && !PrepareVisited(word)) return true;
    uint64_t mask = uint64_t(1) << (bit & 63);
    uint64_t &cell = State.Visited[word];
    if (cell & mask) return true;
    cell |= mask;
    return false;
}

// The RegexMember bit that the current case setting reads.
inline uint8_t MemberBit() {
    return State.Opt & RegexOption_MatchCase ? RegexMember_Exact : RegexMember_Folded;
}

// Whether the consuming node matches the character at pos (pos inside the text).
inline bool Consumes(const RegexNode *node, int pos) {
    return node->Member[State.Text[pos]] & MemberBit();
}

// Whether a loop's continuation can go on at pos: its first consuming node fits there.
bool FollowFits(const RegexNode *op, int pos) {
    return !op->Follow || (pos < State.Length && Consumes(op->Follow, pos));
}

bool LiteralAt(const RegexNode *node) {
    if (State.Length - State.Pos < node->Len) return false;
    for (int i = 0; i < node->Len; i++) {
        unsigned char c = State.Text[State.Pos + i];
        unsigned char d = node->Data[i];
        if (State.Opt & RegexOption_MatchCase ? c != d : RegexToUpper(c) != RegexToUpper(d)) return false;
    }
    return true;
}

bool PushChoice(const RegexNode *op, int pos, int low) {
    uint32_t packed = (op->Slot >> State.OperatorShift) << 9 |
                      uint32_t(State.Opt & RegexOption_MatchCase) << 8 | uint32_t(State.Trail.size());
    size_t visited = State.Visited.capacity() * sizeof(uint64_t);
    if (!State.Choices.Push({packed, pos, low}, kMaxScratchBytes - std::min(visited, kMaxScratchBytes))) {
        State.Aborted = true;
        return false;
    }
    return true;
}

// Takes the next choice after a failure: where the walk goes on, or none when the attempt failed.
const RegexNode *Backtrack() {
    while (!State.Aborted && !State.Choices.Empty()) {
        Choice &choice = State.Choices.Back();
        UndoTrail(choice.Packed & 0xFF);
        State.Opt =
            (State.BaseOpt & ~RegexOption_MatchCase) | int(choice.Packed >> 8 & RegexOption_MatchCase);
        const RegexNode *op = State.Operators[choice.Packed >> 9];
        if (!op->Run) {
            State.Pos = choice.Pos;
            State.Choices.Pop();
            return RegexIsGreedy(op->Op) ? op->Link : op->Next;
        }
        if (RegexIsGreedy(op->Op)) {
            // A greedy run gives back one repetition at a time.
            int pos = choice.Pos;
            while (pos > choice.Low && !FollowFits(op, pos))
                pos--;
            if (!FollowFits(op, pos)) {
                State.Choices.Pop();
                continue;
            }
            State.Pos = pos;
            if (pos > choice.Low)
                choice.Pos = pos - 1;
            else
                State.Choices.Pop();
            return op->Link;
        }
        // A lazy run takes one repetition more.
        int pos = choice.Pos;
        if (pos < State.Length && Consumes(op->Next, pos) && !Visit(op, pos + 1)) {
            choice.Pos = State.Pos = pos + 1;
            return op->Link;
        }
        State.Choices.Pop();
    }
    return nullptr;
}

// The end of the run of characters from pos that the consuming node x matches one by one, up to end.
int RunEnd(const RegexNode *x, int pos, int end) {
    if (x->Op == RegexOp_Any) return end;
    const unsigned char *text = State.Text;
    const uint8_t *member = x->Member.get();
    const uint8_t bit = MemberBit();
    while (pos < end && (member[text[pos]] & bit))
        pos++;
    return pos;
}

// Marks (op, p) for p from `from` to `to`, stopping before the first one marked already; the last
// position marked, or from - 1 when none.
int MarkRun(const RegexNode *op, int from, int to) {
    if (State.Slots != 1) {
        int pos = from;
        while (pos <= to && !Visit(op, pos))
            pos++;
        return pos - 1;
    }
    // One column: the positions are consecutive bits, marked a word at a time.
    size_t first = size_t(from - State.Base), last = size_t(to - State.Base);
    if ((last >> 6) >= State.VisitedReady && !PrepareVisited(last >> 6)) return from - 1;
    for (size_t word = first >> 6; word <= last >> 6; word++) {
        uint64_t mask = ~uint64_t(0);
        if (word == first >> 6) mask &= ~uint64_t(0) << (first & 63);
        if (word == last >> 6 && (last & 63) != 63) mask &= (uint64_t(1) << ((last & 63) + 1)) - 1;
        uint64_t &cell = State.Visited[word];
        if (uint64_t seen = cell & mask) {
            uint64_t below = (uint64_t(1) << std::countr_zero(seen)) - 1;
            cell |= mask & below;
            return int(State.Base + (word << 6) + std::countr_zero(seen)) - 1;
        }
        cell |= mask;
    }
    return to;
}

// Marks (op, p) for the positions p after low that repetitions of the greedy run's operand reach,
// stopping before the first one marked already; the last one marked, or low when none. The text
// is read in growing windows, so that a run entered again just before a part marked earlier costs
// no more than what it marks: otherwise a*a*b would read the rest of a long run of "a" from
// every position of it.
int ScanRun(const RegexNode *op, int low) {
    int pos = low;
    for (int window = 16;; window = std::min(2 * window, 1 << 30)) {
        int limit = State.Length - pos > window ? pos + window : State.Length;
        int end = RunEnd(op->Next, pos, limit);
        if (end == pos) return pos;
        int marked = MarkRun(op, pos + 1, end);
        if (marked < end || end < limit || limit == State.Length) return marked;
        pos = end;
    }
}

// Whether a path that must begin with the consuming node first can go on at pos (none: always).
bool AtomFits(const RegexNode *first, int pos) {
    return !first || (pos < State.Length && Consumes(first, pos));
}

// Enters an operator node; the node to go on at, or none to backtrack.
const RegexNode *EnterOperator(const RegexNode *op) {
    if (Visit(op, State.Pos)) return nullptr;
    if (!op->Run) {
        // A choice whose other path fails at its first character is never kept.
        if (AtomFits(op->AltFirst, State.Pos) && !PushChoice(op, State.Pos, 0)) return nullptr;
        return RegexIsGreedy(op->Op) ? op->Next : op->Link;
    }
    if (!RegexIsGreedy(op->Op)) {
        if (AtomFits(op->Next, State.Pos) && !PushChoice(op, State.Pos, 0)) return nullptr;
        return op->Link;
    }
    int low = State.Pos;
    int pos = ScanRun(op, low);
    if (State.Aborted) return nullptr;
    // Short of the run's end the next byte still matches the operand, so a continuation that
    // cannot start on such a byte can only go on at the end.
    if (op->FollowDisjoint) low = pos;
    while (pos > low && !FollowFits(op, pos))
        pos--;
    if (!FollowFits(op, pos)) return nullptr;
    if (pos > low && !PushChoice(op, pos - 1, low)) return nullptr;
    State.Pos = pos;
    return op->Link;
}

bool WordStartHere() {
    if (State.Pos >= State.Length) return false;
    if (State.Pos == 0) return true;
    return RegexIsWordChar(State.Text[State.Pos]) && !RegexIsWordChar(State.Text[State.Pos - 1]);
}

bool WordEndHere() {
    if (State.Pos == 0) return false;
    if (State.Pos >= State.Length) return true;
    return !RegexIsWordChar(State.Text[State.Pos]) && RegexIsWordChar(State.Text[State.Pos - 1]);
}

// Walks from node to the end of the pattern; true on success with State.Pos at the match end.
bool RegexMatchHere(const RegexNode *node) {
    while (node) {
        uint16_t op = node->Op;
        bool ok = true;
        switch (op) {
        case RegexOp_Nothing: node = node->Next; continue;
        case RegexOp_Jump: node = node->Link; continue;
        case RegexOp_AltEnd: node = node->Resume; continue;
        case RegexOp_End: return true;
        case RegexOp_LineStart: ok = State.Pos == 0; break;
        case RegexOp_LineEnd: ok = State.Pos == State.Length; break;
        case RegexOp_WordStart: ok = WordStartHere(); break;
        case RegexOp_WordEnd: ok = WordEndHere(); break;
        case RegexOp_MatchCase: State.Opt |= RegexOption_MatchCase; break;
        case RegexOp_IgnoreCase: State.Opt &= ~RegexOption_MatchCase; break;
        case RegexOp_Literal:
            ok = node->Len == 1 ? State.Pos < State.Length && Consumes(node, State.Pos) : LiteralAt(node);
            if (ok) State.Pos += node->Len;
            break;
        case RegexOp_Any:
        case RegexOp_Set:
        case RegexOp_NotSet:
        case RegexOp_Space:
        case RegexOp_NotSpace:
        case RegexOp_Upper:
        case RegexOp_Lower:
        case RegexOp_Digit:
        case RegexOp_NotDigit:
        case RegexOp_Word:
        case RegexOp_NotWord:
            ok = State.Pos < State.Length && Consumes(node, State.Pos);
            if (ok) State.Pos++;
            break;
        default:
            if (RegexIsOperator(op)) {
                node = EnterOperator(node);
                if (!node) node = Backtrack();
                continue;
            }
            if (RegexIsBracket(op) && (op & (RegexFlag_Capture << 8))) {
                // The first pass through a bracket on the path that succeeds is the one kept.
                int slot = (op & 0xFF) + (op & (RegexFlag_Close << 8) ? 64 : 0);
                if (SlotRef(slot) < 0) {
                    SlotRef(slot) = State.Pos;
                    State.Trail.push_back(uint8_t(slot));
                }
            }
            ok = RegexIsBracket(op);
            break;
        }
        node = ok ? node->Next : Backtrack();
    }
    return false;
}

bool RegexTryAt(const RegexNode *pattern, int pos, int options) {
    State.Pos = pos;
    State.Opt = options;
    if (RegexMatchHere(pattern)) {
        State.Match->Open[0] = pos;
        State.Match->Close[0] = State.Pos;
        return true;
    }
    UndoTrail(0);
    State.Choices.Clear();
    return false;
}

// Finds the places where a literal text occurs, in order. Ignoring case, the next
// place of each case of the first character is kept, so that neither is looked for twice.
class LiteralScan {
  public:
    LiteralScan(const std::string &prefix, int options)
        : Prefix(prefix), Exact((options & RegexOption_MatchCase) || !HasLetter(prefix)),
          Lower(RegexToLower(uint8_t(prefix[0]))), Upper(RegexToUpper(uint8_t(prefix[0]))) {}

    // The first place at or after pos, or -1.
    int Next(int pos) {
        const int n = int(Prefix.size());
        const unsigned char *text = State.Text;
        if (Exact) {
            const void *hit = memmem(text + pos, size_t(State.Length - pos), Prefix.data(), size_t(n));
            return hit ? int(static_cast<const unsigned char *>(hit) - text) : -1;
        }
        for (;;) {
            if (NextLower < pos) NextLower = Find(Lower, pos);
            if (NextUpper < pos) NextUpper = Lower == Upper ? NextLower : Find(Upper, pos);
            int at = std::min(NextLower, NextUpper);
            if (at >= State.Length || State.Length - at < n) return -1;
            if (FoldedAt(at)) return at;
            pos = at + 1;
        }
    }

  private:
    const std::string &Prefix;
    const bool Exact;
    const unsigned char Lower, Upper;
    int NextLower = -1, NextUpper = -1; // State.Length when there is none

    static bool HasLetter(const std::string &text) {
        for (unsigned char c : text)
            if (RegexToUpper(c) != RegexToLower(c)) return true;
        return false;
    }
    int Find(unsigned char c, int pos) const {
        const void *hit = std::memchr(State.Text + pos, c, size_t(State.Length - pos));
        return hit ? int(static_cast<const unsigned char *>(hit) - State.Text) : State.Length;
    }
    bool FoldedAt(int at) const {
        for (size_t i = 1; i < Prefix.size(); i++)
            if (RegexToUpper(State.Text[at + int(i)]) != RegexToUpper(uint8_t(Prefix[i]))) return false;
        return true;
    }
};

// The first position at or after pos that is not yet visited for the operator; one past the end
// of the text when there is none.
int NextUnvisited(const RegexNode *op, int pos) {
    if (State.Slots != 1) {
        while (pos <= State.Length && WasVisited(op, pos))
            pos++;
        return pos;
    }
    // One column: the positions are consecutive bits, read a word at a time.
    size_t bit = size_t(pos - State.Base);
    size_t next = std::max(bit, State.VisitedReady << 6); // unvisited unless found below
    for (size_t word = bit >> 6; word < State.VisitedReady; word++) {
        uint64_t free = ~State.Visited[word];
        if (word == bit >> 6) free &= ~uint64_t(0) << (bit & 63);
        if (free) {
            next = (word << 6) + size_t(std::countr_zero(free));
            break;
        }
    }
    return int(std::min(size_t(State.Base) + next, size_t(State.Length) + 1));
}

// Whether what the plan requires occurs from pos on; without it there is no match. With case
// switches in the pattern the case setting there is not known, and ignoring case covers both.
bool RequiredOccurs(const RegexPlan &plan, int pos) {
    const int options = plan.CaseSlots ? 0 : State.Opt;
    if (!plan.Required.empty()) return LiteralScan(plan.Required, options).Next(pos) >= 0;
    const RegexNode *required = plan.RequiredNode;
    if (!required) return true;
    const uint8_t *member = required->Member.get();
    const uint8_t bit = options & RegexOption_MatchCase ? RegexMember_Exact : RegexMember_Folded;
    const unsigned char *text = State.Text;
    for (; pos < State.Length; pos++)
        if (member[text[pos]] & bit) return true;
    return false;
}

int Search(const RegexNode *pattern, int from, int options) {
    const RegexPlan &plan = *pattern->Plan;
    State.Opt = options;
    // One attempt at the start mostly fails sooner than a look for the required byte.
    if (pattern->Op == RegexOp_LineStart) return RegexTryAt(pattern, from, options);
    if (plan.Prefix.empty() && !RequiredOccurs(plan, from)) return 0;
    if (!plan.Prefix.empty()) {
        // Elsewhere an attempt would fail on the prefix before it reached any choice.
        LiteralScan scan(plan.Prefix, options);
        for (int pos = from; pos < State.Length && !State.Aborted; pos++) {
            pos = scan.Next(pos);
            if (pos < 0) return 0;
            if (RegexTryAt(pattern, pos, options)) return 1;
        }
        return 0;
    }
    const uint8_t *starts = plan.HasStarts ? plan.Starts : nullptr;
    // An attempt whose first choice was already explored would fail: the first operator itself, or
    // the loop of a leading "+" or "#" one character on.
    const RegexNode *gate = nullptr;
    int gateOffset = 0;
    if (RegexIsOperator(pattern->Op)) {
        gate = pattern;
    } else if (pattern->Op == RegexOp_Jump && RegexIsOperator(pattern->Next->Op) && pattern->Next->Run &&
               pattern->Link == pattern->Next->Next) {
        gate = pattern->Next;
        gateOffset = 1;
    }
    for (int pos = from; pos <= State.Length && !State.Aborted;) {
        if (starts) {
            while (pos < State.Length && !starts[State.Text[pos]])
                pos++;
            if (pos >= State.Length) return 0;
        }
        State.Opt = options;
        if (gate && pos + gateOffset <= State.Length) {
            int next = NextUnvisited(gate, pos + gateOffset) - gateOffset;
            if (next > pos) {
                pos = next;
                continue;
            }
        }
        if (RegexTryAt(pattern, pos, options)) return 1;
        pos++;
    }
    return 0;
}

void ReleaseLargeScratch() {
    State.Choices.Release();
    if (State.Visited.capacity() > kKeepVisitedWords) std::vector<uint64_t>().swap(State.Visited);
}

} // namespace

int RegexExecChecked(const RegexNode *pattern, const char *text, int length, const char *start,
                     RegexMatch *match, int options) {
    if (!pattern) return 0;
    RegexMatch scratch;
    State.Match = match ? match : &scratch;
    for (int i = 0; i <= RegexMaxGroups; i++)
        State.Match->Open[i] = State.Match->Close[i] = -1;
    if (!text && !start && length == 0) text = start = ""; // an empty line may have no characters
    if (!text || !start || length < 0 || start < text || start - text > length) return 0;
    State.Text = reinterpret_cast<const unsigned char *>(text);
    State.Length = length;
    State.Base = int(start - text);
    const RegexPlan &plan = *pattern->Plan;
    State.Slots = plan.Slots;
    State.CaseMask = plan.CaseSlots ? RegexOption_MatchCase : 0;
    State.Operators = plan.Operators.get();
    State.OperatorShift = plan.CaseSlots ? 1 : 0;
    State.BaseOpt = options;
    State.VisitedReady = 0;
    State.Aborted = plan.OperatorCount >= kMaxOperators;
    State.Choices.Clear();
    State.Trail.clear();
    int found = 0;
    try {
        if (!State.Aborted) found = Search(pattern, State.Base, options);
    } catch (const std::bad_alloc &) {
        State.Aborted = true;
    }
    if (State.Aborted) {
        for (int i = 0; i <= RegexMaxGroups; i++)
            State.Match->Open[i] = State.Match->Close[i] = -1;
        found = RegexExec_TooComplex;
    }
    State.Choices.Clear();
    State.Trail.clear();
    ReleaseLargeScratch();
    return found;
}

int RegexExec(const RegexNode *pattern, const char *text, int length, const char *start, RegexMatch *match,
              int options) {
    return RegexExecChecked(pattern, text, length, start, match, options) == 1;
}
