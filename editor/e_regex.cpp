// The pattern compiler: pattern text to the node list that the matcher (e_regex_match.cpp) walks.

#include "editor/e_regex.h"

#include "editor/e_regex_char.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint16_t Flags(uint16_t flags) {
    return uint16_t(flags << 8);
}

bool IsBracket(const RegexNode *n) {
    return RegexIsBracket(n->Op);
}
bool IsOpenBracket(const RegexNode *n) {
    return IsBracket(n) && (n->Op & Flags(RegexFlag_Open));
}
bool IsOperator(const RegexNode *n) {
    return RegexIsOperator(n->Op);
}
bool IsAlternation(const RegexNode *n) {
    return IsOperator(n) && (n->Op & 0xFF) == '|';
}

struct NodeList {
    RegexNode *First = nullptr;
    RegexNode *Last = nullptr;
};

void RegexAppendNode(NodeList &list, RegexNode *node) {
    node->Prev = list.Last;
    node->Next = nullptr;
    if (list.Last)
        list.Last->Next = node;
    else
        list.First = node;
    list.Last = node;
}

void InsertBefore(NodeList &list, RegexNode *at, RegexNode *node) {
    node->Prev = at->Prev;
    node->Next = at;
    if (at->Prev)
        at->Prev->Next = node;
    else
        list.First = node;
    at->Prev = node;
}

void AppendList(NodeList &list, const NodeList &tail) {
    if (!tail.First) return;
    tail.First->Prev = list.Last;
    if (list.Last)
        list.Last->Next = tail.First;
    else
        list.First = tail.First;
    list.Last = tail.Last;
}

// Consuming nodes from node to the end of its list; "*", "+", "@" and "#" need at least one.
int RegexCountAtoms(const RegexNode *node) {
    int count = 0;
    for (; node; node = node->Next)
        if (node->Op >= 32 && node->Op <= 63) count++;
    return count;
}

uint16_t ClassEscape(unsigned char c) {
    switch (c) {
    case 's': return RegexOp_Space;
    case 'S': return RegexOp_NotSpace;
    case 'w': return RegexOp_Word;
    case 'W': return RegexOp_NotWord;
    case 'd': return RegexOp_Digit;
    case 'D': return RegexOp_NotDigit;
    case 'U': return RegexOp_Upper;
    case 'L': return RegexOp_Lower;
    default: return RegexOp_Nothing;
    }
}

// Where the walk resumes when the left alternative has matched: past the whole right operand,
// which may itself be a repetition or a group. A missing right operand (the bar at the end of
// the pattern or of a group) counts as empty, so the skip never leaves the list or the group.
RegexNode *SkipRightAlternative(const RegexNode *altEnd) {
    RegexNode *r = altEnd->Link->Link->Next;
    while (IsAlternation(r))
        r = r->Link->Next;
    if (r->Op == RegexOp_End) return r;
    if (IsBracket(r)) return IsOpenBracket(r) ? r->Link->Next : r;
    if (IsOperator(r)) return r->Link->Next;
    // The compulsory first pass of "+" and "#" jumps into the operand behind its operator.
    if (r->Op == RegexOp_Jump && IsOperator(r->Next) && r->Link == r->Next->Next) return r->Next->Link->Next;
    return r->Next;
}

// A "*", "+", "@" or "#" whose operand is one single-byte consuming node, so the matcher can run
// over the repetitions without a choice per repetition.
bool IsSimpleLoop(const RegexNode *op) {
    char c = char(op->Op & 0xFF);
    if (c != '*' && c != '+' && c != '@' && c != '#') return false;
    const RegexNode *x = op->Next;
    if (!RegexIsConsuming(x->Op) || (x->Op == RegexOp_Literal && x->Len != 1)) return false;
    return x->Next->Op == RegexOp_Jump && x->Next->Link == op;
}

// Adds the bytes that the consuming node n can match (a literal in both cases) to bits.
void AddMembers(const RegexNode *n, uint8_t bits[32]) {
    for (int c = 0; c < 256; c++) {
        bool member;
        if (n->Op == RegexOp_Any)
            member = true;
        else if (n->Op == RegexOp_Set || n->Op == RegexOp_NotSet)
            member = bool(n->Data[c >> 3] & (1 << (c & 7))) == (n->Op == RegexOp_Set);
        else if (n->Op == RegexOp_Literal)
            member = RegexToUpper(uint8_t(c)) == RegexToUpper(n->Data[0]);
        else
            member = RegexClassHas(n->Op, uint8_t(c));
        if (member) bits[c >> 3] |= uint8_t(1 << (c & 7));
    }
}

