// Lists through the headless front end: painting rows, selection and status, moving by keys, scroll
// bars and mouse, and the results that stop macros at the list's ends.

#include <string>
#include <vector>

#include "views/list_fixture.h"

namespace {

// Items "item 0", "item 1", ... (each followed by Tail); activation records the item.
class NumberList : public EList {
  public:
    // ItemsChanged runs in the constructor so that Count is set before the list is first shown.
    explicit NumberList(int items) : EList(0, &ActiveModel, "Numbers"), Items(items) { ItemsChanged(); }

    void ItemsChanged() override {
        // Count is set before the base call, so EList::ItemsChanged sees the new number of items.
        Count = Items;
        EList::ItemsChanged();
    }
    std::string ItemText(int item) override { return "item " + std::to_string(item) + Tail; }
    // Drawing starts at firstColumn of the text. When that column lies past the end, nothing is
    // drawn and the row stays blank.
    void DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) override {
        std::string text = ItemText(item);
        if (firstColumn < int(text.size()))
            PutTextCells(cells, 0, width, text.data() + firstColumn, attr, int(text.size()) - firstColumn);
    }
    // Refused is -1 by default. No item has that number, so every item can be activated.
    int CanActivateItem(int item) override { return item != Refused; }
    // Records each activation, so tests can check which items were activated and in what order.
    int ActivateItem(int item) override {
        Activated.push_back(item);
        return 1;
    }

    int Items;
    std::string Tail;
    int Refused = -1;
    std::vector<int> Activated;
};

// One pane of 40 columns; its last row is the status row.
class ListView : public ListTest {
  protected:
    // 40 columns wide, with height counting the status row.
    ListView(int height, int items) : ListTest(40, height) {
        list = new NumberList(items);
        OpenFrame(list);
        view = ActiveView;
    }
    // SetPosition moves the selection first. TopRow is then set outright, so a case can start with
    // any top, and Drain repaints.
    void At(int row, int top) {
        list->SetPosition(row, 0);
        list->TopRow = top;
        headless::Drain();
    }
    // Each view of the list has its own port, which holds that view's position.
    EListPort *Port() { return list->PortOfView(view); }

    NumberList *list = nullptr;
    EView *view = nullptr;
};

class SmallList : public ListView {
  protected:
    // Ten rows: nine for items plus the status row, so five items leave four blank rows.
    SmallList() : ListView(10, 5) {}
};

class LongList : public ListView {
  protected:
    // Twenty item rows over 100 items, so the last page starts at 80.
    LongList() : ListView(21, 100) {}
};

TEST_F(SmallList, PaintsItemsTheSelectionAndTheStatusRow) {
    headless::Drain();
    for (int y = 0; y < 5; y++)
        EXPECT_EQ(headless::Text(y), "item " + std::to_string(y)) << "row " << y;
    for (int y = 5; y < 9; y++)
        EXPECT_EQ(headless::Text(y), "") << "row " << y;
    EXPECT_EQ(headless::AttrRuns(0), "1F*40") << "the selected row";
    EXPECT_EQ(headless::AttrRuns(1), "07*40");
    // "Numbers" padded to 36 columns, then the bar and "1/5": 40 columns in all.
    EXPECT_EQ(headless::Text(-1), "Numbers" + std::string(29, ' ') + "\u2502" + "1/5");
    EXPECT_EQ(headless::VScroll(Pane()), (headless::ScrollBar{0, 10, 5}));
    EXPECT_EQ(headless::HScroll(Pane()), (headless::ScrollBar{0, 40, 1024}));

    headless::Press("Down Down");
    headless::Drain();
    EXPECT_EQ(list->Row, 2);
    EXPECT_EQ(headless::AttrRuns(0), "07*40") << "the old selection is painted again";
    EXPECT_EQ(headless::AttrRuns(2), "1F*40");
    // The bar is at column 36. "3/5" is the selection, row 2, counted from 1.
    EXPECT_EQ(headless::Text(-1).substr(36), "\u2502"
                                             "3/5");
    // The caret sits at column 0 on the selected row.
    headless::Caret caret = headless::CaretOf(Pane());
    EXPECT_EQ(caret.X, 0);
    EXPECT_EQ(caret.Y, 2);
    EXPECT_TRUE(caret.Visible);

    view->Msg(1, "a message");
    headless::Drain();
    EXPECT_EQ(headless::Text(-1), "a message") << "a message takes the status row";
}

