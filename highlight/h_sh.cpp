// Shell scripts: commands, quoting, variables and here-documents.
//
// A here-document's terminator word has to reach the lines below the one that names it, while a
// line state holds 16 bits. The words, each with whether "<<-" allows leading tabs before it, are
// kept in a table of the whole program, and a body line's state is HereDocLine plus the word's
// place in it (15 bits). Each line's state so names its own terminator, and redrawing any line, in
// any buffer, ends its here-document at the right word.
#include "highlight/h_sh.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/h_run.h"

namespace {

constexpr std::size_t kMaxTerminators = 0x7FFF;
constexpr std::size_t kMaxTerminatorLength = 64; // a longer word starts no here-document

struct Terminator {
    std::string Word;
    bool Dash = false; // "<<-": tabs may come before the word
    friend bool operator==(const Terminator &, const Terminator &) = default;
};

// Terminators by their place (a state's index minus 1). A place is never reused, so that every
// body keeps its word; a word that finds the table full opens no body.
std::vector<Terminator> &Terminators() {
    static std::vector<Terminator> words;
    return words;
}

// The place of the terminator plus 1, or 0 when there is no room for it.
int TerminatorIndex(const Terminator &word) {
    std::vector<Terminator> &words = Terminators();
    for (std::size_t i = 0; i < words.size(); i++)
        if (words[i] == word) return int(i) + 1;
    if (words.size() >= kMaxTerminators) return 0;
    words.push_back(word);
    return int(words.size());
}

bool IsShWordChar(unsigned char c) {
    return IsWordChar(c) || c == '-';
}
bool IsCommandWordChar(unsigned char c) {
    return IsShWordChar(c) || c == '.' || c == '/';
}
bool IsCommandEnd(unsigned char c) {
    return c != 0 && std::strchr(";|&(){}", c) != nullptr;
}
bool In(unsigned char c, const char *set) {
    return c != 0 && std::strchr(set, c) != nullptr;
}

// Keywords after which the command goes on rather than a new one starting.
bool KeepsCommand(std::string_view word) {
    return word == "in" || word == "for" || word == "read" || word == "unset" || word == "export";
}

int StateSlot(int state) {
    switch (state) {
    case hssh::SingleQuoted:
    case hssh::DoubleQuoted:
    case hssh::HereDoc: return hc::String;
    case hssh::BackQuoted:
    case hssh::BackQuotedInDouble: return hc::Command;
    case hssh::Comment: return hc::Comment;
    case hssh::Variable: return hc::Variable;
    default: return hc::Normal;
    }
}

// One pass over a line of code: the command-start counter and the here-document the line opens.
class ShLine {
  public:
    explicit ShLine(HilitRun &r) : R(r) {}

    int CodeStep();
    // All a step depends on besides the state and the text from the next character: whether a
    // command starts there, whether a keyword may stand there (by the character before) and the
    // here-document the line opened so far, which a first "<<" after it would not change.
    unsigned Context() const {
        const unsigned char before = R.I > 0 ? R.CharAt(R.I - 1) : 0;
        const bool keyword = R.I == 0 || before == ';' || before == '(' || IsBlank(before);
        return unsigned(Counter == 0) | unsigned(keyword) << 1 | unsigned(HereDoc) << 2;
    }
    // At a mark the character before is as the context says.
    void TakeUp(unsigned ctx) {
        Counter = ctx & 1 ? 0 : 1;
        HereDoc = int(ctx >> 2);
    }
    // The line state when a here-document was opened on the line, else -1.
    int HereDocState() const { return HereDoc ? hssh::HereDocLine | HereDoc : -1; }

  private:
    void PutWord(bool start);
    void PutVariable();
    void PutHereDocOperator();

