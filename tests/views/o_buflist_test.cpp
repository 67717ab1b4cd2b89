// The buffer list and the routine list through the headless front end: what they show, choosing
// and closing from them, and following the models that open and close while they are shown.

#include <cstdio>
#include <cstring>
#include <string>

#include "temp_dir.h"
#include "views/list_fixture.h"
#include "views/o_buflist.h"

namespace {

bool InRing(EModel *m) {
    return ModelExists(m);
}

// The models of a kind in the ring.
int ListsOfKind(int context) {
    // Walks the ring from ActiveModel along Next until it comes round to ActiveModel again. The i
    // == 0 test lets the first step run even though m starts equal to ActiveModel. An empty ring,
    // where ActiveModel is null, counts 0.
    int n = 0;
    EModel *m = ActiveModel;
    for (int i = 0; m && (i == 0 || m != ActiveModel); i++, m = m->Next)
        if (m->ContextId() == context) n++;
    return n;
}

class BufferListTest : public ListTest {
  protected:
    // Each test starts with three one-line buffers under /src/ and a frame on a. The view is kept
    // because later splits and lists change ActiveView.
    BufferListTest() {
        c = NewBuffer("/src/c.c", {"c"});
        b = NewBuffer("/src/b.c", {"b"});
        a = NewBuffer("/src/a.c", {"a"}); // the ring from a: a b c
        OpenFrame(a);
        view = ActiveView;
    }
    // The buffer list in the view, painted.
    BufferView *ShowList() {
        // Drain paints the list so that Rows and headless::Text can read it. TheBufferView is
        // whatever the command left as the buffer list, so it can be null.
        EXPECT_EQ(Run(cmd::ViewBuffers), 1);
        headless::Drain();
        return TheBufferView;
    }
    // The file names in the rows of the pane's items, in order; "list" for the list's own row.
    std::string Rows() {
        std::string out;
        // Scans the first 24 screen rows and skips blank ones. A row naming "/src/" yields the
        // three characters after it, which is enough for a.c through d.c: "/src/d.c" gives "d.c".
        // "Buffers" is tested first, so the list's own row wins over any path in it.
        for (int y = 0; y < 24; y++) {
            std::string text = headless::Text(y);
            if (text.empty()) continue;
            std::size_t slash = text.find("/src/");
            if (!out.empty()) out += " ";
            if (text.find("Buffers") != std::string::npos)
                out += "list";
            else if (text.find("Routines") != std::string::npos)
                out += "Routines";
            else
                out += slash == std::string::npos ? text : text.substr(slash + 5, 3);
        }
        return out;
    }

