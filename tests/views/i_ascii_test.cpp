// The character table through the headless front end: the strip it draws and where its caret
// stands after the keys, the code it gives back, its memory between runs, and the ASCIITable
// command that inserts the character picked.

#include "config/c_commands.h"
#include "editor/e_cell.h"
#include "views/i_ascii.h"
#include "views/prompt_fixture.h"

namespace {

class ASCIITableTest : public PromptTest {
  protected:
    void SetUp() override {
        Show("/tmp/ascii.txt", {"xy"}, 0, 1);
        ASCIIPos = ASCIILPos = 0;
    }
    void TearDown() override { ASCIIPos = ASCIILPos = 0; }

    // The first code the strip shows, read off the status row; -1 when the row is no strip.
    static int FirstCodeShown() {
        for (int code = 0; code < 256; code++) {
            bool all = true;
            for (int x = 0; x < headless::Width() && all; x++)
                all = headless::Cell(x, -1).Ch ==
                      (code + x <= 255 ? Cp437Glyph(static_cast<unsigned char>(code + x)) : U' ');
            if (all) return code;
        }
        return -1;
    }
};

TEST_F(ASCIITableTest, KeysMoveTheChoiceAlongTheStrip) {
    struct Case {
        int Pos, LPos; // where the table opens
        const char *Keys;
        int First; // the first code shown then
        int Caret;
        int Result; // after Enter
    };
    const Case cases[] = {
        {0, 0, "End", 176, 79, 255},
        {200, 176, "Home", 0, 0, 0},
        {79, 0, "Right", 1, 79, 80}, // the strip scrolls by one code
        {79, 0, "Left", 0, 78, 78},
        {0, 0, "Left", 0, 0, 0},
        {250, 176, "C+Right", 176, 79, 255},
        {20, 0, "C+Left", 0, 4, 4},
        {5, 0, "Down", 80, 5, 85},
        {5, 0, "Down Down Down", 176, 69, 245}, // never past code 255
        {85, 80, "Up", 0, 5, 5},
        {5, 0, "Up", 0, 0, 0},
        {65, 0, "x A+x F12", 0, 65, 65}, // other keys change nothing
        {300, -7, "", 176, 79, 255},     // a stale position is brought back into the table
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Keys) + " from " + std::to_string(c.Pos));
        ASCIIPos = c.Pos;
        ASCIILPos = c.LPos;
        headless::Press(c.Keys);
        headless::Then([&] {
            EXPECT_EQ(FirstCodeShown(), c.First);
            headless::Caret caret = headless::CaretOf(Pane());
            EXPECT_EQ(caret.X, c.Caret);
            EXPECT_EQ(caret.Y, headless::Height() - 1);
            EXPECT_TRUE(caret.Visible);
            EXPECT_EQ(headless::AttrRuns(-1), "07*80") << "the table's colour is ASCII.Chars";
        });
        headless::Press("Enter");
        EXPECT_EQ(Pane()->PickASCII(), c.Result);
    }
}

TEST_F(ASCIITableTest, ItReopensWhereItWasLeft) {
    int leftAt = -1;
    headless::Press("End Left");
    headless::Then([&] { leftAt = FirstCodeShown(); });
    headless::Press("Enter");
    EXPECT_EQ(Pane()->PickASCII(), 254);
    headless::Press("Left Esc");
    EXPECT_EQ(Pane()->PickASCII(), -1);
    EXPECT_EQ(ASCIIPos, 253) << "a cancelled pick keeps its place too";
    headless::Then([&] { EXPECT_EQ(FirstCodeShown(), leftAt) << "the strip is not scrolled"; });
    headless::Press("Enter");
    EXPECT_EQ(Pane()->PickASCII(), 253);
}

// The strip answers keys only: a click on it is the pane's (a press on the status row starts a
// resize drag) and chooses nothing.
TEST_F(ASCIITableTest, TheMouseChoosesNothing) {
    ASCIIPos = 65;
    headless::Click(10, headless::Height() - 1);
    headless::MouseDown(3, 0);
    headless::MouseUp(3, 0);
    headless::Then([this] { EXPECT_EQ(headless::CaretOf(Pane()).X, 65); });
    headless::Press("Enter");
    EXPECT_EQ(Pane()->PickASCII(), 65);
    EXPECT_EQ(Lines(), "xy");
}

TEST_F(ASCIITableTest, TheCommandInsertsTheCharacterPicked) {
    ASCIIPos = 64;
    headless::Press("Right Enter");
    EXPECT_EQ(Run(cmd::ASCIITable), 1);
    EXPECT_EQ(Lines(), "xAy");
    EXPECT_EQ(At(), (EPos{0, 2}));

    headless::Press("Home Enter");
    EXPECT_EQ(Run(cmd::ASCIITable), 1);
    EXPECT_EQ(Lines(), std::string("xA\0y", 4)) << "code 0 is a character like any other";

    headless::Press("Right Esc");
    EXPECT_EQ(Run(cmd::ASCIITable), 0) << "a cancelled table fails the command";
    EXPECT_EQ(Lines(), std::string("xA\0y", 4));
    headless::Drain();
    EXPECT_EQ(FirstCodeShown(), -1) << "the buffer's status line is back: " << headless::Text(-1);
}

} // namespace
