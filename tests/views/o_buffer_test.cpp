// The buffer's face towards the views and its edit port: the model texts, two views keeping their
// own cursors, the scroll-bar commands, the mouse and typing through the port.

#include <cstring>
#include <functional>
#include <memory>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "editor/buffer_fixture.h"
#include "views/editor_fixture.h"
#include "views/o_buffer.h"

namespace {

std::vector<std::string> Lines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++)
        lines.push_back("line " + std::to_string(i) + " word");
    return lines;
}

// A left drag along row y from column x to column toX.
void Drag(int x, int y, int toX) {
    // The move comes between press and release so it falls inside the capture the press starts; a
    // move without a press is ignored (see MovesWithoutACaptureAreLeftAlone).
    headless::MouseDown(x, y);
    headless::MouseMove(toX, y);
    headless::MouseUp(toX, y);
}

// Binds C+D and C+R to one-step cursor macros and opens a 100-line buffer in an 80 by 24 pane, so
// every test starts with the cursor at {0, 0}.
class EditPortTest : public EditorTest {
  protected:
    EditPortTest() {
        Bind(Map.get(), "C+D", MakeMacro({{cmd::MoveDown, ""}}));
        Bind(Map.get(), "C+R", MakeMacro({{cmd::MoveRight, ""}}));
        buffer = NewBuffer("/src/dir/file.c", Lines(100));
        OpenFrame(buffer);
    }
    // SysClipboard is a global and one test turns it on, so it is reset here for the tests that
    // follow.
    ~EditPortTest() override { SysClipboard = 0; }
    // With no view given this is the active view's port; the cast assumes the view shows a buffer.
    EEditPort *Port(EView *v = nullptr) { return static_cast<EEditPort *>((v ? v : ActiveView)->Port); }
    // EPos is {Row, Col}, and the buffer's Cursor follows whichever view is active, as the
    // two-view test shows.
    EPos Cursor() const { return buffer->Cursor; }

    EBuffer *buffer = nullptr;
};

TEST_F(EditPortTest, ModelTexts) {
    char text[512];
    buffer->NameText(text, sizeof text);
    EXPECT_STREQ(text, "/src/dir/file.c");
    buffer->PathText(text, sizeof text);
    EXPECT_STREQ(text, "/src/dir/");
    char title[256], shortTitle[256];
    buffer->TitleText(title, sizeof title, shortTitle, 5);
    EXPECT_STREQ(title, "/src/dir/file.c");
    EXPECT_STREQ(shortTitle, "file") << "cut to the caller's size";
    // MoveNear takes the column first: column 4, row 11, shown one-based below as 0012:005.
    buffer->MoveNear(4, 11, 0);
    buffer->Modified = 3;
    buffer->InfoText(text, sizeof text);
    char expected[512];
    // The model number is two wide, the '*' comes from Modified being nonzero, and the name is
    // padded to 150 columns.
    std::snprintf(expected, sizeof expected, "%2d 0012:005*%-150s ", buffer->ModelNo, "/src/dir/file.c");
    EXPECT_STREQ(text, expected);
    // 600 characters overflow the 512-byte buffer, so the result is 511 characters plus the
    // terminator.
    std::string longName(600, 'x');
    buffer->FileName = longName;
    buffer->InfoText(text, sizeof text);
    EXPECT_EQ(std::strlen(text), sizeof text - 1) << "a long name is cut at the caller's buffer";
    EXPECT_EQ(buffer->MayClose(), 0);
    buffer->Modified = 0;
    EXPECT_EQ(buffer->MayClose(), 1);
    EXPECT_EQ(buffer->ContextId(), 1);
    EXPECT_EQ(buffer->KeyMap(), Map.get());
}

TEST_F(EditPortTest, TheModeOfAParentGivesTheEventMap) {
    // The child mode has no map of its own, so KeyMap must come from its parent.
    EMode child(Mode.get(), nullptr, "T-CHILD");
    buffer->Mode = &child;
    EXPECT_EQ(buffer->KeyMap(), Map.get());
    // The child is local, so the buffer is pointed back to the fixture's mode before it goes out
    // of scope.
    buffer->Mode = Mode.get();
}