    HilitRun &R;
    int Counter = 0; // non-blank characters since the command started
    int HereDoc = 0; // the terminator's index, 0 for none
};

void ShLine::PutWord(bool start) {
    int end = R.I;
    while (end < R.Len && (start ? IsCommandWordChar(R.CharAt(end)) : IsShWordChar(R.CharAt(end))))
        end++;
    const int n = end - R.I;
    const unsigned char next = end < R.Len ? R.CharAt(end) : 0;
    const unsigned char before = R.I > 0 ? R.CharAt(R.I - 1) : 0;
    TAttr attr = R.Slot(hc::Normal);
    bool reset = false;
    if (next == '=') {
        attr = R.Slot(hc::Variable);
    } else if (next == ')' || next == '*') {
        // a pattern of a case
    } else if (TAttr kw; R.WordColor(n, kw, 0)) {
        if (R.I == 0 || before == ';' || before == '(' || IsBlank(before)) {
            attr = kw;
            reset = !KeepsCommand(std::string_view(R.Text + R.I, std::size_t(n)));
        }
    } else if (start) {
        attr = R.Slot(hc::Command);
    }
    R.PutN(n, attr, hssh::Code);
    Counter = reset ? 0 : Counter + n;
}

void ShLine::PutVariable() {
    const TAttr attr = R.Slot(hc::Variable);
    R.Put(attr, hssh::Variable); // "$"
    Counter++;
    if (!R.More()) return;
    const int from = R.I;
    unsigned char c = R.Ch();
    if (IsAsciiDigit(c)) {
        R.Put(attr, hssh::Variable);
    } else if (c == '{') {
        int depth = 0;
        while (R.More() && (IsWordChar(R.Ch()) || In(R.Ch(), "{}[]#%:-=?+/"))) {
            c = R.Ch();
            R.Put(attr, hssh::Variable);
            if (c == '{') depth++;
            if (c == '}' && --depth == 0) break;
        }
    } else if (c == '[') {
        while (R.More()) {
            c = R.Ch();
            R.Put(attr, hssh::Variable);
            if (c == ']') break;
        }
    } else {
        R.PutWhile([](unsigned char ch) { return IsWordChar(ch) || In(ch, "{}[]*@#?-$!_"); }, attr,
                   hssh::Variable);
    }
    Counter += R.I - from;
}

// "<<", an optional "-", blanks and the terminator word, quoted or not. "<<<" is a here-string
// and opens no body.
void ShLine::PutHereDocOperator() {
    const TAttr attr = R.Slot(hc::Control);
    const int from = R.I;
    R.PutN(2, attr, hssh::Code);
    if (R.Ch() == '<') {
        R.Put(attr, hssh::Code);
        Counter += 3;
        return;
    }
    bool dash = R.Ch() == '-';
    if (dash) R.Put(attr, hssh::Code);
    R.PutWhile(IsBlank, attr, hssh::Code);
    unsigned char quote = 0;
    if (R.More() && (R.Ch() == '\'' || R.Ch() == '"' || R.Ch() == '\\')) {
        quote = R.Ch();
        R.Put(attr, hssh::Code);
    }
    const int word = R.I;
    R.PutWhile(IsWordChar, attr, hssh::Code);
    const std::size_t length = std::size_t(R.I - word);
    if ((quote == '\'' || quote == '"') && R.More() && R.Ch() == quote) R.Put(attr, hssh::Code);
    Counter += R.I - from;
    if (length > 0 && length <= kMaxTerminatorLength && HereDoc == 0)
        HereDoc = TerminatorIndex(Terminator{std::string(R.Text + word, length), dash});
}

int ShLine::CodeStep() {
    const unsigned char c = R.Ch();
    const bool start = Counter == 0;
    if (c == ' ') {
        R.Put(R.Slot(hc::Normal), hssh::Code);
        return hssh::Code;
    }
    if (start && c == '.' && R.Has(2) && IsBlank(R.CharAt(R.I + 1))) {
        R.Put(R.Slot(hc::Bold), hssh::Code);
        Counter++;
        return hssh::Code;
    }
    if (IsShWordChar(c) || (start && IsCommandWordChar(c))) {
        PutWord(start);
        return hssh::Code;
    }
    if (start && (c == '[' || c == ']' || c == '!')) {
        R.Put(R.Slot(hc::Bold), hssh::Code);
        Counter = 0;
        return hssh::Code;
    }
    int next = hssh::Code;
    int slot = hc::Normal;
    switch (c) {
    case '\'':
        next = hssh::SingleQuoted;
        slot = hc::String;
        break;
    case '"':
        next = hssh::DoubleQuoted;
        slot = hc::String;
        break;
    case '`':
        next = hssh::BackQuoted;
        slot = hc::Command;
        break;
    case '~': slot = hc::Variable; break;
    case '$': PutVariable(); return hssh::Code;
    case '#':
        next = hssh::Comment;
        slot = hc::Comment;
        break;
    default:
        if (R.At2('<', '<') && R.Has(4)) {
            PutHereDocOperator();
            return hssh::Code;
        }
        if (In(c, "=\\><!") || IsCommandEnd(c)) slot = hc::Control;
        break;
    }
    R.Put(R.Slot(slot), next);
    Counter = IsCommandEnd(c) ? 0 : Counter + 1;
    return next;
}

// A here-document line: the terminator ends it, every other line is its text.
int HereDocLine(HilitRun &r, const Terminator &end, int state) {
    int k = 0;
    if (end.Dash)
        while (k < r.Len && r.CharAt(k) == '\t')
            k++;
    bool ends = std::string_view(r.Text + k, std::size_t(r.Len - k)) == end.Word;
    const TAttr attr = r.Slot(ends ? hc::Control : hc::String);
    while (r.More())
        r.Put(attr, hssh::HereDoc);
    return ends ? hssh::Code : state;
}

} // namespace

int HighlightSh(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = State;
    if (state & hssh::HereDocLine) {
        const std::size_t index = state & ~hssh::HereDocLine;
        if (index >= 1 && index <= Terminators().size()) {
            State = static_cast<unsigned short>(HereDocLine(r, Terminators()[index - 1], state));
            EndCol = r.Col;
            return 0;
        }
        state = hssh::Code; // no terminator is known by that place
    }
    if (state < hssh::SingleQuoted || state > hssh::BackQuotedInDouble) state = hssh::Code;
    ShLine line(r);
    // A step reads up to three characters past its end: "<" takes the here-document operator only
    // with four characters left.
    unsigned ctx = line.Context();
    if (r.Resume(state, ctx, 3)) line.TakeUp(ctx);
    while (r.Step(state, [&] { return line.Context(); })) {
        const unsigned char c = r.Ch();
        if (c == '\t') {
            r.Put(r.Slot(StateSlot(state)), state);
            continue;
        }
        switch (state) {
        case hssh::SingleQuoted: state = r.PutQuoted('\'', r.Slot(hc::String), state, hssh::Code); break;
        case hssh::DoubleQuoted:
            if (c == '`') {
                r.Put(r.Slot(hc::Command), hssh::BackQuotedInDouble);
                state = hssh::BackQuotedInDouble;
            } else {
                state = r.PutQuoted('"', r.Slot(hc::String), state, hssh::Code);
            }
            break;
        case hssh::BackQuoted: state = r.PutQuoted('`', r.Slot(hc::Command), state, hssh::Code); break;
        case hssh::BackQuotedInDouble:
            state = r.PutQuoted('`', r.Slot(hc::Command), state, hssh::DoubleQuoted);
            break;
        case hssh::Comment: r.Put(r.Slot(hc::Comment), state); break;
        default: state = line.CodeStep(); break;
        }
    }
    if (state == hssh::Comment) state = hssh::Code;
    if (int here = line.HereDocState(); here != -1) state = here;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
