#pragma once

// The editor's own regular expressions. A pattern compiles into a doubly linked list of nodes; a
// backtracking matcher walks that list over one byte range at a time (a line, or the part of a line
// inside a block), with explicit lengths and no terminator. "<" and ">" are word boundaries, "{ }"
// groups without capture, "@" and "#" are the lazy "*" and "+", and every operator applies to the
// one atom or group on its left.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Opcodes of plain nodes (high byte zero).
enum : uint16_t {
    RegexOp_Nothing = 0,
    RegexOp_Jump = 1,
    RegexOp_AltEnd = 2,
    RegexOp_LineStart = 3,
    RegexOp_LineEnd = 4,
    RegexOp_WordStart = 5,
    RegexOp_WordEnd = 6,
    RegexOp_MatchCase = 7,
    RegexOp_IgnoreCase = 8,
    RegexOp_End = 31,
    RegexOp_Any = 33,
    RegexOp_Set = 34,
    RegexOp_NotSet = 35,
    RegexOp_Literal = 36,
    RegexOp_Space = 37,
    RegexOp_NotSpace = 38,
    RegexOp_Upper = 39,
    RegexOp_Lower = 40,
    RegexOp_Digit = 41,
    RegexOp_NotDigit = 42,
    RegexOp_Word = 43,
    RegexOp_NotWord = 44,
};

// Flags in the high byte of a bracket or operator node. On an operator node RegexFlag_Capture
// means greedy.
enum : uint16_t {
    RegexFlag_Bracket = 0x01,
    RegexFlag_Open = 0x02,
    RegexFlag_Close = 0x04,
    RegexFlag_Capture = 0x08,
    RegexFlag_Operator = 0x10,
};

// Bit of the option word: literal characters compare exactly; clear, a-z and A-Z compare equal.
enum : int { RegexOption_MatchCase = 0x01 };

struct RegexNode;

// What the matcher needs of a whole pattern besides its list, worked out once by RegexCompile and
// held by the first node.
struct RegexPlan {
    uint32_t Slots = 0;     // visited-state columns per text position
    bool CaseSlots = false; // the pattern switches case, so states differ by it
    uint32_t OperatorCount = 0;
    std::unique_ptr<const RegexNode *[]> Operators; // every operator node, in the order of their slots
    bool HasStarts = false;
    uint8_t Starts[256] = {}; // nonzero for the bytes every match begins with, when HasStarts
    std::string Prefix;       // the literal characters every match begins with, when it begins with one
    // Literal characters that every match holds one after another, the longest such run found, or
    // else a consuming node that every match passes, one matching few bytes: a text without them
    // from the start on has no match.
    std::string Required;
    const RegexNode *RequiredNode = nullptr;
};

// Bits of RegexNode::Member: the byte matches with case compared, and with case ignored.
enum : uint8_t { RegexMember_Exact = 1, RegexMember_Folded = 2 };

// One node of a compiled pattern. The list owns its nodes (RegexFree); a node owns its Data.
struct RegexNode {
    uint16_t Op = RegexOp_Nothing;
    int16_t Len = 0; // bytes in Data: 1 for a literal, 32 for a set bitmap
    RegexNode *Prev = nullptr;
    RegexNode *Next = nullptr;
    // Literal character or set bitmap (byte c is a member when bit c & 7 of byte c >> 3 is set).
    std::unique_ptr<uint8_t[]> Data;
    // Operator <-> its end node, jump -> target, alt-end -> its alternation, bracket <-> partner.
    RegexNode *Link = nullptr;

    // Filled when the compilation is complete, for the matcher:
    RegexNode *Resume = nullptr;       // alt-end: the node after the skipped right alternative
    uint32_t Slot = 0;                 // operator: its column in the table of visited states
    bool Run = false;                  // loop operator whose operand is one single-byte consuming node
    const RegexNode *Follow = nullptr; // loop: the consuming node right after it, if nothing else is between
    bool FollowDisjoint = false;       // loop: no byte matches both its operand and Follow
    const RegexNode *AltFirst = nullptr; // other operators: the consuming node the path not taken begins with
    std::unique_ptr<uint8_t[]> Member;   // consuming node: RegexMember bits for each of the 256 bytes
    std::unique_ptr<RegexPlan> Plan;     // first node only
};

constexpr int RegexMaxGroups = 63;

// Offsets from the start of the text given to RegexExec, -1 when unset. Slot 0 is the whole match,
// slot n the n-th "(" of the pattern. Close is exclusive.
struct RegexMatch {
    int Open[RegexMaxGroups + 1];
    int Close[RegexMaxGroups + 1];
};

// The first node of the compiled pattern, or none for an empty or invalid pattern (or no memory).
// Reports nothing: each caller words its own message.
RegexNode *RegexCompile(std::string_view pattern);
RegexNode *RegexCompile(const char *pattern);

// Frees every node of a compiled pattern; none is accepted.
void RegexFree(RegexNode *pattern);

// A compiled pattern owned by its holder.
struct RegexDeleter {
    void operator()(RegexNode *pattern) const { RegexFree(pattern); }
};
using RegexPtr = std::unique_ptr<RegexNode, RegexDeleter>;

// Result of RegexExecChecked when the match would need more memory than the matcher allows: the
// answer is unknown, not "no match".
enum : int { RegexExec_TooComplex = -1 };

// 1 when pattern matches in [text, text + length) at some position from start on, with match
// filled; 0 otherwise (also for no pattern and a start outside the text); RegexExec_TooComplex,
// with every slot unset, when the matcher gave up for want of memory. The work is bounded by the
// pattern's size times the text's length. Not re-entrant: one match runs at a time.
int RegexExecChecked(const RegexNode *pattern, const char *text, int length, const char *start,
                     RegexMatch *match, int options);

// RegexExecChecked for callers that only tell a match from none: 1 or 0.
int RegexExec(const RegexNode *pattern, const char *text, int length, const char *start, RegexMatch *match,
              int options);