TEST_F(EditPortTest, ThePortTakesThePaneSize) {
    EXPECT_EQ(Port()->Cols, 80);
    EXPECT_EQ(Port()->Rows, 24);
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    // After the split the port loses one row of the band, the pane's status row.
    EXPECT_EQ(Port()->Rows, headless::BandOf(Pane()).Height - 1);
}

// After the split the new lower view is active and its Next is the upper one; both show the same
// buffer.
TEST_F(EditPortTest, TwoViewsOfOneBufferKeepTheirOwnCursors) {
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    EView *lower = ActiveView;
    EView *upper = lower->Next;
    ASSERT_EQ(lower->Model, buffer);
    ASSERT_EQ(upper->Model, buffer);
    headless::Press("C+D C+D C+D");
    headless::Press("F12"); // to the upper pane
    headless::Then([&] {
        EXPECT_EQ(ActiveView, upper);
        EXPECT_EQ(Cursor().Row, 0) << "the upper view's own cursor";
    });
    headless::Press("C+D C+D C+D C+D C+D C+D C+D C+R");
    headless::Press("F12");
    headless::Then([&] {
        EXPECT_EQ(ActiveView, lower);
        // Three C+D in the lower view gave {3, 0}; the seven C+D and one C+R went only to the
        // upper view.
        EXPECT_EQ(Cursor(), (EPos{3, 0}));
    });
    headless::Press("F12");
    headless::Drain();
    EXPECT_EQ(Cursor(), (EPos{7, 1}));

    // Closing the other pane leaves this view's cursor where it is.
    MacroCursor none;
    headless::Press("F12");
    headless::Drain();
    ASSERT_EQ(ActiveView, lower);
    // Selecting through the lower pane's parent makes the upper view active, so WinClose closes
    // the upper pane and focus falls back to the lower view.
    upper->Next->MView->Win->Parent->SelectNextView(0);
    ASSERT_EQ(ActiveView, upper);
    EXPECT_EQ(app.RunCommand(Pane(), cmd::WinClose, none), 1);
    EXPECT_EQ(ActiveView, lower);
    EXPECT_EQ(Cursor(), (EPos{3, 0}));
}

TEST_F(EditPortTest, ScrollBarCommands) {
    struct Case {
        int command;
        long param;
        int top, row; // the port's top row and the cursor row afterwards
    };
    // With 24 rows, PgDn from top 1 gives 25. A move to 500 is held at 76 = 100 - 24, and the
    // cursor goes to row 99. The move to 10 keeps the cursor 23 rows below the top (99 - 76),
    // giving 10 + 23 = 33.
    const Case cases[] = {
        {EventCmdVScrollDown, 0, 1, 1},     {EventCmdVScrollDown, 0, 2, 2}, {EventCmdVScrollUp, 0, 1, 1},
        {EventCmdVScrollPgDn, 0, 25, 25},   {EventCmdVScrollPgUp, 0, 1, 1}, {EventCmdVScrollMove, 50, 50, 50},
        {EventCmdVScrollMove, 500, 76, 99}, // past the last row; the drawing keeps the last page full
        {EventCmdVScrollMove, 10, 10, 33},  // the cursor keeps its place in the window
    };
    for (const Case &c : cases) {
        headless::Command(c.command, c.param);
        headless::Drain();
        EXPECT_EQ(Port()->TopRow, c.top) << "command " << c.command << " " << c.param;
        EXPECT_EQ(Cursor().Row, c.row) << "command " << c.command << " " << c.param;
    }
    // SetTop, unlike the scroll command, holds the top only to the last row, 99, not to a full
    // last page.
    Port()->SetTop(0, 500);
    EXPECT_EQ(Port()->TopRow, 99) << "the top is held to the last visible row";
    headless::Command(EventCmdVScrollMove, 0);
    // The cursor sat at column 0 at the window's left edge, so a move of the left column to 6
    // takes it to column 6.
    headless::Command(EventCmdHScrollMove, 6);
    headless::Drain();
    EXPECT_EQ(Port()->TopCol, 6);
    EXPECT_EQ(Cursor().Col, 6) << "the cursor keeps its place in the window";
    headless::Command(EventCmdHScrollRight);
    headless::Drain();
    EXPECT_EQ(Port()->TopCol, 7);
    headless::Command(EventCmdHScrollLeft);
    headless::Command(EventCmdHScrollLeft);
    headless::Drain();
    EXPECT_EQ(Port()->TopCol, 5);
}

