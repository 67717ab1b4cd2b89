// The configured state machine: every match flag, every state option, and the cycles that must be
// cut.
#include <cstring>
#include <string>
#include <vector>

#include "highlight/h_machine.h"
#include "highlight/h_simple.h"
#include "hilit_fixture.h"

namespace {

// A state drawn in colour slot color; transitions added after it belong to it, so states are
// numbered in the order they are added.
HState State(int color) {
    HState s;
    s.InitState();
    s.color = color;
    return s;
}

// A transition on the literal text; an empty text gives matchLen 0, which the tests below use for
// transitions taken at the end of the line.
HTrans Lit(const char *text, int next, int color, int flags = 0) {
    HTrans t;
    t.InitTrans();
    t.match = text;
    t.matchLen = int(std::strlen(text));
    t.matchFlags = flags;
    t.nextState = next;
    t.color = color;
    return t;
}

// One character in (or, with notIn, outside) a set written as "a-z0-9".
HTrans Set(const char *chars, int next, int color, int flags = 0, bool notIn = false) {
    // It starts as an empty literal, then matchLen is set to 1 because a set transition tests a
    // single character.
    HTrans t = Lit("", next, color, flags | (notIn ? hmf::NotInSet : hmf::InSet));
    SetCharSet(t.matchSet, chars);
    t.matchLen = 1;
    return t;
}

ECharSet Chars(const char *chars) {
    ECharSet set;
    SetCharSet(set, chars);
    return set;
}

// Add forwards to the machine that Machine() creates on first use, so after Colorize.hm.reset()
// the next Add starts a fresh machine.
class SimpleTest : public HilitTest {
  public:
    void Add(const HState &s) { Machine().AddState(s); }
    void Add(const HTrans &t) { Machine().AddTrans(t); }
    HilitResult R(const char *line, int state = 0) { return Run(HighlightSimple, line, state); }
};

// The comment machine of a two-state colorizer: the next line starts in the comment colour.
TEST_F(SimpleTest, CommentAcrossLines) {
    Add(State(0));
    Add(Lit("/*", 1, 3));
    Add(State(3));
    Add(Lit("*/", 0, 3));
    std::vector<HilitResult> r = RunLines(HighlightSimple, {"a /* b", "c */ d"});
    EXPECT_EQ(r[0].Slots, "003333") << r[0];
    EXPECT_EQ(r[0].EndState, 1);
    EXPECT_EQ(r[1].Slots, "333300") << r[1];
    EXPECT_EQ(r[1].EndState, 0);
}

TEST_F(SimpleTest, RecordNewPutsTheOpenerUnderTheNewState) {
    for (int flags : {0, int(hmf::RecordNew)}) {
        // The machine keeps what earlier passes added, so each pass drops it and builds it again.
        Colorize.hm.reset();
        Add(State(0));
        Add(Lit("\"", 1, 2, flags));
        Add(State(2));
        Add(Lit("\"", 0, 2));
        HilitResult r = R("a\"b\"");
        EXPECT_EQ(r.Slots, "0222") << r;
        // With RecordNew the opening quote at index 1 is recorded under state 1, the state it
        // leads to, instead of state 0.
        EXPECT_EQ(r.Map, flags ? "0111" : "0011") << r;
    }
}

TEST_F(SimpleTest, NoConsumeSwitchesAndTestsTheCharacterAgain) {
    Add(State(0));
    // NoConsume leaves the digit unread: it is tested again in state 1 and drawn in that state's
    // slot 8, not the transition's slot 5. The non-digit "b" goes back to state 0 the same way.
    Add(Set("0-9", 1, 5, hmf::NoConsume));
    Add(State(8));
    Add(Set("0-9", 0, 5, hmf::NoConsume, true));
    HilitResult r = R("a12b");
    EXPECT_EQ(r.Slots, "0880") << r;
    EXPECT_EQ(r.Map, "0110") << r;
    EXPECT_EQ(r.EndState, 0);
}

TEST_F(SimpleTest, RescanOfAWordThatIsNoKeyword) {
    HState code = State(0);
    code.wordChars = Chars("a-z");
    AddKeyword(code.keywords, kKeywordAttr, "if");
    code.nextKwdNotMatchedState = 1;
    // A word of state 0 that is no keyword sends the scan back to its first character in state 1
    // instead of drawing it here.
    code.options = hso::RescanNotKeyword;
    Add(code);
    HState name = State(12);
    name.wordChars = Chars("a-z0-9");
    name.nextKwdNotMatchedState = 0;
    Add(name);
    // "foo1" is scanned again from its "f" in state 1, whose word takes the digit too.
    HilitResult r = R("if foo1");
    EXPECT_EQ(r.Slots, "KK0CCCC") << r;
    EXPECT_EQ(r.Map, "0001111") << r;
    EXPECT_EQ(r.EndState, 0);
}

TEST_F(SimpleTest, NoWordCharacterRestartsInAnotherState) {
    HState code = State(0);
    code.wordChars = Chars("a-z");
    // "+" cannot start a word, so it restarts in state 1, which has no word characters or
    // transitions; "+c" stays in slot 15 (F) and the line ends there.
    code.nextKwdNoCharState = 1;
    Add(code);
    Add(State(15));
    HilitResult r = R("ab+c");
    EXPECT_EQ(r.Slots, "00FF") << r;
    EXPECT_EQ(r.Map, "0011") << r;
    EXPECT_EQ(r.EndState, 1);
}

TEST_F(SimpleTest, KeywordLeadsToAStateAndOptionallyTakesItsColour) {
    for (int options : {0, int(hso::ColorOfNext)}) {
        Colorize.hm.reset();
        HState code = State(0);
        code.wordChars = Chars("a-z");
        AddKeyword(code.keywords, kKeywordAttr, "int");
        // Only with ColorOfNext is "int" drawn in the slot of the state it leads to and recorded
        // under it. Otherwise it keeps the keyword colour and state 0.
        code.nextKwdMatchedState = 1;
        code.options = options;
        Add(code);
        Add(State(4));
        Add(Lit(";", 0, 15));
        HilitResult r = R("int x;");
        EXPECT_EQ(r.Slots, options ? "44444F" : "KKK44F") << r;
        EXPECT_EQ(r.Map, options ? "111111" : "000111") << r;
        EXPECT_EQ(r.EndState, 0);
    }
}

// A highlighted word is a keyword too, so adding or removing one, or changing how it is compared,
// can change the state every later line starts in: what is drawn must follow.
TEST_F(SimpleTest, TheStatesFollowTheHighlightedWords) {
    HState code = State(0);
    code.wordChars = Chars("a-zA-Z");
    // The state has no keywords of its own, so only a highlighted word can send a line into state
    // 1 and carry it to the next line.
    code.nextKwdMatchedState = 1;
    Add(code);
    Add(State(4));
    B->Highlighter = HighlightSimple;
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::MatchCase] = 1;
    B->InsertChars(0, 0, 3, "Foo");
    B->InsertLine(1, 0, 0);
    B->InsertChars(1, 0, 3, "bar");
    // Every row is drawn into the same three cells, so they end up holding "bar". Its first cell
    // is slot 4 only when the first line ended in state 1.
    auto second = [&] {
        B->CatchUpHilit(B->RCount);
        TCell cells[3];
        int changed = 0;
        for (int r = 0; r < B->RCount; r++)
            B->DrawRow(cells, B->RealToVis(r), 0, 3, &changed);
        return cells[0].Attr == TAttr(kSlotBase + 4) ? "after the keyword" : "code";
    };
    EXPECT_STREQ(second(), "code");
    B->AddHilitWord("Foo");
    EXPECT_STREQ(second(), "after the keyword");
    // Each toggle flips the match-case setting, and "foo" matches "Foo" only while case is
    // ignored.
    B->ToggleMatchCase();
    B->RemoveHilitWord("Foo");
    B->AddHilitWord("foo");
    EXPECT_STREQ(second(), "after the keyword") << "ignoring case";
    B->ToggleMatchCase();
    EXPECT_STREQ(second(), "code") << "matching case";
    B->RemoveHilitWord("foo");
    EXPECT_STREQ(second(), "code");
}

