// The highlight catch-up: stored line-end states brought up to date after edits, and the state map
// of one line.
#include <functional>

#include "buffer_fixture.h"
#include "editor/e_cell.h"
#include "view_fixture.h"

namespace {

// A highlighter with a state that lasts across lines: a double quote toggles between 0 and 1, a
// ";" ends a quote. Characters in state 1 draw in 0x0A.
int QuoteHighlighter(EBuffer *, int, TCell *out, int pos, int width, ETextLine *line, unsigned short &state,
                     unsigned char *map, int &endCol) {
    // Walks every character whatever pos and width are, so the end state depends on the whole
    // line; map gets the state after each character, e.g. "a\"b;c" gives 0,1,1,0,0.
    for (int i = 0; i < line->Count; i++) {
        char c = line->Chars[i];
        if (c == '"') state ^= 1;
        if (c == ';') state = 0;
        if (map) map[i] = static_cast<unsigned char>(state);
        // Only characters in [pos, pos+width) reach out, so pos 0 and width 8 fill out[0..7] from
        // characters 0 to 7.
        if (out && i - pos >= 0 && i - pos < width)
            out[i - pos] = TCell{char32_t(c), TAttr(state ? 0x0A : 0x0E)};
    }
    // The end column is the character count, with no tab expansion.
    endCol = line->Count;
    return 0;
}

class CatchUpTest : public BufferTest {
  protected:
    // Turns on both settings: Highlighting makes QuoteHighlighter draw, and CarryHighlightState
    // lets a line start in the state the line above ended in.
    EBuffer &MakeQuoted(std::vector<std::string> lines) {
        Make(lines);
        B->Highlighter = QuoteHighlighter;
        B->Settings.Num[bf::Highlighting] = 1;
        B->Settings.Num[bf::CarryHighlightState] = 1;
        return *B;
    }
    // The end states cached on the lines, i.e. what the catch-up left behind.
    std::vector<int> Stored() const {
        std::vector<int> s;
        for (int r = 0; r < B->RCount; r++)
            s.push_back(B->RealLine(r)->EndState);
        return s;
    }
    // Every line's end state worked out from the top.
    std::vector<int> Fresh() const {
        std::vector<int> s;
        unsigned short state = 0;
        for (int r = 0; r < B->RCount; r++) {
            int end = 0;
            // state is passed by reference, so it flows from each line into the next; null out and
            // map only compute states.
            QuoteHighlighter(B.get(), r, nullptr, 0, 0, B->RealLine(r), state, nullptr, end);
            s.push_back(state);
        }
        return s;
    }
};

std::vector<std::string> Plain(int n) {
    return std::vector<std::string>(std::size_t(n), "x");
}

TEST_F(CatchUpTest, EditsLeaveNoStaleStateBehind) {
    struct Case {
        const char *Name;
        std::vector<std::string> Lines;
        std::function<void(EBuffer &)> Steps;
    };
    // Twenty "x" rows with a lone quote on each given row, so the rows between two quotes are in
    // state 1.
    auto withQuotes = [](std::vector<int> rows) {
        std::vector<std::string> lines = Plain(20);
        for (int r : rows)
            lines[std::size_t(r)] = "\"";
        return lines;
    };
    const Case cases[] = {
        {"two rows edited, the first keeping its state", Plain(20),
         [](EBuffer &b) {
             // A full catch-up first, so the edits that follow leave stale stored states behind
             // them.
             b.CatchUpHilit(b.RCount);
             b.InsertChars(2, 0, 1, "y");
             b.InsertChars(10, 0, 1, "\"");
             b.CatchUpHilit(3);
         }},
        {"the same rows edited the other way round", Plain(20),
         [](EBuffer &b) {
             b.CatchUpHilit(b.RCount);
             b.InsertChars(10, 0, 1, "\"");
             b.InsertChars(2, 0, 1, "y");
             b.CatchUpHilit(3);
         }},
        {"a line deleted above rows never computed", withQuotes({0, 5, 10}),
         [](EBuffer &b) {
             b.CatchUpHilit(10);
             b.DeleteLine(3, 1);
             b.CatchUpHilit(4);
         }},
        // The new line's stored state is not the one the line after it was computed from.
        {"a line inserted inside a quote", withQuotes({0}),
         [](EBuffer &b) {
             b.CatchUpHilit(b.RCount);
             b.InsertLine(2, 0, 1);
             b.InsertChars(2, 0, 1, ";");
             b.CatchUpHilit(3);
         }},
        {"a line inserted and another deleted", withQuotes({0}),
         [](EBuffer &b) {
             b.CatchUpHilit(b.RCount);
             b.InsertLine(2, 0, 1);
             b.InsertChars(2, 0, 1, ";");
             b.DeleteLine(15, 1);
             b.CatchUpHilit(3);
         }},
        {"a row drawn with a state the catch-up has not reached", Plain(20),
         [](EBuffer &b) {
             b.CatchUpHilit(b.RCount);
             b.InsertChars(15, 0, 1, "\"");
             TCell cells[8];
             int changed = 0;
             b.DrawRow(cells, 15, 0, 8, &changed);
             // Row 16's text is unchanged, yet it reports a change: the quote above now starts it
             // in state 1.
             EXPECT_EQ(changed, 1);
             b.DrawRow(cells, 16, 0, 8, &changed);
             EXPECT_EQ(changed, 1);
         }},
    };
    // Each case starts from a fresh buffer and ends with a full catch-up, after which every stored
    // state must equal a run from the top.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MakeQuoted(c.Lines);
        c.Steps(*B);
        B->CatchUpHilit(B->RCount);
        EXPECT_EQ(Stored(), Fresh());
    }
}

