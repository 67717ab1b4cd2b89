// The pattern compiler: pattern text to the node list that the matcher (e_regex_match.cpp) walks.

#include "editor/e_regex.h"

#include "editor/e_regex_char.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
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

// Fills the Member table of a consuming node: the bytes it matches with case compared and ignored.
void FillMembers(RegexNode *n) {
    n->Member = std::make_unique<uint8_t[]>(256);
    for (int c = 0; c < 256; c++) {
        uint8_t bits;
        if (n->Op == RegexOp_Literal) {
            bits = (c == n->Data[0] ? RegexMember_Exact : 0) |
                   (RegexToUpper(uint8_t(c)) == RegexToUpper(n->Data[0]) ? RegexMember_Folded : 0);
        } else {
            bool member;
            if (n->Op == RegexOp_Any)
                member = true;
            else if (n->Op == RegexOp_Set || n->Op == RegexOp_NotSet)
                member = bool(n->Data[c >> 3] & (1 << (c & 7))) == (n->Op == RegexOp_Set);
            else
                member = RegexClassHas(n->Op, uint8_t(c));
            bits = member ? RegexMember_Exact | RegexMember_Folded : 0;
        }
        n->Member[c] = bits;
    }
}

// Whether no byte can match both consuming nodes, whatever the case setting.
bool Disjoint(const RegexNode *a, const RegexNode *b) {
    for (int c = 0; c < 256; c++)
        if (a->Member[c] && b->Member[c]) return false;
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
bool FindStarts(const RegexNode *first, uint8_t starts[256]) {
    std::unordered_set<const RegexNode *> seen;
    std::vector<const RegexNode *> paths{first};
    while (!paths.empty()) {
        const RegexNode *n = paths.back();
        paths.pop_back();
        while (seen.insert(n).second) {
            if (n->Op == RegexOp_End || n->Op == RegexOp_Any) return false;
            if (RegexIsConsuming(n->Op)) {
                for (int c = 0; c < 256; c++)
                    if (n->Member[c]) starts[c] = 1;
                break;
            }
            if (IsOperator(n)) paths.push_back(n->Link);
            // Assertions and case switches consume nothing; passing over them only widens the set.
            n = n->Op == RegexOp_Jump ? n->Link : n->Op == RegexOp_AltEnd ? n->Resume : n->Next;
        }
    }
    return true;
}

// The nodes that the walk may take after n.
int Successors(const RegexNode *n, const RegexNode *out[2]) {
    if (n->Op == RegexOp_End) return 0;
    if (IsOperator(n)) {
        out[0] = n->Next;
        out[1] = n->Link;
        return 2;
    }
    out[0] = n->Op == RegexOp_Jump ? n->Link : n->Op == RegexOp_AltEnd ? n->Resume : n->Next;
    return 1;
}

// The nodes that every walk from first to the end passes: the dominators of the end node, found
// with the iterative algorithm of Cooper, Harvey and Kennedy over the walk's graph.
std::unordered_set<const RegexNode *> PassedByEveryMatch(const RegexNode *first) {
    std::unordered_map<const RegexNode *, int> number; // postorder
    std::vector<const RegexNode *> postorder;
    std::vector<std::pair<const RegexNode *, int>> stack{{first, 0}};
    number[first] = -1;
    while (!stack.empty()) {
        auto &[n, next] = stack.back();
        const RegexNode *succ[2];
        int count = Successors(n, succ);
        if (next < count) {
            const RegexNode *m = succ[next++];
            if (number.emplace(m, -1).second) stack.push_back({m, 0});
            continue;
        }
        number[n] = int(postorder.size());
        postorder.push_back(n);
        stack.pop_back();
    }
    std::unordered_set<const RegexNode *> passed;
    const RegexNode *end = nullptr;
    for (const RegexNode *n : postorder)
        if (n->Op == RegexOp_End) end = n;
    if (!end) return passed;
    std::vector<std::vector<int>> preds(postorder.size());
    for (const RegexNode *n : postorder) {
        const RegexNode *succ[2];
        int count = Successors(n, succ);
        for (int i = 0; i < count; i++)
            preds[size_t(number[succ[i]])].push_back(number[n]);
    }
    const int root = number[first];
    std::vector<int> idom(postorder.size(), -1);
    idom[size_t(root)] = root;
    for (bool changed = true; changed;) {
        changed = false;
        for (int b = root - 1; b >= 0; b--) { // reverse postorder, the root first
            int dom = -1;
            for (int p : preds[size_t(b)]) {
                if (idom[size_t(p)] < 0) continue;
                if (dom < 0) {
                    dom = p;
                    continue;
                }
                int x = p, y = dom;
                while (x != y) {
                    while (x < y)
                        x = idom[size_t(x)];
                    while (y < x)
                        y = idom[size_t(y)];
                }
                dom = x;
            }
            if (dom >= 0 && idom[size_t(b)] != dom) {
                idom[size_t(b)] = dom;
                changed = true;
            }
        }
    }
    for (int b = number[end];; b = idom[size_t(b)]) {
        passed.insert(postorder[size_t(b)]);
        if (b == root) break;
    }
    return passed;
}

bool IsCharLiteral(const RegexNode *n) {
    return n && n->Op == RegexOp_Literal && n->Len == 1;
}

// What every match must hold (RegexPlan::Required, RequiredNode): the longest run of literals that
// every match passes (a literal's only way on is the node after it, so the whole run from a passed
// literal on is passed), else the passed node that matches the fewest bytes.
void FindRequired(const RegexNode *first, RegexPlan &plan) {
    std::unordered_set<const RegexNode *> passed = PassedByEveryMatch(first);
    int fewest = 128;
    for (const RegexNode *n = first; n; n = n->Next) {
        if (!passed.count(n)) continue;
        if (IsCharLiteral(n)) {
            if (IsCharLiteral(n->Prev) && passed.count(n->Prev)) continue;
            std::string run;
            for (const RegexNode *m = n; IsCharLiteral(m); m = m->Next)
                run += char(m->Data[0]);
            if (run.size() > plan.Required.size()) plan.Required = run;
        } else if (RegexIsConsuming(n->Op)) {
            int members = 0;
            for (int c = 0; c < 256; c++)
                members += n->Member[c] != 0;
            if (members < fewest) {
                plan.RequiredNode = n;
                fewest = members;
            }
        }
    }
    if (!plan.Required.empty()) plan.RequiredNode = nullptr;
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
        auto plan = std::make_unique<RegexPlan>();
        bool switchesCase = false;
        uint32_t count = 0;
        for (RegexNode *n = first; n; n = n->Next) {
            if (n->Op == RegexOp_MatchCase || n->Op == RegexOp_IgnoreCase) switchesCase = true;
            if (n->Op == RegexOp_AltEnd) n->Resume = SkipRightAlternative(n);
            if (RegexIsConsuming(n->Op)) FillMembers(n);
            if (IsOperator(n)) count++;
        }
        plan->Operators = std::make_unique<const RegexNode *[]>(count);
        uint32_t slots = 0;
        for (RegexNode *n = first; n; n = n->Next) {
            if (!IsOperator(n)) continue;
            n->Slot = switchesCase ? 2 * slots : slots;
            plan->Operators[slots] = n;
            n->Run = IsSimpleLoop(n);
            if (n->Run) {
                n->Follow = FollowingAtom(n);
                n->FollowDisjoint = n->Follow && Disjoint(n->Next, n->Follow);
            } else {
                n->AltFirst = FirstAtomFrom(RegexIsGreedy(n->Op) ? n->Link : n->Next);
            }
            slots++;
        }
        plan->OperatorCount = count;
        plan->Slots = switchesCase ? 2 * slots : slots;
        plan->CaseSlots = switchesCase;
        plan->HasStarts = FindStarts(first, plan->Starts);
        // Leading literals are never an operand (an operator stands before its operand), so every
        // match begins with all of them.
        for (const RegexNode *n = first; n->Op == RegexOp_Literal && n->Len == 1; n = n->Next)
            plan->Prefix += char(n->Data[0]);
        FindRequired(first, *plan);
        first->Plan = std::move(plan);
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