TEST_F(EditPortTest, TheWheelScrollsThePaneUnderThePointerAndLeavesTheFocus) {
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    EView *lower = ActiveView;
    EView *upper = lower->Next;
    GxView *upperPane = upper->MView->Win;
    headless::Press("C+D C+D");
    for (int i = 0; i < 3; i++)
        headless::Command(EventCmdVScrollDown, 0, nullptr, upperPane);
    headless::Drain();
    EXPECT_EQ(ActiveView, lower) << "the focus stays";
    EXPECT_EQ(buffer->View, lower);
    EXPECT_EQ(Port(upper)->TopRow, 3);
    EXPECT_EQ(Port(upper)->CurRow, 3) << "the cursor of the pane scrolled moves with its top";
    EXPECT_EQ(Port(lower)->TopRow, 0);
    EXPECT_EQ(Cursor(), (EPos{2, 0})) << "the focused pane's cursor stays";
    EXPECT_EQ(headless::Text(0), "line 3 word");
    EXPECT_EQ(headless::Text(headless::BandOf(Pane()).Y), "line 0 word");
    headless::Command(EventCmdVScrollUp, 0, nullptr, upperPane);
    headless::Drain();
    EXPECT_EQ(Port(upper)->TopRow, 2);
    EXPECT_EQ(Cursor(), (EPos{2, 0}));
    headless::Press("F12");
    headless::Drain();
    // The upper view's cursor went to row 3 with the top and back to row 2 with the top, which is
    // where F12 finds it.
    EXPECT_EQ(Cursor(), (EPos{2, 0})) << "the upper pane's own cursor, moved by the wheel";
    EXPECT_EQ(Port(upper)->TopRow, 2);
}

TEST_F(EditPortTest, AnUnboundCharacterIsTyped) {
    headless::Type("ab");
    headless::Drain();
    EXPECT_EQ(std::string(buffer->RealLine(0)->Chars.get(), 4), "abli");
}

std::vector<std::string> AllLines(const EBuffer &b) {
    std::vector<std::string> lines;
    for (int i = 0; i < b.RCount; i++)
        lines.emplace_back(b.RealLine(i)->Chars.get(), std::size_t(b.RealLine(i)->Count));
    return lines;
}