TEST_F(SmallList, ALastPageStaysFullUnlessScrollingPastTheEnd) {
    for (int pastEnd : {0, 1}) {
        // With ScrollPastEnd 0, scrolling down five items in nine rows cannot move the top. With 1
        // the top moves by one, and the range becomes 5 items plus 9 rows, 14.
        ScrollPastEnd = pastEnd;
        At(0, 0);
        headless::Command(EventCmdVScrollDown, 0, nullptr, Pane());
        headless::Drain();
        EXPECT_EQ(list->TopRow, pastEnd) << "ScrollPastEnd " << pastEnd;
        EXPECT_EQ(headless::Text(0), "item " + std::to_string(pastEnd)) << "ScrollPastEnd " << pastEnd;
        EXPECT_EQ(headless::VScroll(Pane()).Total, pastEnd ? 14 : 5);
        // Puts the top back so the next pass starts the same way.
        list->TopRow = 0;
    }
}

TEST_F(LongList, KeysMoveTheSelectionAndScroll) {
    struct Case {
        // Starting row, top and scroll border, the keys, then the expected row, top and left
        // column.
        int row, top, border;
        const char *keys;
        int wantRow, wantTop, wantLeft;
    };
    // A page is 20 rows. PgDn from 0 gives row and top 20. PgDn from 95 stops at the last item,
    // 99, with the top at 80. C+Home and C+End go to the page's first and last rows, 40 and 59.
    const Case cases[] = {
        {0, 0, 0, "Down", 1, 0, 0},
        {19, 0, 0, "Down", 20, 1, 0}, // from the last item shown: one row, the selection at the bottom
        {17, 0, 2, "Down", 18, 1, 0}, // a border keeps two rows below the selection
        {20, 1, 0, "Up Up", 18, 1, 0},
        {1, 1, 0, "Up", 0, 0, 0},
        {0, 0, 0, "Up", 0, 0, 0},
        {0, 0, 0, "PgDn", 20, 20, 0},
        {20, 20, 0, "PgUp", 0, 0, 0},
        {95, 80, 0, "PgDn", 99, 80, 0},
        {99, 80, 0, "PgDn", 99, 80, 0},
        {45, 40, 0, "C+Home", 40, 40, 0},
        {40, 40, 0, "C+End", 59, 40, 0},
        {0, 0, 0, "C+PgDn", 99, 80, 0},
        {99, 80, 0, "C+PgUp", 0, 0, 0},
        {0, 0, 0, "Right Right Left", 0, 0, 1},
        {0, 0, 0, "A+Left", 0, 0, 8}, // ScrollLeft moves the text left
        {0, 0, 0, "A+Left A+Left A+Right", 0, 0, 8},
        {0, 0, 0, "A+Right", 0, 0, 0},
        {0, 0, 0, "Right Home", 0, 0, 0},
    };
    for (const Case &c : cases) {
        // ScrollBorderY is set for each case; only the third case uses a border.
        ScrollBorderY = c.border;
        At(c.row, c.top);
        // Reset so that each case starts with no sideways scroll.
        list->LeftCol = 0;
        headless::Press(c.keys);
        headless::Drain();
        std::string what =
            std::string(c.keys) + " from " + std::to_string(c.row) + "/" + std::to_string(c.top);
        EXPECT_EQ(list->Row, c.wantRow) << what;
        EXPECT_EQ(list->TopRow, c.wantTop) << what;
        EXPECT_EQ(list->LeftCol, c.wantLeft) << what;
        // Row 0 must show the top item, cut by the left column; "item 0" at LeftCol 8 is empty.
        std::string first = "item " + std::to_string(c.wantTop);
        first.erase(0, std::size_t(c.wantLeft));
        EXPECT_EQ(headless::Text(0), first) << what;
        // The selected row, at wantRow - wantTop within the pane, must carry the selected
        // attribute run.
        EXPECT_EQ(headless::AttrRuns(c.wantRow - c.wantTop), "1F*40") << what;
    }
}

TEST_F(LongList, LineEndShowsTheEndOfTheSelectedItem) {
    // 45 dashes and "end" make item 1 54 characters long, so End scrolls by 54 - 40 = 14.
    list->Tail = std::string(45, '-') + "end";
    headless::Press("Down End");
    headless::Drain();
    EXPECT_EQ(list->LeftCol, 14) << "\"item 1\" and 48 more characters in 40 columns";
    // The last three of the 40 columns show "end".
    EXPECT_EQ(headless::Text(1).substr(37), "end");
    headless::Press("Home");
    headless::Drain();
    // Home scrolls back to column 0.
    EXPECT_EQ(headless::Text(1).substr(0, 7), "item 1-");
}

