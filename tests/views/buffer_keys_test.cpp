// Block and fold commands driven by keys the way the built-in configuration binds them: a move
// that fails part way through a key's macro, lines added below a closed fold, fold tags.

#include "config/c_commands.h"
#include "views/editor_fixture.h"

namespace {

class BufferKeysTest : public EditorTest {
  protected:
    // Shift moves are three-step macros (extend begin, move, extend end), so a move that fails
    // stops the macro before the block is extended.
    BufferKeysTest() {
        Bind(Map.get(), "S+Left",
             MakeMacro({{cmd::BlockExtendBegin, ""}, {cmd::MoveLeft, ""}, {cmd::BlockExtendEnd, ""}}));
        Bind(Map.get(), "S+Down",
             MakeMacro({{cmd::BlockExtendBegin, ""}, {cmd::MoveDown, ""}, {cmd::BlockExtendEnd, ""}}));
        Bind(Map.get(), "Left", MakeMacro({{cmd::MoveLeft, ""}}));
        Bind(Map.get(), "Right", MakeMacro({{cmd::MoveRight, ""}}));
        Bind(Map.get(), "Down", MakeMacro({{cmd::MoveDown, ""}}));
        Bind(Map.get(), "Up", MakeMacro({{cmd::MoveUp, ""}}));
        Bind(Map.get(), "End", MakeMacro({{cmd::MoveLineEnd, ""}}));
        Bind(Map.get(), "Enter", MakeMacro({{cmd::LineNew, ""}}));
        Bind(Map.get(), "A+K", MakeMacro({{cmd::BlockMarkColumn, ""}}));
        Bind(Map.get(), "A+E", MakeMacro({{cmd::BlockEnd, ""}}));
        Bind(Map.get(), "A+X", MakeMacro({{cmd::BlockExtendEnd, ""}}));
        Bind(Map.get(), "A+U", MakeMacro({{cmd::BlockUnindent, ""}}));
        Bind(Map.get(), "A+C", MakeMacro({{cmd::FoldClose, ""}}));
        Bind(Map.get(), "A+O", MakeMacro({{cmd::FoldOpen, ""}}));
    }

    EBuffer *Show(const std::vector<std::string> &lines) {
        EBuffer *b = NewBuffer("/src/t.txt", lines);
        b->Settings.Num[bf::Undo] = 1;
        OpenFrame(b);
        return b;
    }
    // Drains after pressing, so the keys' macros have run before a test looks at the buffer or the
    // screen.
    static void Keys(const char *keys) {
        headless::Press(keys);
        headless::Drain();
    }
};

TEST_F(BufferKeysTest, AShiftMoveThatFailsLeavesNoExtensionBehind) {
    EBuffer *b = Show({"  one", "  two", "  three"});
    // Shift+Left at column 0 fails inside its macro, before BlockExtendEnd.
    Keys("S+Left");
    // In column mode, with the block's end set below, a lone BlockExtendEnd then has nothing to
    // extend; no corner gets column -1 for BlockUnindent to trip over.
    Keys("A+K A+K Down Right A+E Up A+X A+U");
    // A BB.Row of -1 means no block begin, so only a corner that is set is checked for a negative
    // column; the unindent must also leave the line as it was.
    EXPECT_FALSE(b->BB.Row != -1 && b->BB.Col < 0) << "BB (" << b->BB.Row << ", " << b->BB.Col << ")";
    EXPECT_EQ(std::string(b->RealLine(1)->Chars.get(), std::size_t(b->RealLine(1)->Count)), "  two");
}

TEST_F(BufferKeysTest, AfterAFailedShiftMoveAMoveUnmarksTheBlock) {
    EBuffer *b = Show({"one", "two", "three"});
    b->Settings.Num[bf::KeepBlockOnMove] = 0;
    // S+Down marks the first line; S+Left then fails at column 0 of the second line, which leaves
    // that block in place.
    Keys("S+Down S+Left");
    ASSERT_EQ(b->CheckBlock(), 1) << "the first line is marked";
    Keys("Right");
    EXPECT_EQ(b->CheckBlock(), 0) << "a plain move unmarks it";
    EXPECT_EQ(b->BB.Row, -1);
}

TEST_F(BufferKeysTest, ALineAddedUnderAOneLineClosedFoldShowsWithTheFoldOpen) {
    EBuffer *b = Show({"intro", "the fold"});
    ASSERT_EQ(b->FoldCreate(1), 1);
    Keys("Down");
    ASSERT_EQ(b->FoldClose(1), 1);
    Keys("End Enter");
    ASSERT_EQ(b->RCount, 3);
    ASSERT_EQ(b->FoldCount(), 1);
    EXPECT_EQ(b->FF[0].Open, 1) << "the new line belongs to the fold, which opened to show it";
    EXPECT_EQ(b->VCount, 3);
    Keys("A+C");
    EXPECT_EQ(b->FF[0].Open, 0);
    EXPECT_EQ(b->VCount, 2) << "closing hides the new line";
    EXPECT_EQ(headless::Text(1), "the fold (0:2)") << "the fold and the line below it";
    EXPECT_EQ(headless::Text(2), "") << "nothing shows below the closed fold";
}

TEST_F(BufferKeysTest, ClosingAFoldThatHidesNothingRedrawsItsTag) {
    EBuffer *b = Show({"intro", "the fold"});
    ASSERT_EQ(b->FoldCreate(1), 1);
    Keys("Down");
    // The open fold's tag shows "[0]". Closing changes it to the "(0:" form even though a one-line
    // fold hides nothing, and opening restores the exact text.
    std::string open = headless::Text(1);
    ASSERT_NE(open.find("[0]"), std::string::npos) << open;
    Keys("A+C");
    std::string closed = headless::Text(1);
    EXPECT_EQ(closed.find("[0]"), std::string::npos) << closed;
    EXPECT_NE(closed.find("(0:"), std::string::npos) << closed;
    Keys("A+O");
    EXPECT_EQ(headless::Text(1), open);
}

} // namespace