TEST_F(SimpleTest, KeywordsOfTheStateAndOfTheColorizerWithLetterCase) {
    AddKeywords({"while"});
    for (int options : {0, int(hso::NoCase)}) {
        Colorize.hm.reset();
        HState code = State(0);
        code.wordChars = Chars("a-zA-Z");
        AddKeyword(code.keywords, kKeywordAttr, "If");
        code.options = options;
        Add(code);
        HilitResult r = R("IF If WHILE while");
        // NoCase on the state applies to the colorizer's keywords too: "WHILE" matches only with
        // it.
        EXPECT_EQ(r.Slots, options ? "KK0KK0KKKKK0KKKKK" : "000KK0000000KKKKK") << r;
    }
}

TEST_F(SimpleTest, PlainNextSkipsTheTransitionsOfOneCharacter) {
    for (int flags : {0, int(hmf::PlainNext)}) {
        Colorize.hm.reset();
        Add(State(0));
        Add(Lit("\"", 1, 2));
        Add(State(2));
        Add(Lit("\\", 1, 2, flags));
        Add(Lit("\"", 0, 2));
        // The characters are quote, a, backslash, quote, b, quote. Without PlainNext the second
        // quote ends the string, "b" is drawn in slot 0, and the last quote opens a string that
        // ends the line in state 1.
        HilitResult r = R("\"a\\\"b\"");
        EXPECT_EQ(r.Slots, flags ? "222222" : "222202") << r;
        EXPECT_EQ(r.EndState, flags ? 0 : 1);
    }
}