bool Disjoint(const RegexNode *a, const RegexNode *b) {
    uint8_t left[32] = {}, right[32] = {};
    AddMembers(a, left);
    AddMembers(b, right);
    for (int i = 0; i < 32; i++)
        if (left[i] & right[i]) return false;
    return true;
}

// The consuming node that a loop's continuation tests first, when only nodes without effect on
// the outcome (end nodes, brackets) lie between; lets the matcher skip hopeless end positions.
const RegexNode *FollowingAtom(const RegexNode *loop) {
    const RegexNode *n = loop->Link->Next;
    while (n->Op == RegexOp_Nothing || IsBracket(n))
        n = n->Next;
    return RegexIsConsuming(n->Op) ? n : nullptr;
}

// The consuming node that a walk from n tests first, when only nodes that decide nothing lie between
// (end nodes, jumps, brackets, the skip over a right alternative): a path that must begin with it
// fails at once where it does not fit.
const RegexNode *FirstAtomFrom(const RegexNode *n) {
    for (int steps = 0; n && steps < 64; steps++) {
        if (RegexIsConsuming(n->Op)) return n;
        if (n->Op == RegexOp_Nothing || IsBracket(n))
            n = n->Next;
        else if (n->Op == RegexOp_Jump)
            n = n->Link;
        else if (n->Op == RegexOp_AltEnd)
            n = n->Resume;
        else
            return nullptr;
    }
    return nullptr;
}

// The bytes that every match must begin with (literals in both cases), so that the matcher tries
// only positions holding one. False when a match may be empty or begin with any byte.
bool FindStarts(const RegexNode *first, uint8_t bits[32]) {
    std::unordered_set<const RegexNode *> seen;
    std::vector<const RegexNode *> paths{first};
    while (!paths.empty()) {
        const RegexNode *n = paths.back();
        paths.pop_back();
        while (seen.insert(n).second) {
            if (n->Op == RegexOp_End || n->Op == RegexOp_Any) return false;
            if (RegexIsConsuming(n->Op)) {
                AddMembers(n, bits);
                break;
            }
            if (IsOperator(n)) paths.push_back(n->Link);
            // Assertions and case switches consume nothing; passing over them only widens the set.
            n = n->Op == RegexOp_Jump ? n->Link : n->Op == RegexOp_AltEnd ? n->Resume : n->Next;
        }
    }
    return true;
}

class RegexParser {
  public:
    explicit RegexParser(std::string_view pattern) : Pattern(pattern) {}

    RegexNode *Compile() {
        NodeList list;
        if (!RegexParseList(list) || !list.First) return nullptr;
        RegexAppendNode(list, RegexNewNode(RegexOp_End));
        Prepare(list.First);
        for (auto &node : Owned)
            node.release(); // the list owns them now; RegexFree frees them
        return list.First;
    }

  private:
    struct OpenGroup {
        NodeList Outer;
        int Group; // 0 for "{"
    };

    std::string_view Pattern;
    size_t At = 0;
    int RegexGroupCounter = 0;
    // Every node made so far, freed with the parser unless the compilation succeeds.
    std::vector<std::unique_ptr<RegexNode>> Owned;

    RegexNode *RegexNewNode(uint16_t op) {
        auto node = std::make_unique<RegexNode>();
        node->Op = op;
        Owned.push_back(std::move(node));
        return Owned.back().get();
    }

    RegexNode *RegexNewCharNode(unsigned char c) {
        RegexNode *node = RegexNewNode(RegexOp_Literal);
        node->Data = std::make_unique<uint8_t[]>(1);
        node->Data[0] = c;
        node->Len = 1;
        return node;
    }

    // A character escape after the backslash (At is on the escaped character); -1 when malformed.
    // Any character without a meaning of its own stands for itself.
    int ParseCharEscape() {
        unsigned char c = Pattern[At++];
        int value;
        switch (c) {
        case 'a': return 7;
        case 'b': return 8;
        case 'e': return 27;
        case 'f': return 12;
        case 'n': return 10;
        case 'r': return 13;
        case 't': return 9;
        case 'v': return 11;
        case 'N': value = RegexParseDigits(Pattern, At, 10, 3); break;
        case 'o': value = RegexParseDigits(Pattern, At, 8, 3); break;
        case 'x': value = RegexParseDigits(Pattern, At, 16, 2); break;
        default: return c;
        }
        if (value >= 0) At += c == 'x' ? 2 : 3;
        return value;
    }

