#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/c_settings.h"
#include "highlight/c_hilit.h"

// Match flags of a transition.
namespace hmf {
enum : int {
    LineStart = 0x01,   // only at the first character of the line
    LineEnd = 0x04,     // only when the matched text ends the line
    NoCase = 0x10,      // literal compared ignoring letter case
    InSet = 0x20,       // one character in the set
    NotInSet = 0x40,    // one character not in the set
    PlainNext = 0x100,  // the character after the match is drawn plainly, without testing transitions
    StopAtEnd = 0x200,  // a match that reaches the line end ends the line: no end-of-line transition
    NoConsume = 0x400,  // switch state without consuming or drawing anything
    RecordNew = 0x1000, // switch before drawing, so the match is recorded under the new state
};
} // namespace hmf

// Options of a state.
namespace hso {
enum : int {
    NoCase = 1,           // keywords compare ignoring letter case
    ColorOfNext = 2,      // a word is painted in the colour of the state it leads to
    RescanNotKeyword = 4, // a word that is not a keyword is scanned again in the state it leads to
};
} // namespace hso

// One transition: a literal text or a character set that switches to nextState.
struct HTrans {
    std::string match; // the literal text
    ECharSet matchSet; // the set, with InSet or NotInSet
    int matchLen = 0;  // the text length; 1 for a set; 0 acts only at the line end
    int matchFlags = 0;
    int nextState = 0;
    int color = 0; // colour slot of the matched text

    void InitTrans() { *this = HTrans(); }
};

// One state: its transitions (a run of the machine's list), colour, keywords and word characters.
struct HState {
    int transCount = 0;
    int firstTrans = 0;
    int color = 0; // colour slot of plain text
    KeywordTable keywords;
    std::optional<ECharSet> wordChars;
    int options = 0;
    int nextKwdMatchedState = -1; // -1 stays
    int nextKwdNotMatchedState = -1;
    int nextKwdNoCharState = -1;

    void InitState() { *this = HState(); }
    // 1 with the colour when the word (1 to 31 characters) is one of this state's own keywords.
    int GetHilitWord(int len, const char *word, TAttr &colour) const;
};

// The configured highlight state machine of a colorizer. States are numbered 0, 1, 2, ... in the
// order they were added; each state's transitions are contiguous in trans. Owns both lists.
struct HStateMachine {
    std::vector<HState> state;
    std::vector<HTrans> trans;

    int stateCount() const { return int(state.size()); }
    int transCount() const { return int(trans.size()); }

    // Appends a copy; its transitions start at the end of the list.
    void AddState(const HState &s);
    // Appends a copy to the last state, which must exist.
    void AddTrans(const HTrans &t);
};
