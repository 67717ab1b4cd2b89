// Bracket matching: nesting, pairs across lines, and brackets in strings and comments, which only
// pair with brackets in the same highlight state.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buffer_fixture.h"
#include "cursor_view.h"
#include "highlight/h_c.h"
#include "view_fixture.h"
#include "views/o_buffer.h"

namespace {

// Buffers highlighted as C unless asked otherwise.
class Brackets : public CursorViewTest {
  protected:
    // Highlighting is switched on in every case. When c is false the buffer keeps the highlighter
    // it was made with, so the highlighter is the only difference.
    EBuffer &Make(std::string_view text, bool c = true) {
        EBuffer &b = CursorViewTest::Make(text);
        if (c) b.Highlighter = HighlightC;
        b.Settings.Num[bf::Highlighting] = 1;
        return b;
    }
};

TEST_F(Brackets, MatchBracketGoesToThePartner) {
    // Each text marks the cursor with "|". A "(" in a string finds its ")" in another string, and
    // a bracket in a comment finds none. Without C highlighting, the quoted ")" is the partner. A
    // cursor that is not on a bracket, or sits past the end of the line, finds nothing.
    struct Case {
        const char *Text;
        const char *Want; // empty: no partner, the cursor stays
        bool C = true;
    } cases[] = {
        {"f|(a, \")\", b)", "f(a, \")\", b|)"},
        {"f(a, \")\", b|)", "f|(a, \")\", b)"},
        {"|[[a][b]]", "[[a][b]|]"},
        {"[[a|][b]]", "[|[a][b]]"},
        {"a|<b<c>>", "a<b<c>|>"},
        {"if (a) |{\n  x[1] = (2);\n  {}\n}", "if (a) {\n  x[1] = (2);\n  {}\n|}"},
        {"if (a) {\n  x[1] = (2);\n  {}\n|}", "if (a) |{\n  x[1] = (2);\n  {}\n}"},
        {"/* ( */ |(x)", "/* ( */ (x|)"},
        {"\"|(\" x \")\"", "\"(\" x \"|)\""},
        {"/* |( */ (x)", ""},
        {"f|(a, \")\", b)", "f(a, \"|)\", b)", false}, // without highlighting the quotes do not count
        {"|x()", ""},
        {"()~|", ""},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make(c.Text, c.C);
        // An empty Want means no partner: MatchBracket returns 0 and the cursor stays put, so the
        // expected view is the input text.
        std::string want = *c.Want ? c.Want : c.Text;
        EXPECT_EQ(b.MatchBracket(), *c.Want ? 1 : 0) << c.Text;
        EXPECT_EQ(ShowWithCursor(b), want) << c.Text;
    }
}

TEST_F(Brackets, AMissingPartnerIsCountedOnlyWhenAsked) {
    // In "((x)" the first "(" is left open, one missing; in "(((" all three are.
    EBuffer &b = Make("|((x)");
    EXPECT_EQ(b.MatchBracket(), 0);
    EXPECT_EQ(Message(), "No match (1 missing).");
    Make("x|)\n)");
    EXPECT_EQ(B->MatchBracket(), 0);
    EXPECT_EQ(Message(), "No match (1 missing).");
    Make("|(((");
    EXPECT_EQ(B->MatchBracket(), 0);
    EXPECT_EQ(Message(), "No match (3 missing).");
    Make("|x");
    EXPECT_EQ(B->MatchBracket(), 0);
    EXPECT_EQ(Message(), "") << "not on a bracket: no message";
    // Called directly with 0 as its last argument, FindMatchingBracket fails without setting a
    // message.
    Make("|((x)");
    EPos pos = B->Cursor;
    EXPECT_EQ(B->FindMatchingBracket(&pos, 0, B->RCount, 0), 0);
    EXPECT_EQ(Message(), "");
}

TEST_F(Brackets, HilitMarksThePartnerInsideTheViewOnly) {
    // Row 0 holds "{", then thirty rows of "  x;", then "}" at row 31, "(" at row 32 and ")" at
    // row 33.
    std::string text = "|{\n";
    for (int i = 0; i < 30; i++)
        text += "  x;\n";
    text += "}\n(\n)";
    EBuffer &b = Make(text);
    EXPECT_EQ(b.HilitMatchBracket(), 0) << "the partner is below the rows shown";
    EXPECT_EQ(b.FoundRow, -1);
    // Forty rows reach row 31: the partner is found at (31, 0), one column wide and one character
    // long.
    Port->Rows = 40;
    ASSERT_EQ(b.HilitMatchBracket(), 1);
    EXPECT_EQ((EPos{b.FoundRow, b.FoundCol}), (EPos{31, 0}));
    EXPECT_EQ(b.FoundWidth, 1);
    EXPECT_EQ(b.FoundLength, 1);
    EXPECT_EQ(b.Cursor, (EPos{0, 0})) << "the cursor stays";

    // The cursor sits on ")" at row 33. With TopRow 32 its "(" is in view; with TopRow 33 it lies
    // above the view.
    b.Cursor = EPos{33, 0};
    Port->TopRow = 32;
    Port->Rows = 5;
    ASSERT_EQ(b.HilitMatchBracket(), 1);
    EXPECT_EQ((EPos{b.FoundRow, b.FoundCol}), (EPos{32, 0}));
    Port->TopRow = 33;
    EXPECT_EQ(b.HilitMatchBracket(), 0) << "the opening bracket is above the view";
}

} // namespace

namespace {

class BracketDrawing : public BufferViewTest {};

TEST_F(BracketDrawing, TheViewUpdateMarksThePartnerWhenAsked) {
    for (int show : {0, 1}) {
        // The loop ends only if deleting the head frame moves frames on. With panes and views
        // cleared as well, Show builds a fresh screen on each pass.
        while (frames)
            delete frames;
        Panes.clear();
        Views.clear();
        EBuffer &b = Show({"f(a) (b)", "x"});
        b.Settings.Num[bf::ShowMatchingBracket] = show;
        // Cursor on the "(" of "(a)", whose partner is at column 3; column 7 holds the ")" of
        // "(b)", which must not get the found background.
        b.Cursor = EPos{0, 1};
        Draw();
        if (!show) {
            EXPECT_EQ(b.FoundRow, -1);
            continue;
        }
        EXPECT_EQ((EPos{b.FoundRow, b.FoundCol}), (EPos{0, 3}));
        // The found colours' background, over the text's own foreground.
        const TAttr found = ColorOf(UiColor::PlainFound) & 0xF0;
        EXPECT_EQ(headless::Attrs(0)[3] & 0xF0, found);
        EXPECT_NE(headless::Attrs(0)[7] & 0xF0, found);
    }
}

} // namespace
