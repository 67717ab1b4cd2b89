#pragma once

#include "highlight/h_syntax.h"

// The Perl highlighter's line state: the low 7 bits are the kind below; bit 0x80 is set after a
// term (a variable, number, string or closing bracket), where "/" divides; the high byte holds the
// closing delimiter of a quote-like construct, or for a bracket delimiter its type (bits 0-1:
// "(", "{", "<", "[") and nesting depth (bits 2-7), or the here-documents still pending.
namespace hsperl {
enum : int {
    Code = 0,
    Comment = 1,
    Keyword = 4, // only in the state map
    SingleQuoted = 10,
    DoubleQuoted = 11,
    BackQuoted = 22,
    Variable = 23,   // only in the state map
    Number = 24,     // only in the state map
    Subroutine = 25, // "&name", only in the state map
    AfterWord = 30,  // code after a word or operator
    Pod = 31,
    End = 32,       // after "__END__"
    QuoteWait = 35, // q, qq, qw or qx: waiting for the delimiter
    Quote = 36,
    QuoteBracket = 37,
    MatchWait = 38,
    Regexp = 39,
    RegexpBracket = 40,
    SubstWait = 41, // s, y or tr
    Subst = 42,
    SubstBracket = 43,
    HereDoc = 44,
};
constexpr int kTermBit = 0x80;
} // namespace hsperl

// The Perl highlighter (id 7).
int HighlightPerl(EBuffer *B, int Row, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol);