TEST_F(CatchUpTest, AnOpenerRedrawsTheRowsUpToTheFirstUnchangedOne) {
    std::vector<std::string> lines = Plain(20);
    lines[13] = ";";
    MakeQuoted(lines);
    B->CatchUpHilit(B->RCount);
    // Cleared so that only the range marked by this edit shows.
    B->RedrawFirst = B->RedrawLast = -1, B->RedrawToEnd = 0;
    ASSERT_EQ(B->InsertChars(10, 0, 1, "\""), 1);
    B->CatchUpHilit(11);
    // The quote at row 10 puts rows 10 to 12 in state 1; row 13's ";" brings it back to 0, so its
    // end state is unchanged and the redraw stops there.
    EXPECT_EQ(B->RedrawFirst, 10);
    EXPECT_EQ(B->RedrawLast, 13);
    EXPECT_EQ(B->RedrawToEnd, 0);
    // The states below the unchanged row were still good: the catch-up is done with them.
    EXPECT_EQ(B->StartHilit, B->RCount);
    EXPECT_EQ(Stored(), Fresh());
}

TEST_F(CatchUpTest, WithoutCarryingStatesOnlyDrawnRowsUpdateTheirOwn) {
    MakeQuoted({"\"", "x", "x"});
    B->Settings.Num[bf::CarryHighlightState] = 0;
    B->CatchUpHilit(B->RCount);
    // With carrying off, the catch-up leaves the quote row at 0; only drawing row 0 stores its end
    // state 1.
    EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 0}));
    TCell cells[4];
    int changed = 0;
    B->DrawRow(cells, 0, 0, 4, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Stored(), (std::vector<int>{1, 0, 0}));
    // Highlighting off draws with the plain highlighter, whose state is always 0.
    B->Settings.Num[bf::Highlighting] = 0;
    B->DrawRow(cells, 0, 0, 4, &changed);
    EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 0}));
}

TEST_F(CatchUpTest, LineColorsGiveTheStateOfEveryCharacter) {
    MakeQuoted({"a\"b;c", "", "d"});
    std::unique_ptr<char[]> map;
    int len = 0;
    ASSERT_EQ(B->LineColors(0, &len, map), 1);
    ASSERT_EQ(len, 5);
    // One state per character, taken after that character is read.
    EXPECT_EQ(std::string(map.get(), 5), std::string("\0\1\1\0\0", 5));
    // Appending a quote to "a\"b;c" ends row 0 in state 1.
    ASSERT_EQ(B->InsertChars(0, 5, 1, "\""), 1);
    ASSERT_EQ(B->LineColors(1, &len, map), 1);
    ASSERT_EQ(len, 1);
    EXPECT_EQ(map[0], 1); // an empty line gives the state it starts with
}

class CascadeTest : public BufferViewTest {
  protected:
    CascadeTest() : BufferViewTest(20, 21) {}
};

TEST_F(CascadeTest, AnOpenerTypedOnScreenRedrawsDownToTheFirstUnchangedRow) {
    std::vector<std::string> lines = Plain(30);
    lines[13] = ";";
    Show(lines);
    B->Highlighter = QuoteHighlighter;
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->CatchUpHilit(B->RCount);
    Draw();
    // Cells that only a redraw of their row overwrites.
    const TCell mark{U'#', 0x4F};
    for (int y = 9; y <= 16; y++)
        Panes[0]->WriteBox(19, y, 1, 1, &mark);
    ASSERT_EQ(B->InsertChars(10, 0, 1, "\""), 1);
    ASSERT_EQ(B->MoveTo(1, 10, 0), 1);
    Draw();
    std::string redrawn;
    for (int y = 9; y <= 16; y++)
        redrawn += headless::Cell(19, y) == mark ? '.' : 'R';
    // Rows 10 to 13 are redrawn: the edited row, the two now inside the quote, and row 13, whose
    // start state changed although its end state did not.
    EXPECT_EQ(redrawn, ".RRRR...");
    // Row 11's "x" now draws in 0x0A; row 13's ";" resets the state before it is drawn, so it
    // stays 0x0E.
    EXPECT_EQ(headless::AttrRuns(11), "0A*1 07*19");
    EXPECT_EQ(headless::AttrRuns(13), "0E*1 07*19");
}

} // namespace