TEST_F(SimpleTest, LineStartLineEndAndEndOfLineTransitions) {
    Add(State(0));
    Add(Lit("#", 2, 4, hmf::LineStart));
    Add(Lit("\\", 1, 4, hmf::LineEnd));
    Add(State(0));
    Add(State(4));
    // State 2, entered by "#" at the first column, has only an empty literal. That literal is
    // taken at the line end and leads to state 3.
    Add(Lit("", 3, 0));
    Add(State(0));
    struct Case {
        const char *Line;
        const char *Slots;
        int End;
    } cases[] = {
        {"#x", "44", 3},    // the end-of-line transition of state 2
        {"a#x", "000", 0},  // "#" only at the first character
        {"ab\\", "004", 1}, // "\" only when it ends the line
        {"a\\b", "000", 0},
    };
    for (const Case &c : cases) {
        HilitResult r = R(c.Line);
        EXPECT_EQ(r.Slots, c.Slots) << c.Line << ": " << r;
        EXPECT_EQ(r.EndState, c.End) << c.Line << ": " << r;
    }
}

TEST_F(SimpleTest, StopAtEndSkipsTheEndOfLineTransition) {
    for (int flags : {0, int(hmf::StopAtEnd)}) {
        Colorize.hm.reset();
        Add(State(0));
        // StopAtEnd keeps state 1's end-of-line transition from running when "x" is the last
        // character. After "xa" that transition runs either way.
        Add(Lit("x", 1, 4, flags));
        Add(State(0));
        Add(Lit("", 0, 0));
        EXPECT_EQ(R("ax").EndState, flags ? 1 : 0);
        EXPECT_EQ(R("xa").EndState, 0);
    }
}

TEST_F(SimpleTest, LiteralIgnoringLetterCase) {
    for (int flags : {0, int(hmf::NoCase)}) {
        Colorize.hm.reset();
        Add(State(0));
        Add(Lit("rem", 1, 3, flags));
        Add(State(3));
        HilitResult r = R("REM x");
        EXPECT_EQ(r.Slots, flags ? "33333" : "00000") << r;
        EXPECT_EQ(r.EndState, flags ? 1 : 0);
    }
}