// Text pasted into the terminal goes in byte for byte whatever the typing settings say, each CR,
// LF or CR LF a line end, the cursor after it; one undo takes the whole paste back.
TEST_F(EditPortTest, PastedTextGoesInAsItIsAndIsUndoneAtOnce) {
    // The pasted text below holds 'i'. The results show it inserted, not run as MoveDown.
    Bind(Map.get(), "i", MakeMacro({{cmd::MoveDown, ""}})); // bindings are for keys only
    struct Case {
        const char *Name;
        std::vector<std::string> Lines;
        EPos At;
        std::string Text;
        std::vector<std::string> Want;
        EPos Cursor;
    } cases[] = {
        {"lines indented by blanks and a tab, at a line's start",
         {"    x", "end"},
         {1, 0},
         "if x:\r    a\r    b\r\tc\rd\r",
         {"    x", "if x:", "    a", "    b", "\tc", "d", "end"},
         {6, 0}},
        {"inside a line, LF and CR LF",
         {"    x", "end"},
         {1, 2},
         "A\r\n  B\nC  ",
         {"    x", "enA", "  B", "C  d"},
         {3, 3}},
        {"one line, past the line's end", {"ab"}, {0, 4}, "x\ty ", {"ab  x\ty "}, {0, 10}},
        {"control bytes stay",
         {""},
         {0, 0},
         std::string("\x1b[A\0\x7f", 5),
         {std::string("\x1b[A\0\x7f", 5)},
         {0, 5}},
        {"an empty line pasted", {"ab"}, {0, 1}, "\r", {"a", "b"}, {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EBuffer *b = NewBuffer("/tmp/paste.py", c.Lines);
        // Undo is on, and so is every setting that would change typed text: auto-indent, trim,
        // abbreviations, space tabs, word wrap at margin 3, overwrite mode and typing that
        // replaces a block. The expected lines show that none of them touches a paste.
        b->Settings.Num[bf::Undo] = 1;
        for (int flag :
             {bf::AutoIndent, bf::Trim, bf::ExpandAbbreviations, bf::SpaceTabs, bf::TypingReplacesBlock})
            b->Settings.Num[flag] = 1;
        b->Settings.Num[bf::WordWrap] = 1;
        b->Settings.Num[bf::RightMargin] = 3;
        b->Settings.Num[bf::Insert] = 0;
        ActiveView->ShowModel(b);
        // A block is marked on row 0; with TypingReplacesBlock on, typing would delete it, yet the
        // expected lines keep its text.
        b->SetBB(EPos{0, 0});
        b->SetBE(EPos{0, 1});
        // In the past-the-end case, "ab" with the cursor at column 4 is padded to "ab  ". The
        // cursor ends at column 10: x at 4, the tab at 5 reaching column 8, y at 8, the blank at
        // 9.
        b->MoveToReal(c.At.Col, c.At.Row, 0);
        // The byte count goes as the parameter and the bytes as the data pointer; the cast only
        // fits the event's non-const field.
        headless::Command(EventCmdPaste, long(c.Text.size()), const_cast<char *>(c.Text.data()));
        headless::Drain();
        EXPECT_EQ(AllLines(*b), c.Want);
        EXPECT_EQ(b->Cursor, c.Cursor);
        // Undo is run the way a command would run it, after PrepareCommand. It must return the
        // lines and the cursor to exactly where the paste began.
        ASSERT_TRUE(b->PrepareCommand());
        EXPECT_EQ(b->Undo(), 1);
        EXPECT_EQ(AllLines(*b), c.Lines) << "one undo takes it all back";
        EXPECT_EQ(b->Cursor, c.At);
    }
}

TEST_F(EditPortTest, AClickMovesTheCursorButNotOnTheStatusRow) {
    headless::Click(5, 3);
    headless::Drain();
    // Screen x is the column and y the row, so (5, 3) lands on {3, 5}.
    EXPECT_EQ(Cursor(), (EPos{3, 5}));
    // Row 24 is past the port's 24 text rows (0 to 23): it is the status row, and the click leaves
    // the cursor.
    headless::Click(9, 24);
    headless::Drain();
    EXPECT_EQ(Cursor(), (EPos{3, 5})) << "the status row is the pane's";
    // ScrollPastEnd is global. With it set, a move to 95 is not pulled back to 76, and a click on
    // screen row 10 points at row 105. That row is clamped to the last row, 99, with the column
    // kept. The flag is cleared before the checks so a failure cannot leak it.
    ScrollPastEnd = 1;
    headless::Command(EventCmdVScrollMove, 95);
    headless::Click(2, 10); // below the last line: clamped into the text
    headless::Drain();
    ScrollPastEnd = 0;
    EXPECT_EQ(Port()->TopRow, 95);
    EXPECT_EQ(Cursor(), (EPos{99, 2}));
}

TEST_F(EditPortTest, ARightClickPopsTheLocalMenu) {
    // The right press moves the cursor first, then asks for a menu under the default name.
    headless::Click(1, 2, MouseRight);
    headless::Drain();
    EXPECT_EQ(Cursor(), (EPos{2, 1}));
    ASSERT_EQ(headless::MenuRequests().size(), 1u);
    EXPECT_EQ(headless::MenuRequests()[0].Name, "Local") << "no map names a local menu";
    Parent->SetMenu(1, "TLocal");
    headless::Click(1, 2, MouseRight);
    headless::Drain();
    ASSERT_EQ(headless::MenuRequests().size(), 2u);
    EXPECT_EQ(headless::MenuRequests()[1].Name, "TLocal");
}

TEST_F(EditPortTest, AStreamDragMarksFromThePressToTheMouse) {
    headless::MouseDown(2, 1);
    // A repeat at the press point must not change the block's start.
    headless::MouseAuto(2, 1);
    headless::MouseMove(6, 3);
    headless::MouseUp(6, 3);
    headless::Drain();
    EXPECT_EQ(buffer->BB, (EPos{1, 2}));
    EXPECT_EQ(buffer->BE, (EPos{3, 6}));
    EXPECT_EQ(Cursor(), (EPos{3, 6}));
    // The block runs from the press at {1, 2} to the release at {3, 6}, and the cursor ends at the
    // release.
    EXPECT_EQ(ActiveView->MView->MouseCaptured, 0) << "the release ends the capture";
}

TEST_F(EditPortTest, MovesWithoutACaptureAreLeftAlone) {
    headless::MouseMove(6, 3);
    headless::MouseUp(6, 3);
    headless::Drain();
    EXPECT_EQ(Cursor(), (EPos{0, 0}));
    // {-1, -1} is the unmarked block.
    EXPECT_EQ(buffer->BB, (EPos{-1, -1}));
}

TEST_F(EditPortTest, MultiClicksSelect) {
    struct Case {
        int count;
        int mode; // the block mode afterwards
        EPos bb, be;
    };
    // Row 2 is "line 2 word"; the click is on "word".
    const Case cases[] = {
        {1, 1, {-1, -1}, {-1, -1}}, {2, 1, {2, 7}, {2, 11}},    {3, 1, {2, 0}, {3, 0}},
        {4, 1, {-1, -1}, {-1, -1}}, {5, 1, {-1, -1}, {-1, -1}}, {7, 1, {2, 7}, {2, 11}},
    };
    for (const Case &c : cases) {
        buffer->BlockUnmark();
        // Each case starts with no block and mode 1, so the mode checked afterwards comes from the
        // clicks alone.
        buffer->BlockMode = 1;
        headless::MouseDown(8, 2, MouseLeft, c.count);
        headless::MouseUp(8, 2);
        headless::Drain();
        EXPECT_EQ(Cursor(), (EPos{2, 8})) << "count " << c.count;
        EXPECT_EQ(buffer->BlockMode, c.mode) << "count " << c.count;
        EXPECT_EQ(buffer->BB, c.bb) << "count " << c.count;
        EXPECT_EQ(buffer->BE, c.be) << "count " << c.count;
    }
}

TEST_F(EditPortTest, DragsMarkByTheModifiers) {
    struct Case {
        TKeyCode mods;
        int mode;
        EPos bb, be;
    };
    // Ctrl gives mode 2 with the stream's ends, and Alt gives mode 0 from row 1 to row 3 at column
    // 0. Shift, or more than one modifier, leaves the stream of mode 1.
    const Case cases[] = {
        {0, 1, {1, 2}, {3, 6}},
        {KeyModCtrl, 2, {1, 2}, {3, 6}},
        {KeyModAlt, 0, {1, 0}, {3, 0}},
        {KeyModShift, 1, {1, 2}, {3, 6}},
        {KeyModCtrl | KeyModAlt, 1, {1, 2}, {3, 6}}, // not exactly one: a stream
    };
    for (const Case &c : cases) {
        buffer->BlockUnmark();
        buffer->BlockMode = 1;
        headless::MouseDown(2, 1, MouseLeft, 1, c.mods);
        // The move is built by hand so it carries the same modifier mask as the press.
        GEvent move;
        move.What = EventMouseMove;
        move.X = 6;
        move.Y = 3;
        move.Buttons = MouseLeft;
        move.KeyMask = c.mods;
        headless::Event(move);
        headless::MouseUp(6, 3);
        headless::Drain();
        EXPECT_EQ(buffer->BlockMode, c.mode) << "modifiers " << std::hex << c.mods;
        EXPECT_EQ(buffer->BB, c.bb) << "modifiers " << std::hex << c.mods;
        EXPECT_EQ(buffer->BE, c.be) << "modifiers " << std::hex << c.mods;
    }
}

// A block chosen with the mouse goes to the scrap and to the primary selection, held there while
// the block stays as it was; what another program put on the clipboard stays.
TEST_F(EditPortTest, AMouseSelectionGoesToThePrimarySelectionNotTheClipboard) {
    SysClipboard = 1;
    std::unique_ptr<EBuffer> scrap;
    // Without a scrap buffer a local one is made here, and SS is cleared at the end so it never
    // outlives it.
    if (!SS) {
        scrap = std::make_unique<EBuffer>(0, nullptr, "");
        SS = scrap.get();
    }
    headless::SetClipboard("theirs");
    headless::MouseDown(2, 1);
    headless::MouseMove(6, 2);
    headless::MouseUp(6, 2);
    headless::Drain();
    EXPECT_EQ(headless::Clipboard(), "theirs") << "a drag replaced the clipboard";
    EXPECT_EQ(headless::Primary(), "ne 1 word\nline 2");
    EXPECT_EQ(TextOf(*SS), (std::vector<std::string>{"ne 1 word", "line 2"})) << "the scrap keeps the copy";

    struct Step {
        const char *What;
        std::function<void()> Do;
        const char *Primary;
    } steps[] = {
        {"a double click on a word",
         [] {
             headless::MouseDown(8, 2, MouseLeft, 2);
             headless::MouseUp(8, 2);
         },
         "word"},
        {"the block moved by an edit", [&] { buffer->InsertLine(0, 0, 1); }, ""},
        {"a triple click",
         [] {
             headless::MouseDown(1, 4, MouseLeft, 3);
             headless::MouseUp(1, 4);
         },
         "line 3 word\n"},
        {"the block unmarked", [&] { buffer->BlockUnmark(); }, ""},
        {"a drag", [] { Drag(0, 1, 4); }, "line"},
        {"the text changed since", [&] { buffer->InsertChars(50, 0, 1, "x"); }, ""},
        {"another drag", [] { Drag(0, 1, 4); }, "line"},
        {"a drag over nothing", [] { Drag(3, 1, 3); }, ""},
    };
    for (const Step &step : steps) {
        step.Do();
        headless::Drain();
        EXPECT_EQ(headless::Primary(), step.Primary) << step.What;
        EXPECT_EQ(headless::Clipboard(), "theirs") << step.What;
    }
    // The copy command writes the clipboard.
    buffer->SetBB({2, 0});
    buffer->SetBE({2, 4});
    Bind(Map.get(), "C+Insert", MakeMacro({{cmd::BlockCopy, ""}}));
    headless::Press("C+Insert");
    headless::Drain();
    EXPECT_EQ(headless::Clipboard(), "line");
    if (scrap) SS = nullptr;
}

TEST_F(EditPortTest, ARightDragMovesTheCursorUnlessAltIsHeld) {
    headless::MouseDown(1, 1, MouseRight);
    // A right drag moves the cursor to the release point, (4, 5), which is {5, 4}.
    headless::MouseMove(4, 5, MouseRight);
    headless::MouseUp(4, 5, MouseRight);
    headless::Drain();
    EXPECT_EQ(Cursor(), (EPos{5, 4}));
    GEvent move;
    move.What = EventMouseMove;
    move.X = 9;
    move.Y = 9;
    move.Buttons = MouseRight;
    // With Alt on the move, neither the move nor the release at (9, 9) shifts the cursor.
    move.KeyMask = KeyModAlt;
    headless::MouseDown(4, 5, MouseRight);
    headless::Event(move);
    headless::MouseUp(9, 9, MouseRight);
    headless::Drain();
    EXPECT_EQ(Cursor(), (EPos{5, 4})) << "with Alt the cursor stays";
}

} // namespace
