#pragma once

// UTF-8 in the editor's bytes, for text that leaves it for a terminal or a window.

#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of text, 0 when it does not start one.
int Utf8SequenceLength(std::string_view text);
// Whether a sequence (one byte, or a valid UTF-8 sequence) is a C0 code, DEL, or the two bytes of a
// C1 code (U+0080 to U+009F): what a terminal acts on instead of showing.
bool IsControlSequence(std::string_view sequence);
// text as it may go to a terminal: a control byte (C0, DEL, C1 in either form) or a byte that is no
// UTF-8 as \xHH and a backslash as "\\", so that a name cannot act on the terminal; line ends stay
// when keepLineEnds.
std::string EscapedForTerminal(std::string_view text, bool keepLineEnds = false);