TEST_F(SimpleTest, EmptyLineTakesTheFirstZeroLengthTransitionEvenAtLineStart) {
    Add(State(0));
    // On an empty line the end is also the first column, so the LineStart transition, listed
    // first, is taken. After "a" only the other one applies.
    Add(Lit("", 1, 0, hmf::LineStart));
    Add(Lit("", 2, 0));
    Add(State(0));
    Add(State(0));
    EXPECT_EQ(R("").EndState, 1);
    EXPECT_EQ(R("a").EndState, 2);
}

TEST_F(SimpleTest, OutOfRangeStatesAndSlots) {
    Add(State(99));
    // Slot 99, slot -4, next state 99 and start state 7 are all out of range. The test expects
    // slot 0 in every column and an end in state 0.
    Add(Lit("x", 99, -4));
    Add(State(3));
    HilitResult r = R("axb", 7);
    EXPECT_EQ(r.Slots, "000") << r;
    EXPECT_EQ(r.EndState, 0);
}

TEST_F(SimpleTest, WithoutAMachineNothingIsDrawn) {
    for (bool empty : {false, true}) {
        // The first pass has no machine and the second an empty one. Either way no cell is
        // written, each character is recorded under start state 5, and the tab still moves "c" to
        // column 8, giving end column 9.
        if (empty) Machine();
        HilitResult r = R("ab\tc", 5);
        EXPECT_EQ(r.Slots, ".........") << r;
        EXPECT_EQ(r.Map, "5555") << r;
        EXPECT_EQ(r.EndState, 5);
        EXPECT_EQ(r.EndCol, 9);
    }
}

// Machines that would go round for ever at one character: each character is drawn plainly instead.
TEST_F(SimpleTest, CyclesThatConsumeNothingAreCut) {
    struct Case {
        const char *Name;
        void (*Build)(SimpleTest &);
        int End;
    } cases[] = {
        {"switching without consuming",
         [](SimpleTest &t) {
             // Each state switches to the other on a letter without consuming it, so a letter
             // would bounce between them.
             t.Add(State(0));
             t.Add(Set("a-z", 1, 5, hmf::NoConsume));
             t.Add(State(0));
             t.Add(Set("a-z", 0, 5, hmf::NoConsume));
         },
         0},
        {"zero-length literals, which act only at the line end",
         [](SimpleTest &t) {
             t.Add(State(0));
             t.Add(Lit("", 1, 3));
             t.Add(State(0));
             t.Add(Lit("", 0, 3));
         },
         1},
        {"restart without word characters",
         [](SimpleTest &t) {
             HState s = State(0);
             // Digits are the only word characters, so a letter restarts in this same state.
             s.wordChars = Chars("0-9");
             s.nextKwdNoCharState = 0;
             t.Add(s);
         },
         0},
        {"re-scan in the same state",
         [](SimpleTest &t) {
             HState s = State(0);
             s.wordChars = Chars("a-z");
             // Every word is a non-keyword and is scanned again in this same state.
             s.nextKwdNotMatchedState = 0;
             s.options = hso::RescanNotKeyword;
             t.Add(s);
         },
         0},
        {"a chain longer than the cut",
         [](SimpleTest &t) {
             for (int i = 0; i < 2000; i++) {
                 t.Add(State(0));
                 // The last state leads back to state 0, closing one cycle of 2000 non-consuming
                 // switches.
                 t.Add(Set("a-z", (i + 1) % 2000, 5, hmf::NoConsume));
             }
         },
         -1},
    };
    for (const Case &c : cases) {
        Colorize.hm.reset();
        c.Build(*this);
        HilitResult r = R("abc");
        EXPECT_EQ(r.Slots, "000") << c.Name << ": " << r;
        // A negative End leaves the end state unchecked.
        if (c.End >= 0) {
            EXPECT_EQ(r.EndState, c.End) << c.Name;
        }
        // A long line must not cost more than a few passes per character.
        std::string word(100000, 'x');
        r = R(word.c_str());
        EXPECT_EQ(r.EndCol, 100000) << c.Name;
    }
}

} // namespace