    // Set by the constructor, c first and a last; the tests compare models by these pointers.
    EBuffer *a = nullptr, *b = nullptr, *c = nullptr;
    EView *view = nullptr;
};

TEST_F(BufferListTest, ListsEveryModelItselfFirstThenMostRecentlyUsed) {
    BufferView *list = ShowList();
    ASSERT_NE(list, nullptr);
    // The list's own row comes first, then the buffers by most recent use; a was made last and is
    // the one shown, so it leads.
    EXPECT_EQ(Rows(), "list a.c b.c c.c");
    EXPECT_EQ(headless::Text(0), " 0 0001/004 Buffers") << "the list has number 0";
    // Model numbers keep growing over the tests of one process: the number is whatever a has.
    char number[16];
    // With a ModelNo of 7 this builds " 7 ", the width-2 number and the blank that open row 1.
    std::snprintf(number, sizeof number, "%2d ", a->ModelNo);
    EXPECT_EQ(headless::Text(1).substr(0, std::strlen(number)), number);
    EXPECT_EQ(headless::Title(), "Buffers");
    EXPECT_EQ(headless::Text(-1).substr(0, 7), "Buffers");
}

TEST_F(BufferListTest, ChoosingABufferShowsItAndViewBuffersOffersThePreviousOneNext) {
    // Each pass starts from a fresh ShowList and chooses row 2. The row text is read before
    // choosing, so the check compares against what was drawn, not what is drawn afterwards.
    for (const char *how : {"key", "double click"}) {
        ShowList();
        const std::string row = headless::Text(2);
        if (std::string(how) == "key") {
            // C+PgUp puts the selection on row 0 wherever ViewBuffers left it, so two Downs always
            // reach row 2.
            headless::Press("C+PgUp Down Down Enter");
        } else {
            // A click at column 3 selects row 2. The press that follows, with a click count of 2,
            // makes it a double click.
            headless::Click(3, 2);
            headless::MouseDown(3, 2, MouseLeft, 2);
            headless::MouseUp(3, 2);
        }
        headless::Drain();
        // The assertion guards the cast below: context 1 is what the test treats as a text buffer.
        ASSERT_EQ(view->Model->ContextId(), 1) << how;
        const std::string &name = static_cast<EBuffer *>(view->Model)->FileName;
        EXPECT_NE(row.find(name), std::string::npos) << how << ": row 2 was " << row << ", shown " << name;
        EXPECT_NE(TheBufferView, nullptr) << how << ": the list stays in the ring";
    }
    // before is the buffer the loop chose last. Reopening the list must select row 1, and Enter
    // there must return to that buffer.
    EModel *before = view->Model;
    ShowList();
    EXPECT_EQ(TheBufferView->Row, 1);
    headless::Press("Enter");
    headless::Drain();
    EXPECT_EQ(view->Model, before) << "row 1 is the buffer shown before the list";
}

TEST_F(BufferListTest, CloseActivateShowsTheBufferAndClosesTheList) {
    ShowList();
    EXPECT_EQ(Run(cmd::CloseActivate), 0) << "on the list's own row";
    // From row 0, two Downs select b, the third row of a b c after the list. C+E then shows b and
    // closes the list.
    headless::Press("Down Down C+E");
    headless::Drain();
    EXPECT_EQ(view->Model, b);
    EXPECT_EQ(TheBufferView, nullptr);
    // No model of kind 9 is left in the ring once the list has closed.
    EXPECT_EQ(ListsOfKind(9), 0);
    BufferView *again = ShowList();
    ASSERT_NE(again, nullptr) << "ViewBuffers makes a new one";
    EXPECT_EQ(view->Model, again);
}

TEST_F(BufferListTest, ClosingABufferFromTheList) {
    // Because b is modified, closing it asks a question, which the Esc below answers.
    b->Modified = 1;
    ShowList();
    EXPECT_EQ(Run(cmd::BufListFileClose), 0) << "the list's own row";
    EXPECT_EQ(Run(cmd::BufListFileSave), 0) << "the list is not a text buffer";

    headless::Press("Down Down"); // b, which has changes: the question is left with Esc
    headless::Drain();
    headless::Press("Esc");
    // The Esc pressed earlier is queued, so the close's question reads it. The command still
    // returns 1 although b stays open.
    EXPECT_EQ(Run(cmd::BufListFileClose), 1) << "refused, yet done";
    EXPECT_EQ(headless::Pending(), 0) << "the question took the Esc";
    EXPECT_TRUE(InRing(b));

    // Cleared so that the C+W below closes b without asking.
    b->Modified = 0;
    // Settings.Str is indexed from FirstText. A routine pattern of "a" matches a's one line "a",
    // so ListRoutines has a routine to list and a gains a routine list that is closed later.
    a->Settings.Str[bf::RoutinePattern - bf::FirstText] = "a";
    view->ShowModel(a);
    EXPECT_EQ(Run(cmd::ListRoutines), 1);
    ShowList();
    // The routine list, opened last, sits just after the list's own row.
    EXPECT_EQ(Rows(), "list Routines a.c b.c c.c");
    headless::Press("Down Down C+W"); // from row 1, where ViewBuffers puts the selection again
    headless::Drain();
    EXPECT_FALSE(InRing(b));
    // After b goes, the selection stays on row 3, which is now c.c, so Up lands on a.c.
    headless::Press("Up C+W");
    headless::Drain();
    EXPECT_FALSE(InRing(a));
    EXPECT_EQ(ListsOfKind(7), 0) << "a's routine list went with it";
    EXPECT_EQ(Rows(), "list c.c") << "the list follows at once";
    EXPECT_EQ(view->Model, TheBufferView);
}

TEST_F(BufferListTest, SavingABufferFromTheList) {
    // TempDir gives b a real path, so the save writes a file the test can read back. The text
    // saved is b's one line "b".
    TempDir dir;
    b->FileName = dir.File("b.txt");
    b->Modified = 1;
    ShowList();
    headless::Press("Down Down C+S");
    headless::Drain();
    EXPECT_EQ(b->Modified, 0);
    EXPECT_EQ(dir.Read("b.txt"), "b");
}

TEST_F(BufferListTest, ActivateInOtherWindowShowsTheModelInTheNextView) {
    // The split makes the lower pane active. It is given c, and F12 goes back to the upper pane so
    // that the list opens in view.
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    EView *lower = ActiveView;
    lower->ShowModel(c);
    headless::Press("F12");
    headless::Drain();
    ASSERT_EQ(ActiveView, view);
    ShowList();
    ASSERT_EQ(TheBufferView->Row, 0);
    // C+O shows the chosen a in the lower pane, the next view, while the upper pane keeps the
    // list.
    headless::Press("Down C+O"); // the row of a
    headless::Drain();
    EXPECT_EQ(lower->Model, a);
    EXPECT_EQ(view->Model, TheBufferView);
}

TEST_F(BufferListTest, TheListFollowsModelsOpenedAndClosedInAnotherPane) {
    ShowList();
    // The split comes after the list is shown, so the list stays in the upper pane while buffers
    // open and close below it.
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    EView *lower = ActiveView;
    lower->ShowModel(a);
    headless::Drain();
    // d is counted against the number of kind-1 models before it, so the check holds however many
    // other models exist.
    const int before = ListsOfKind(1);
    EBuffer *d = NewBuffer("/src/d.c", {"d"});
    lower->ShowModel(d);
    headless::Drain();
    ASSERT_EQ(ListsOfKind(1), before + 1);
    // Five rows: the list itself, a, b, c and d.
    EXPECT_EQ(TheBufferView->Count, 5);
    std::string upper;
    // Collects every row of the upper frame except its last, the status row, so the search sees
    // only that pane.
    for (int y = 0; y < headless::BandOf(frames->Top).Height - 1; y++)
        upper += headless::Text(y) + "\n";
    EXPECT_NE(upper.find("/src/d.c"), std::string::npos) << upper;

    MacroCursor none;
    // FileClose runs in the active lower pane, which shows d. So d is the model closed, and the
    // count falls back to 4.
    EXPECT_EQ(app.RunCommand(Pane(), cmd::FileClose, none), 1);
    headless::Drain();
    EXPECT_EQ(TheBufferView->Count, 4);
    upper.clear();
    for (int y = 0; y < headless::BandOf(frames->Top).Height - 1; y++)
        upper += headless::Text(y) + "\n";
    EXPECT_EQ(upper.find("/src/d.c"), std::string::npos) << upper;

    lower->ShowModel(c); // the same models, listed from another current one
    headless::Drain();
    // Each row shows the model that choosing it picks.
    for (int row = 0; row < TheBufferView->Count; row++) {
        char info[512];
        // Each row must equal the InfoText of GetModel for that row, with trailing blanks trimmed
        // and cut to 80 columns. This ties the drawing order to the choosing order.
        TheBufferView->GetModel(row)->InfoText(info, sizeof info);
        std::string want = info;
        want.erase(want.find_last_not_of(' ') + 1);
        EXPECT_EQ(headless::Text(row), want.substr(0, 80)) << "row " << row;
    }
}

// A C file of three routines, the second indented by a tab.
class RoutineListTest : public ListTest {
  protected:
    RoutineListTest() {
        buffer = NewBuffer("/src/three.c",
                           {"/* three routines */", "#include <stdio.h>", "int one(void)", "{", "}",
                            "\tint two(void)", "{", "    return 2;", "}", "int three(void)", "{", "}"});
        buffer->Settings.Str[bf::RoutinePattern - bf::FirstText] = "(void)";
        // A tab size of 4 lets the drawing test show that the list expands tabs to eight columns
        // anyway.
        buffer->Settings.Num[bf::TabSize] = 4;
        OpenFrame(buffer);
        view = ActiveView;
    }
    // Shows the buffer and puts the cursor on the given line first, because the list selects the
    // routine at the cursor. The list is read back through buffer->RoutineList.
    RoutineView *Open(int line) {
        view->ShowModel(buffer);
        buffer->MoveToReal(0, line, 0);
        EXPECT_EQ(Run(cmd::ListRoutines), 1);
        headless::Drain();
        return static_cast<RoutineView *>(buffer->RoutineList);
    }
    // Cursor.Row is a visible row; VisToReal turns it into the line number the cases use.
    int CursorLine() { return buffer->VisToReal(buffer->Cursor.Row); }

