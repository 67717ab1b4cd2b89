// Every highlighter over random bytes, from random states, in random windows, and over very long
// lines: nothing is read or written outside the line, the row or the state map (the fixture's
// guards, and the sanitizers in their build), the end column is the line's width, and the time
// grows with the line.
#include <random>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "highlight/c_hilit.h"
#include "hilit_fixture.h"

namespace {

// Bytes that open, close or escape something in one of the highlighters, drawn half of the time.
constexpr char kSpecial[] = "<>&;'\"`$@%*\\/#{}[]()=-+_.:|!~ \t\b\x01qmsytrEOFcut=head__END__";

class FuzzHilitTest : public HilitTest {
  public:
    FuzzHilitTest() {
        AddKeywords({"if", "then", "print", "a", "p", "section", "q", "s"});
        B->AddHilitWord("EOF");
        // SIMPLE gets a machine with a comment state that refers to a state that does not exist.
        HStateMachine &m = Machine();
        m.AddState(HState());
        HTrans t;
        t.match = "/*";
        t.matchLen = 2;
        t.nextState = 1;
        t.color = 3;
        m.AddTrans(t);
        HState comment;
        comment.color = 3;
        m.AddState(comment);
        t.match = "*/";
        t.nextState = 7;
        m.AddTrans(t);
    }
};

TEST_F(FuzzHilitTest, RandomBytesFromRandomStates) {
    std::mt19937 rng(20240917);
    auto pick = [&](unsigned n) { return unsigned(rng() % n); };
    for (const HilitEntry &h : HilitTable) {
        unsigned short state = 0;
        for (int round = 0; round < 1000; round++) {
            std::string line(pick(90), '\0');
            for (char &c : line)
                c = pick(2) ? kSpecial[pick(sizeof kSpecial - 1)] : char(pick(256));
            // Mostly the state the line above left, else any 16 bits at all.
            int start = pick(4) ? state : int(pick(0x10000));
            if ((start & 0xFF) == 0xEE) start ^= 1; // the fixture's mark for an unset map byte
            int pos = pick(3) ? 0 : int(pick(40)) - 10;
            int width = pick(3) ? kRowWidth : int(pick(30));
            HilitResult r = Run(h.Proc, line, start, pos, width);
            if (h.Id != 15) { // overstrike hides columns
                ETextLine l(int(line.size()), line.data());
                ASSERT_EQ(r.EndCol, B->ScreenColumn(&l, l.Count)) << h.Name << " from state " << start;
            }
            ASSERT_EQ(r.Map.find('.'), std::string::npos) << h.Name << ": a character without a state";
            state = static_cast<unsigned short>(r.EndState);
        }
    }
}

TEST_F(FuzzHilitTest, LongLinesTakeLinearTime) {
    const char *patterns[] = {"${", "q(", "<<A ", "\\", "$#", "<!--", "s{", "a\b", "\t", "x "};
    constexpr int kLength = 1 << 14;
    std::vector<unsigned char> map(kLength);
    std::vector<TCell> cells(50);
    for (const HilitEntry &h : HilitTable) {
        for (const char *p : patterns) {
            std::string text;
            while (text.size() < std::size_t(kLength))
                text += p;
            text.resize(kLength);
            ETextLine line(kLength, text.data());
            const CpuStopwatch begin;
            for (unsigned short start : {0, 44}) {
                int endCol = 0;
                h.Proc(B.get(), 0, cells.data(), kLength - 100, int(cells.size()), &line, start, map.data(),
                       endCol);
            }
            double seconds = begin.Seconds();
            EXPECT_LT(seconds, 0.5) << h.Name << " over \"" << p << "\" repeated";
        }
    }
}

} // namespace