    RegexNode *RegexParseEscape() {
        if (At >= Pattern.size()) return nullptr;
        unsigned char c = Pattern[At];
        if (uint16_t op = ClassEscape(c)) {
            At++;
            return RegexNewNode(op);
        }
        if (c == 'C' || c == 'c') {
            At++;
            return RegexNewNode(c == 'C' ? RegexOp_MatchCase : RegexOp_IgnoreCase);
        }
        int value = ParseCharEscape();
        return value < 0 ? nullptr : RegexNewCharNode(uint8_t(value));
    }

    // One member character of a set: plain or escaped. Sets *classOp instead for a class escape.
    int ParseSetChar(uint16_t *classOp) {
        *classOp = RegexOp_Nothing;
        if (Pattern[At] != '\\') return uint8_t(Pattern[At++]);
        if (++At >= Pattern.size()) return -1;
        if ((*classOp = ClassEscape(Pattern[At])) != RegexOp_Nothing) {
            At++;
            return -1;
        }
        return ParseCharEscape();
    }

    RegexNode *RegexParseClass() {
        uint16_t op = RegexOp_Set;
        if (At < Pattern.size() && Pattern[At] == '^') {
            op = RegexOp_NotSet;
            At++;
        }
        uint8_t bits[32] = {};
        auto add = [&bits](int from, int to) {
            for (int c = from; c <= to; c++)
                bits[c >> 3] |= uint8_t(1 << (c & 7));
        };
        for (;;) {
            if (At >= Pattern.size()) return nullptr;
            if (Pattern[At] == ']') {
                At++;
                break;
            }
            uint16_t classOp;
            int first = ParseSetChar(&classOp);
            if (classOp != RegexOp_Nothing) {
                for (int c = 0; c < 256; c++)
                    if (RegexClassHas(classOp, uint8_t(c))) add(c, c);
                continue;
            }
            if (first < 0) return nullptr;
            if (At < Pattern.size() && Pattern[At] == '-') {
                At++;
                if (At >= Pattern.size() || Pattern[At] == ']') return nullptr;
                int last = ParseSetChar(&classOp);
                // A class cannot end a range.
                if (last < first) return nullptr;
                add(first, last);
            } else {
                add(first, first);
            }
        }
        RegexNode *node = RegexNewNode(op);
        node->Data = std::make_unique<uint8_t[]>(32);
        std::memcpy(node->Data.get(), bits, 32);
        node->Len = 32;
        return node;
    }

    // Applies an operator to the one atom or group at the end of list.
    bool RegexAddOperator(NodeList &list, char opChar) {
        if (!list.Last) return false;
        RegexNode *x = list.Last;
        if (IsBracket(x)) {
            if (IsOpenBracket(x) || !x->Link) return false;
            x = x->Link;
        }
        bool loop = opChar == '*' || opChar == '+' || opChar == '@' || opChar == '#';
        if (loop && RegexCountAtoms(x) == 0) return false;
        bool greedy = opChar != '@' && opChar != '#';
        RegexNode *a =
            RegexNewNode(Flags(RegexFlag_Operator | (greedy ? RegexFlag_Capture : 0)) | uint8_t(opChar));
        RegexNode *e = RegexNewNode(RegexOp_Nothing);
        a->Link = e;
        e->Link = a;
        InsertBefore(list, x, a);
        if (opChar == '+' || opChar == '#') {
            RegexNode *d = RegexNewNode(RegexOp_Jump);
            d->Link = x;
            InsertBefore(list, a, d);
        }
        if (loop) {
            RegexNode *j = RegexNewNode(RegexOp_Jump);
            j->Link = a;
            RegexAppendNode(list, j);
        } else if (opChar == '|') {
            RegexNode *b = RegexNewNode(RegexOp_AltEnd);
            b->Link = a;
            RegexAppendNode(list, b);
        }
        RegexAppendNode(list, e);
        return true;
    }

