#pragma once

#include <vector>

#include "highlight/h_syntax.h"

class ETextLine;

// Places inside a long line where a highlighter pass can be taken up again: at a boundary between
// two of its steps, everything the rest of the pass depends on. A pass over a long line leaves one
// every kEvery characters, so that after an edit it resumes at the last one before the edit, and
// once it meets an old one again (moved by the edit) in the same state it knows the rest of the line.
struct EHilitMark {
    int Ofs;      // the next character
    int Col;      // its column as drawn; -1 when not known since an edit left of it
    int State;    // the highlighter's state there
    unsigned Ctx; // and its own line-local context
};

// What the marks of a line were computed under: a change of any of them makes them worthless.
struct EHilitStamp {
    SyntaxProc Proc = nullptr;
    const void *Colorize = nullptr;
    int TabSize = 0;
    int ExpandTabs = 0;
    int MatchCase = 0;
    unsigned Words = 0; // the buffer's highlighted-word changes
    unsigned Tags = 0;  // the tag table's loads
    bool operator==(const EHilitStamp &) const = default;
};

// The marks of one line and the pass that left them. Marks[0 .. Known) hold for the text as it is;
// the ones after them were left right of an edit, with its text after them unchanged, and count only
// as places where a pass may meet the old one again.
struct EHilitMarks {
    std::vector<EHilitMark> Marks; // by offset
    int Known = 0;
    bool Complete = false; // no edit since the pass: EndState holds
    int Margin = 1;        // how far past a mark the steps before it may have read
    int StartState = 0;    // the state the pass came in with
    int EndState = 0;      // and the state it left the line in
    int EndCol = -1;       // the column at its end, where the highlighter's columns are its own
    EHilitStamp Stamp;
};

// The marks of the lines that have them, kept beside the line records, which stay 16 bytes: only
// lines of at least kMinLine characters get any. A line tells of every change of its characters
// and of its end, so no mark outlives the text it was made for.
namespace hilitmarks {

constexpr int kMinLine = 65536;
constexpr int kEvery = 16384;

// None when the line has no marks.
EHilitMarks *Find(const ETextLine *line);
EHilitMarks &Make(const ETextLine *line);
void Drop(const ETextLine *line);
// removed characters at ofs were replaced by inserted ones.
void Edited(const ETextLine *line, int ofs, int removed, int inserted);
// Whether any line has marks: the cheap test before the others.
bool Any();

} // namespace hilitmarks
