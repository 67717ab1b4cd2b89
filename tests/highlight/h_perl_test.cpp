// Perl: terms and operators, quote-like constructs with their delimiters, POD, __END__ and
// here-documents.
#include <string>
#include <vector>

#include "highlight/h_perl.h"
#include "hilit_fixture.h"

namespace {

// Registers print, my, split and if as keywords; other bare words such as foo in the cases below
// come out as functions (C), not keywords (K).
class PerlHilitTest : public HilitTest {
  public:
    PerlHilitTest() { AddKeywords({"print", "my", "split", "if"}); }
};

using namespace hsperl;

// The end state a line gets when it stops on a term. After a term a "%" is an operator, so "$x %
// 2" marks it F; at the start of a statement "%h" is a variable (LL).
constexpr int AfterTerm = AfterWord | kTermBit;

// Slot letters: 0 normal, 2 string, 3 comment, 5 expression, 8 number, C function, F punctuation,
// L variable (21), Q quote delimiter (26), R expression delimiter (27), K keyword.
TEST_F(PerlHilitTest, Code) {
    // Each row gives the line, its start state, one slot letter per character and the expected end
    // state. The last two rows start from 0x7F and Keyword, which are no code states, and "x"
    // still draws as normal and ends AfterWord.
    ExpectCases(*this, HighlightPerl,
                {
                    {"my $x = $y / 2;", 0, "KK0LL0F0LL0F08F", AfterWord},
                    {"$x % 2", 0, "LL0F08", AfterTerm},
                    {"%h = (s => 1);", 0, "LL0F0F00FF08FF", AfterWord},
                    {"$h{s}", 0, "LLF0F", AfterWord},
                    {"&foo(1) && &$bar", 0, "CCCCF8F0FF0CCCCC", AfterTerm},
                    {"print \"a\\\"b\" . 'c';", 0, "KKKKK02222220F0222F", AfterWord},
                    {"-e $f", 0, "FF0LL", AfterTerm},
                    {"$x--", 0, "LLFF", AfterTerm},
                    {"0x1F_0 + 1e5", 0, "8888880F0888", AfterTerm},
                    {"$$ + $#a + $\"", 0, "LL0F0LLL0F0LL", AfterTerm},
                    {"$$ref", 0, "LLLLL", AfterTerm},
                    {"foo (1)", 0, "CCC0F8F", AfterTerm},
                    {"# c", 0, "333", AfterWord},
                    {"$x # c", 0, "LL0333", AfterTerm},
                    {"@{$r}", 0, "LFLLF", AfterWord},
                    {"x", 0x7F, "0", AfterWord},
                    {"x", Keyword, "0", AfterWord},
                });
}

TEST_F(PerlHilitTest, QuoteLikeAndExpressions) {
    // The depth sits from bit 10 up, as DeepNestingStaysInItsBits reads it with state >> 10; bits
    // 8 and 9 are 0 here for "(", while the "{" states in StatesCarryAcrossLines set bit 8.
    const int qBracket = QuoteBracket | (1 << 2) << 8; // "(" at depth 1
    // A quote left open at the end of a line ends in a state that the next row is started from, as
    // with "qw(" and "b c)", and the same holds for the open double quote.
    ExpectCases(*this, HighlightPerl,
                {
                    {"split /,/, $s;", 0, "KKKKK0R5RF0LLF", AfterWord},
                    {"/a\\/b/i", 0, "R5555RF", AfterTerm},
                    {"$a =~ s/x\\/y/z/g;", 0, "LL0FF0RR5555R5RFF", AfterWord},
                    {"s{a}{b}x;", 0, "RR5RR5RFF", AfterWord},
                    {"tr/a-z/A-Z/", 0, "RRR555R555R", AfterTerm},
                    {"m <a<b>>", 0, "R5R5555R", AfterTerm},
                    {"q(a (b) c) x", 0, "FQ2222222Q00", AfterWord},
                    {"qw /a b/", 0, "FFFQ222Q", AfterTerm},
                    {"q x", 0, "FF0", AfterWord},
                    {"my @a = qw(", 0, "KK0LL0F0FFQ", qBracket},
                    {"b c)", qBracket, "222Q", AfterTerm},
                    {"\"open", 0, "22222", DoubleQuoted | '"' << 8},
                    {"x\" z", DoubleQuoted | '"' << 8, "2200", AfterWord},
                    // A bracket state whose depth was lost still closes.
                    {"a)", QuoteBracket, "2Q", AfterTerm},
                });
}

// Each case runs its lines in order, each starting from the end state of the line above. With two
// pending here-documents the high byte counts those still queued behind the current one: 1 through
// "body", 0 from "EOT" to "more", and "X" returns to code. After __END__ even "=cut" stays End,
// and a comment keeps AfterTerm so the next line's "/" is division.
TEST_F(PerlHilitTest, StatesCarryAcrossLines) {
    // Lines, Slots and Ends run in parallel, one entry per line.
    const struct {
        std::vector<std::string> Lines;
        std::vector<std::string> Slots;
        std::vector<int> Ends;
    } cases[] = {
        {{"print <<EOT . <<\"X\";", "body", "EOT", "more", "X", "print 1;"},
         {"KKKKK0FF0000F0FF222F", "2222", "FFF", "2222", "F", "KKKKK08F"},
         {HereDoc | 1 << 8, HereDoc | 1 << 8, HereDoc, HereDoc, AfterWord, AfterWord}},
        {{"=head1 NAME", "text", "=cut", "print 1;"},
         {"33333333333", "3333", "3333", "KKKKK08F"},
         {Pod, Pod, AfterWord, AfterWord}},
        {{"__END__", "print 1;", "=cut"}, {"3333333", "33333333", "3333"}, {End, End, End}},
        // After a term a line starting "=head" is code.
        {{"$x", "=head"}, {"LL", "F0000"}, {AfterTerm, AfterWord}},
        {{"s{a", "}", "{b", "}g;"},
         {"RR5", "R", "R5", "RFF"},
         {SubstBracket | (1 | 1 << 2) << 8, MatchWait, RegexpBracket | (1 | 1 << 2) << 8, AfterWord}},
        {{"s/a", "/b", "/"}, {"RR5", "R5", "R"}, {Subst | '/' << 8, Regexp | '/' << 8, AfterTerm}},
        {{"$x = $y # c", "/ 2"}, {"LL0F0LL0333", "F08"}, {AfterTerm, AfterTerm}},
    };
    for (const auto &c : cases) {
        std::vector<HilitResult> r = RunLines(HighlightPerl, c.Lines);
        for (std::size_t i = 0; i < c.Lines.size(); i++) {
            EXPECT_EQ(r[i].Slots, c.Slots[i]) << "line " << i << " \"" << c.Lines[i] << "\": " << r[i];
            EXPECT_EQ(r[i].EndState, c.Ends[i]) << "line " << i << " \"" << c.Lines[i] << "\": " << r[i];
        }
    }
}

TEST_F(PerlHilitTest, DeepNestingStaysInItsBits) {
    // This opens 101 brackets: the one after q and 100 more.
    std::string open = "q(" + std::string(100, '(');
    int state = Run(HighlightPerl, open, 0).EndState;
    EXPECT_EQ(state & 0x7F, QuoteBracket);
    // The depth field stops at 63 however many brackets were opened.
    EXPECT_EQ(state >> 10, 63) << "the depth is held at its largest";
    // Since the depth was capped, 63 closers end the quote, not 101; 62 leave it open.
    EXPECT_EQ(Run(HighlightPerl, std::string(62, ')'), state).EndState & 0x7F, QuoteBracket);
    EXPECT_EQ(Run(HighlightPerl, std::string(63, ')'), state).EndState, AfterTerm);
    // More here-documents on one line than the high byte counts.
    std::string many;
    for (int i = 0; i < 300; i++)
        many += "<<A ";
    // Each "<<A" queues a here-document; the pending count stops at 255, the largest the high byte
    // holds.
    EXPECT_EQ(Run(HighlightPerl, many, 0).EndState, HereDoc | 255 << 8);
}

} // namespace