    bool CloseGroup(NodeList &body, std::vector<OpenGroup> &groups) {
        if (!body.First) return false;
        OpenGroup group = groups.back();
        groups.pop_back();
        uint16_t kind = RegexFlag_Bracket | (group.Group ? RegexFlag_Capture : 0);
        RegexNode *open = RegexNewNode(Flags(kind | RegexFlag_Open) | uint8_t(group.Group));
        RegexNode *close = RegexNewNode(Flags(kind | RegexFlag_Close) | uint8_t(group.Group));
        open->Link = close;
        close->Link = open;
        RegexAppendNode(group.Outer, open);
        AppendList(group.Outer, body);
        RegexAppendNode(group.Outer, close);
        body = group.Outer;
        return true;
    }

    // Groups are kept on a stack of their own rather than by recursion, so nesting depth costs
    // heap, not machine stack.
    bool RegexParseList(NodeList &list) {
        std::vector<OpenGroup> groups;
        while (At < Pattern.size()) {
            unsigned char c = Pattern[At++];
            RegexNode *node = nullptr;
            switch (c) {
            case '^': node = RegexNewNode(RegexOp_LineStart); break;
            case '$': node = RegexNewNode(RegexOp_LineEnd); break;
            case '.': node = RegexNewNode(RegexOp_Any); break;
            case '<': node = RegexNewNode(RegexOp_WordStart); break;
            case '>': node = RegexNewNode(RegexOp_WordEnd); break;
            case '\\': node = RegexParseEscape(); break;
            case '[': node = RegexParseClass(); break;
            case '(':
            case '{':
                if (c == '(' && ++RegexGroupCounter > RegexMaxGroups) return false;
                groups.push_back({list, c == '(' ? RegexGroupCounter : 0});
                list = {};
                continue;
            case ')':
            case '}':
                if (groups.empty()) return true; // an unmatched close ends the pattern
                if (!CloseGroup(list, groups)) return false;
                continue;
            case '*':
            case '+':
            case '?':
            case '@':
            case '#':
            case '|':
                if (!RegexAddOperator(list, char(c))) return false;
                continue;
            default: node = RegexNewCharNode(c); break;
            }
            if (!node) return false;
            RegexAppendNode(list, node);
        }
        while (!groups.empty()) // a group still open at the end is closed there
            if (!CloseGroup(list, groups)) return false;
        return true;
    }

    // Fills in what the matcher reads besides the list itself.
    static void Prepare(RegexNode *first) {
        bool switchesCase = false;
        uint32_t count = 0;
        for (RegexNode *n = first; n; n = n->Next) {
            if (n->Op == RegexOp_MatchCase || n->Op == RegexOp_IgnoreCase) switchesCase = true;
            if (n->Op == RegexOp_AltEnd) n->Resume = SkipRightAlternative(n);
            if (IsOperator(n)) count++;
        }
        first->Operators = std::make_unique<const RegexNode *[]>(count);
        uint32_t slots = 0;
        for (RegexNode *n = first; n; n = n->Next) {
            if (!IsOperator(n)) continue;
            n->Slot = switchesCase ? 2 * slots : slots;
            first->Operators[slots] = n;
            n->Run = IsSimpleLoop(n);
            if (n->Run) {
                n->Follow = FollowingAtom(n);
                n->FollowDisjoint = n->Follow && Disjoint(n->Next, n->Follow);
            } else {
                n->AltFirst = FirstAtomFrom(RegexIsGreedy(n->Op) ? n->Link : n->Next);
            }
            slots++;
        }
        first->OperatorCount = count;
        first->Slots = switchesCase ? 2 * slots : slots;
        first->CaseSlots = switchesCase;
        uint8_t starts[32] = {};
        if (FindStarts(first, starts)) {
            first->Starts = std::make_unique<uint8_t[]>(32);
            std::memcpy(first->Starts.get(), starts, 32);
        }
    }
};

} // namespace

RegexNode *RegexCompile(std::string_view pattern) {
    if (pattern.empty()) return nullptr;
    try {
        return RegexParser(pattern).Compile();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

RegexNode *RegexCompile(const char *pattern) {
    return pattern ? RegexCompile(std::string_view(pattern)) : nullptr;
}

void RegexFree(RegexNode *pattern) {
    while (pattern) {
        RegexNode *next = pattern->Next;
        delete pattern;
        pattern = next;
    }
}