    EBuffer *buffer = nullptr;
    EView *view = nullptr;
};

TEST_F(RoutineListTest, ShowsTheRoutineLinesWithEightColumnTabs) {
    RoutineView *list = Open(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(view->Model, list);
    EXPECT_EQ(buffer->RoutineRows, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(headless::Text(0), "int one(void)");
    EXPECT_EQ(headless::Text(1), "        int two(void)") << "whatever the buffer's tab size";
    EXPECT_EQ(headless::Text(2), "int three(void)");
    // Row 3 is blank: three routines give three rows.
    EXPECT_EQ(headless::Text(3), "");
    EXPECT_EQ(headless::Text(-1).substr(0, 25), "Routines /src/three.c: 3 ");
    EXPECT_EQ(headless::Title(), "Routines: /src/three.c");
    char info[128], want[128];
    list->InfoText(info, sizeof info);
    // The info line holds the ModelNo, then selection 1 of 3 routines, then the buffer's file name
    // in parentheses.
    std::snprintf(want, sizeof want, "%2d 0001/003 Routines (/src/three.c)", list->ModelNo);
    EXPECT_STREQ(info, want);
}

TEST_F(RoutineListTest, LineEndShowsTheEndOfARoutineLineWithTabs) {
    const std::string line = "\t\tint four(void) /*" + std::string(60, '-') + "end*/";
    buffer->InsertLine(12, 0, 0);
    buffer->InsertChars(12, 0, int(line.size()), line.data());
    RoutineView *list = Open(12);
    ASSERT_EQ(list->Row, 3);
    headless::Press("End");
    headless::Drain();
    EXPECT_EQ(list->LeftCol, 16 + int(line.size()) - 2 - 80) << "the line as drawn, its tabs expanded";
    EXPECT_EQ(headless::Text(3).substr(75), "end*/");
}

TEST_F(RoutineListTest, TheRoutineOfTheCursorIsSelected) {
    const std::pair<int, int> cases[] = {{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}, {10, 2}, {11, 2}};
    for (auto [line, row] : cases) {
        RoutineView *list = Open(line);
        EXPECT_EQ(list->Row, row) << "cursor on line " << line;
        // Closing the list clears buffer->RoutineList, so each Open makes a new list with its own
        // selection.
        view->CloseModel(list);
        EXPECT_EQ(buffer->RoutineList, nullptr);
    }
}

TEST_F(RoutineListTest, ChoosingARoutineJumpsToItsLine) {
    Open(0);
    headless::Press("Down Enter");
    headless::Drain();
    EXPECT_EQ(view->Model, buffer);
    EXPECT_EQ(CursorLine(), 5);
    EXPECT_EQ(buffer->Cursor.Col, 0);
    EXPECT_NE(buffer->RoutineList, nullptr) << "the list stays for the next jump";

    RoutineView *list = Open(5);
    EXPECT_EQ(list->Row, 1);
    EXPECT_EQ(Run(cmd::CloseActivate), 0);
    // With the list in the upper pane, the lower pane is given the buffer, and F12 returns the
    // focus to the list.
    ASSERT_EQ(app.WinHSplit(Pane()), 1);
    EView *lower = ActiveView;
    lower->ShowModel(buffer);
    headless::Press("F12");
    headless::Drain();
    ASSERT_EQ(ActiveView, view);
    headless::Press("Down C+O");
    headless::Drain();
    EXPECT_EQ(view->Model, list) << "the list stays in its view";
    EXPECT_EQ(lower->Model, buffer);
    EXPECT_EQ(CursorLine(), 9);
}

TEST_F(RoutineListTest, RescanFindsRoutinesAddedSince) {
    RoutineView *list = Open(0);
    buffer->InsertLine(0, 0, 1);
    const char text[] = "void zero(void)";
    buffer->InsertChars(0, 0, int(sizeof text - 1), text);
    headless::Press("C+R");
    headless::Drain();
    EXPECT_EQ(list->Count, 4);
    EXPECT_EQ(headless::Text(0), "void zero(void)");
    EXPECT_EQ(headless::Text(1), "int one(void)");
    // The status row ends in a box-drawing bar, three bytes of UTF-8, followed by "1/4"; hence the
    // last 6 bytes.
    const std::string status = headless::Text(-1);
    EXPECT_EQ(status.substr(status.size() - 6), "\u2502"
                                                "1/4");
}

} // namespace
