#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/e_cell.h"
#include "highlight/h_syntax.h"

class EBuffer;
class ETextLine;
struct HStateMachine;

// Colour slots of a colorizer (HilitColor), 0 to 27; 10, 11 and 20 are settable but unused.
namespace hc {
enum : int {
    Normal = 0,
    Bold = 1,
    String = 2,
    Comment = 3,
    Preprocessor = 4,
    Regexp = 5,
    Header = 6,
    Quote = 7,
    Number = 8,
    HexNumber = 9,
    Function = 12,
    Command = 13,
    Tag = 14,
    Punctuation = 15,
    Added = 16,
    Removed = 17,
    Changed = 18,
    Control = 19,
    Variable = 21,
    SpecialChar = 22,
    Directive = 23,
    Label = 24,
    Special = 25,
    QuoteDelim = 26,
    QuoteDelim2 = 27,

    Count = 28,
};
} // namespace hc

// Keywords by length: the run for length n holds its words one after another, each as n characters
// and one colour byte. The run's length is kept, so a colour byte of 0 is a colour like any other.
struct KeywordTable {
    static constexpr int kMaxLength = 31;

    int total = 0;
    int count[kMaxLength + 1] = {};
    std::string key[kMaxLength + 1];
};

// How keyword colouring compares two words: byte for byte, or with ASCII letter case folded.
bool SameWord(std::string_view a, std::string_view b, bool ignoreCase);

// Appends a word of 1 to 31 characters with its colour; 1, or 0 for a word of another length.
int AddKeyword(KeywordTable &table, TAttr colour, std::string_view word);
// 1 with the colour of the word when the table holds it (letter case ignored, ASCII only, when
// ignoreCase is set), else 0 and colour untouched.
int FindKeyword(const KeywordTable &table, std::string_view word, int ignoreCase, TAttr *colour);

// A named highlighting scheme: the highlighter that draws, the colour of every slot, keywords and
// an optional state machine. Owns its keywords and machine; the parent is borrowed. Every colorizer
// is on the list Colorizers from its construction until its destruction.
class EColorize {
  public:
    std::string Name;
    EColorize *next = nullptr;
    EColorize *SyntaxParent = nullptr;
    int SyntaxParser = 0; // highlighter id
    KeywordTable keywords;
    std::unique_ptr<HStateMachine> hm;
    TAttr Colors[hc::Count] = {};

    // With a parent the highlighter and the colours are copied; keywords and the machine are not.
    EColorize(const char *name, EColorize *parent);
    ~EColorize();
    EColorize(const EColorize &) = delete;
    EColorize &operator=(const EColorize &) = delete;

    // Sets slot index (0 to 27) from a colour text; 1, or 0 for a bad slot or text.
    int SetColor(int index, const char *text);
};

// Every colorizer, newest first.
extern EColorize *Colorizers;

EColorize *FindColorizer(const char *name);
// Id 1 sets the highlighter by name: 0; any other id -1.
int SetColorizeString(EColorize *colorize, int id, const char *text);

struct HilitEntry {
    const char *Name;
    int Id;
    SyntaxProc Proc;
};
constexpr int kHilitCount = 17;
extern const HilitEntry HilitTable[kHilitCount];

struct IndentEntry {
    const char *Name;
    int Id;
};
constexpr int kIndentCount = 4;
extern const IndentEntry IndentTable[kIndentCount];

// The id of the first row of that exact name, else 0 (PLAIN).
int HilitModeByName(const char *name);
// The function of the first row with that id, else none.
SyntaxProc HilitProcById(int id);
// The indenter id of the first row of that exact name, else 0 (the plain indenter).
int IndentModeByName(const char *name);