TEST_F(SmallList, CommandsFailAtTheEndsSoThatMacrosStop) {
    struct Case {
        // Number of items, starting row and left column, the command, and its expected result.
        int items, row, left;
        int command;
        int result;
    };
    // A command that cannot move returns 0 so that a macro stops: MoveDown on the last of five
    // rows or with no items, MoveUp on row 0. With LeftCol 3, MoveFileEnd still returns 1 on the
    // last row, so the column alone makes the difference.
    const Case cases[] = {
        {0, 0, 0, cmd::MoveDown, 0},     {0, 0, 0, cmd::MoveFileEnd, 0},   {0, 0, 0, cmd::Activate, 0},
        {5, 0, 0, cmd::MoveUp, 0},       {5, 0, 0, cmd::MovePageUp, 0},    {5, 0, 0, cmd::MoveLeft, 0},
        {5, 0, 0, cmd::ScrollRight, 0},  {5, 0, 0, cmd::MovePageStart, 0}, {5, 4, 0, cmd::MoveDown, 0},
        {5, 4, 0, cmd::MovePageDown, 0}, {5, 4, 0, cmd::MoveFileEnd, 0},   {5, 4, 3, cmd::MoveFileEnd, 1},
        {5, 4, 0, cmd::MovePageEnd, 1},  {5, 0, 0, cmd::MoveDown, 1},      {5, 0, 0, cmd::MovePageDown, 1},
        {5, 0, 0, cmd::Rescan, 1},       {5, 0, 0, cmd::KillLine, 0},      {5, 2, 0, cmd::Activate, 1},
        {5, 3, 0, cmd::Activate, 0}, // the item refuses
    };
    // Item 3 refuses, so Activate on row 3 fails even though the row is valid.
    list->Refused = 3;
    for (const Case &c : cases) {
        list->Items = c.items;
        // ItemsChanged recomputes Count after Items changes.
        list->ItemsChanged();
        At(c.row, 0);
        list->LeftCol = c.left;
        EXPECT_EQ(Run(c.command), c.result)
            << CommandName(c.command) << " on row " << c.row << " of " << c.items;
    }
    // Only the activation on row 2 went through; row 3 was refused.
    EXPECT_EQ(list->Activated, (std::vector<int>{2}));
    // The last case left the selection on row 3.
    EXPECT_EQ(list->Row, 3);
}

TEST_F(SmallList, TheMouseSelectsActivatesAndOpensTheLocalMenu) {
    headless::Click(5, 3);
    headless::Drain();
    EXPECT_EQ(list->Row, 3);
    headless::Click(5, 7); // below the last item
    headless::Drain();
    EXPECT_EQ(list->Row, 3) << "a row without an item selects nothing";

    // A drag from row 0 to row 2 moves the selection without activating anything.
    headless::MouseDown(5, 0);
    headless::MouseMove(5, 1);
    headless::MouseMove(5, 2);
    headless::MouseUp(5, 2);
    headless::Drain();
    EXPECT_EQ(list->Row, 2) << "dragging moves the selection";
    EXPECT_TRUE(list->Activated.empty());

    // A click, then a press with a click count of 2, makes the double click.
    headless::Click(5, 1);
    headless::MouseDown(5, 1, MouseLeft, 2);
    headless::MouseUp(5, 1);
    headless::Drain();
    EXPECT_EQ(list->Activated, (std::vector<int>{1})) << "a double click activates";

    // A right click first selects row 4, then asks for a popup menu.
    headless::Click(5, 4, MouseRight);
    headless::Drain();
    EXPECT_EQ(list->Row, 4);
    ASSERT_FALSE(headless::MenuRequests().empty());
    EXPECT_EQ(headless::MenuRequests().back().Kind, "popup");
    EXPECT_EQ(headless::MenuRequests().back().Name, "Local") << "the map names no local menu";
    // Once the map names a local menu, the popup asks for that name.
    ListMap->SetMenu(1, "ListMenu");
    headless::Click(5, 0, MouseRight);
    headless::Drain();
    EXPECT_EQ(headless::MenuRequests().back().Name, "ListMenu");
    EXPECT_EQ(list->Row, 0);

    // Row 9 is the status row. The press neither moves the selection nor is captured by the list's
    // view.
    headless::MouseDown(5, 9); // the status row is the pane's
    headless::Drain();
    EXPECT_EQ(list->Row, 0);
    EXPECT_EQ(view->MView->MouseCaptured, 0);
    EXPECT_EQ(Pane()->MouseCaptured, 1);
}

