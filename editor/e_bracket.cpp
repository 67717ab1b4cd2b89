// Bracket matching: the partner of the bracket at the cursor, counting only the brackets that lie
// in the same highlight state, so that brackets in strings and comments never pair with code.
#include <algorithm>
#include <memory>

#include "editor/e_buffer.h"
#include "views/o_buffer.h"

namespace {

// The partner of a bracket and the way to it (1 forward, -1 backward); 0 for any other character.
int BracketPartner(char c, char *partner) {
    switch (c) {
    case '(': *partner = ')'; return 1;
    case '[': *partner = ']'; return 1;
    case '{': *partner = '}'; return 1;
    case '<': *partner = '>'; return 1;
    case ')': *partner = '('; return -1;
    case ']': *partner = '['; return -1;
    case '}': *partner = '{'; return -1;
    case '>': *partner = '<'; return -1;
    default: return 0;
    }
}

} // namespace

int EBuffer::FindMatchingBracket(EPos *pos, int firstRow, int endRow, int report) {
    // The position arrives as a visible row and leaves with a real row, even on failure.
    int r = VisToReal(pos->Row);
    pos->Row = r;
    if (r < 0 || r >= RCount) return 0;
    const ETextLine *line = RealLine(r);
    int e = ColumnToOffset(line, pos->Col);
    // At or past the line's end there is no character, so there is no bracket to match.
    if (e >= line->Count) return 0;
    const char self = line->Chars[e];
    char partner = 0;
    const int dir = BracketPartner(self, &partner);
    if (dir == 0) return 0;
    std::unique_ptr<char[]> states;
    int count = 0;
    if (!LineColors(r, &count, states)) return 0;
    // Only brackets in the starting bracket's highlight state count toward the depth.
    const char state = states[e];
    // The states are refetched only when a candidate bracket turns up on another row.
    int statesRow = r;
    int depth = 0;
    // The starting bracket counts as depth 1. For "(a(b)c)" with the cursor on the first "(",
    // depth goes 1, 2, 1, 0, which matches offset 6.
    while (firstRow <= r && r < endRow) {
        line = RealLine(r);
        for (; e >= 0 && e < line->Count; e += dir) {
            const char c = line->Chars[e];
            if (c != self && c != partner) continue;
            if (statesRow != r) {
                if (!LineColors(r, &count, states)) return 0;
                statesRow = r;
            }
            if (states[e] != state) continue;
            depth += c == self ? 1 : -1;
            if (depth == 0) {
                pos->Row = r;
                pos->Col = ScreenColumn(line, e);
                return 1;
            }
        }
        r += dir;
        // The next row is entered at its first character forward or its last backward; an empty
        // row gives -1, so its loop does nothing.
        if (r >= 0 && r < RCount) e = dir > 0 ? 0 : RealLine(r)->Count - 1;
    }
    // Depth here is how many brackets of the starting kind are still unmatched inside the rows
    // searched.
    if (report) Msg(1, "No match (%d missing).", depth);
    return 0;
}

int EBuffer::MatchBracket() {
    EPos pos = Cursor;
    if (!FindMatchingBracket(&pos, 0, RCount, 1)) return 0;
    return MoveToReal(pos.Col, pos.Row, 0);
}

int EBuffer::HilitMatchBracket() {
    EEditPort *port = View ? ActivePort() : nullptr;
    if (!port) return 0;
    // The search covers only rows starting at the port's top row.
    const int first = std::clamp(VisToReal(port->TopRow), 0, RCount);
    const int end = std::clamp(first + port->Rows, 0, RCount);
    if (first >= end) return 0;
    EPos pos = Cursor;
    if (!FindMatchingBracket(&pos, first, end, 0)) return 0;
    FoundRow = pos.Row;
    FoundCol = pos.Col;
    // The found mark covers just the partner's one character.
    FoundWidth = FoundLength = 1;
    InvalidateRows(FoundRow, FoundRow);
    return 1;
}