TEST_F(LongList, ScrollBarsMoveTheTopAndTheSelectionTogether) {
    struct Case {
        int command;
        long param;
        int wantRow, wantTop, wantLeft;
    };
    // Every case starts at row 5 with the top at 0. The thumb at 30 sets the top to 30 and the row
    // to 35. A line down moves both by one, a page by 20, and HScrollPgRt moves LeftCol by the
    // 40-column width. An oversized thumb position clamps the top to 80 and the row to 99.
    const Case cases[] = {
        {EventCmdVScrollMove, 30, 35, 30, 0}, // the thumb moves the selection by as many rows
        {EventCmdVScrollDown, 0, 6, 1, 0},          {EventCmdVScrollUp, 0, 5, 0, 0},
        {EventCmdVScrollPgDn, 0, 25, 20, 0},        {EventCmdVScrollPgUp, 0, 0, 0, 0},
        {EventCmdHScrollMove, 7, 5, 0, 7},          {EventCmdHScrollPgRt, 0, 5, 0, 40},
        {EventCmdHScrollRight, 0, 5, 0, 1},         {EventCmdHScrollLeft, 0, 5, 0, 0},
        {EventCmdVScrollMove, 1L << 40, 99, 80, 0},
    };
    for (const Case &c : cases) {
        At(5, 0);
        list->LeftCol = 0;
        headless::Command(c.command, c.param, nullptr, Pane());
        headless::Drain();
        EXPECT_EQ(list->Row, c.wantRow) << "command " << c.command;
        EXPECT_EQ(list->TopRow, c.wantTop) << "command " << c.command;
        EXPECT_EQ(list->LeftCol, c.wantLeft) << "command " << c.command;
    }
}

TEST_F(SmallList, EachViewKeepsItsOwnPositionAndOnlyTheActivePaneShowsTheSelection) {
    headless::Press("Down Down");
    headless::Drain();
    // The active pane before the split.
    GxView *upper = Pane();
    ASSERT_EQ(app.WinHSplit(upper), 1) << "the new pane shows the list too";
    // After the split, Pane() is the new lower pane, which has the focus.
    GxView *lower = Pane();
    ASSERT_NE(upper, lower);
    EView *lowerView = ActiveView;
    headless::Press("Up Up");
    headless::Drain();
    // list->Row follows the active view's port, here the lower one.
    EXPECT_EQ(list->Row, 0);
    EXPECT_EQ(list->PortOfView(lowerView)->Row, 0);
    EXPECT_EQ(list->PortOfView(view)->Row, 2) << "the other view keeps its own selection";
    EXPECT_EQ(headless::CaretOf(upper).Y, 2) << "the caret moves only in the active pane";
    EXPECT_EQ(headless::CaretOf(lower).Y, 0);
    // BandOf gives each pane's first screen row, so each pane's rows are addressed from its own
    // top.
    const int upperTop = headless::BandOf(upper).Y;
    const int lowerTop = headless::BandOf(lower).Y;
    EXPECT_EQ(headless::AttrRuns(upperTop + 2), "07*40") << "inactive: in LIST.Normal";
    EXPECT_EQ(headless::AttrRuns(lowerTop), "1F*40");

    // F12 moves the focus back up, and list->Row follows to the upper port's 2.
    headless::Press("F12"); // back to the upper pane, which takes its own position back
    headless::Drain();
    EXPECT_EQ(list->Row, 2);
    EXPECT_EQ(headless::AttrRuns(upperTop + 2), "1F*40");
}

TEST_F(LongList, TheWheelScrollsThePaneUnderThePointerAndLeavesTheFocus) {
    GxView *upper = Pane();
    ASSERT_EQ(app.WinHSplit(upper), 1);
    EView *lowerView = ActiveView;
    // Down selects row 1 in the active lower pane. The scroll commands below go to the upper pane
    // and move only its port: its top goes to 3 and pulls that port's selection from 0 to 3.
    headless::Press("Down");
    for (int i = 0; i < 3; i++)
        headless::Command(EventCmdVScrollDown, 0, nullptr, upper);
    headless::Drain();
    EXPECT_EQ(ActiveView, lowerView) << "the focus stays";
    EXPECT_EQ(list->Row, 1);
    EXPECT_EQ(list->TopRow, 0);
    EXPECT_EQ(list->PortOfView(view)->TopRow, 3);
    EXPECT_EQ(list->PortOfView(view)->Row, 3);
    // Screen row 0 is the upper pane's top, now item 3. The lower pane still shows item 0 first.
    EXPECT_EQ(headless::Text(0), "item 3");
    EXPECT_EQ(headless::Text(headless::BandOf(Pane()).Y), "item 0");
}

} // namespace
