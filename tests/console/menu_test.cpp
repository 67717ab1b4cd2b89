// The console's menus on a pseudo-terminal: the bar and its pulldowns as drawn, moved through by
// keys and by the mouse, popup menus, menus larger than the screen, and what reaches the views
// while a menu is open. The loop's turn runs on a thread of its own so that the test can watch
// the menu that it holds open.

#include <atomic>
#include <chrono>
#include <thread>

#include "config/c_color.h"
#include "config/c_globals.h"
#include "config/g_menu.h"
#include "console/con_menu.h"
#include "console/console_fixture.h"
#include "platform/pipe_slots.h"
#include "platform/term_screen.h"

namespace {

constexpr int kCmd = 0x14000;
enum : int {
    CmdOpen = kCmd + 1,
    CmdSave,
    CmdExit,
    CmdUndo,
    CmdCopy,
    CmdHelp,
    CmdOne,
    CmdTwo,
    CmdCut,
    CmdPaste,
    CmdA,
    CmdB,
    CmdOdd,
    CmdTallBase = kCmd + 100,
};

constexpr const char *kUp = "\x1b[A", *kDown = "\x1b[B", *kRight = "\x1b[C", *kLeft = "\x1b[D";
constexpr const char *kHome = "\x1b[H", *kEnd = "\x1b[F", *kPgUp = "\x1b[5~", *kPgDn = "\x1b[6~";
constexpr const char *kEsc = "\x1b", *kEnter = "\r";

std::string Sgr(int button, int x, int y, bool release = false) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) +
           (release ? "m" : "M");
}
std::string Press(int x, int y) {
    return Sgr(0, x, y);
}
std::string Drag(int x, int y) {
    return Sgr(32, x, y);
}
std::string Release(int x, int y) {
    return Sgr(0, x, y, true);
}

void Item(int menu, const char *text, int cmd) {
    int i = NewMenuItem(menu, text);
    Menus[std::size_t(menu)].Items[std::size_t(i)].Cmd = cmd;
}

// The bar: " File  Edit | Help", File's pulldown at column 0 (11 wide: Open, Save, a separator,
// Recent with a submenu, Exit), Edit's at column 6.
void BuildMenus() {
    int recent = NewMenu("Recent");
    Item(recent, "&one", CmdOne);
    Item(recent, "&two", CmdTwo);
    int file = NewMenu("File");
    Item(file, "&Open\tF3", CmdOpen);
    Item(file, "&Save\tF2", CmdSave);
    NewMenuItem(file, nullptr);
    NewNamedSubMenuItem(file, "&Recent", "Recent", -1);
    Item(file, "E&xit", CmdExit);
    int edit = NewMenu("Edit");
    Item(edit, "&Undo", CmdUndo);
    Item(edit, "&Copy", CmdCopy);
    int bar = NewMenu("Main");
    NewNamedSubMenuItem(bar, "&File", "File", -1);
    NewNamedSubMenuItem(bar, "&Edit", "Edit", -1);
    NewMenuItem(bar, nullptr);
    Item(bar, "&Help", CmdHelp);
    int more = NewMenu("More");
    Item(more, "&A", CmdA);
    Item(more, "&B", CmdB);
    int local = NewMenu("Local");
    Item(local, "&Cut", CmdCut);
    Item(local, "&Paste", CmdPaste);
    NewNamedSubMenuItem(local, "&More", "More", -1);
    // Item texts whose hot keys are odd: none, a mark at the end, a byte above 0x7F, "&&".
    int odd = NewMenu("Odd");
    Item(odd, "Plain", CmdOdd + 1);
    Item(odd, "Trail&", CmdOdd + 2);
    Item(odd, "&\xe9t\xe9", CmdOdd + 3);
    Item(odd, "&&Amp", CmdOdd + 4);
    int tall = NewMenu("Tall");
    for (int i = 0; i < 40; i++) {
        char text[16];
        std::snprintf(text, sizeof text, "Item %02d", i);
        Item(tall, text, CmdTallBase + i);
    }
    int wide = NewMenu("Wide");
    Item(wide, "&Short", CmdOdd + 10);
    Item(wide, ("&Long " + std::string(100, 'x')).c_str(), CmdOdd + 11);
}

constexpr int kActiveBack = 4; // Menu.ActiveItem 0x1F: blue
constexpr int kNormalBack = 7; // Menu.NormalItem 0x70: white
static_assert(kActiveBack == AnsiColor(1) && kNormalBack == AnsiColor(7));

class Menu : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        Saved.swap(Menus);
        BuildMenus();
        MouseNotePos(-1, -1); // no pointer seen yet: popups open at the screen's centre
        Frame = new GFrame(-1, -1);
        Frame->SetMenu("Main");
        View = new RecordingView(Frame);
        Frame->Repaint();
        Show();
    }
    void TearDown() override {
        Finish();
        Menus.swap(Saved);
        ConsoleTest::TearDown();
    }

    // One turn of the loop, on its own thread.
    void Turn() {
        Done = false;
        App = std::thread([this] {
            gui->ProcessEvent();
            Done = true;
        });
    }
    // The turn's end (its menu closed); Esc keys close a menu that stays open. false when it had
    // to be closed that way.
    bool Finish() {
        if (!App.joinable()) return true;
        bool ended = Term.WaitUntil([this] { return Done.load(); });
        while (!Done) {
            Term.Type(kEsc);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        App.join();
        // What the menu left unread (a release after the press that closed it) is not the next
        // case's.
        GEvent e;
        while (ConsoleGetEvent(0x5F3, &e, 30, 1) == 0) {
        }
        return ended;
    }
    // Types the steps with a pause after each, so that a lone Esc is told from Alt and mouse
    // moves are not merged across steps.
    void Play(const std::vector<std::string> &steps) {
        for (const std::string &s : steps) {
            Term.Type(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(s == kEsc ? 100 : 30));
        }
    }
    std::string Cells(int x, int y, int n) const {
        std::string out;
        for (int i = 0; i < n; i++)
            AppendUtf8(out, Term.At(x + i, y).Ch);
        return out;
    }
    static int Length(const std::string &utf8) {
        int n = 0;
        for (unsigned char c : utf8)
            n += (c & 0xC0) != 0x80;
        return n;
    }
    // Waits until the cells from (x, y) show text; on failure says what they show.
    ::testing::AssertionResult Shows(int x, int y, const std::string &text) {
        if (Term.WaitUntil([&] { return Cells(x, y, Length(text)) == text; }, 2000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at " << x << "," << y << " expected \"" << text
                                             << "\", got \"" << Cells(x, y, Length(text)) << "\"";
    }
    ::testing::AssertionResult BackAt(int x, int y, int back) {
        if (Term.WaitUntil([&] { return Term.At(x, y).Bg == back; }, 2000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "background at " << x << "," << y << ": expected " << back << ", got " << Term.At(x, y).Bg;
    }
    // The command that the view received, 0 for none.
    int Chosen() const {
        for (const GEvent &e : View->Events)
            if (e.What == EventCommand) return e.Command;
        return 0;
    }
    int MouseEventsSeen() const {
        int n = 0;
        for (const GEvent &e : View->Events)
            n += (e.What & 0xF0) != 0;
        return n;
    }

    struct Case {
        const char *Name;
        std::vector<std::string> Steps;
        int Expect; // the command chosen, 0 for none
    };
    // Each case from a fresh view's events; open: how its menu opens (before the steps).
    void RunCases(const std::vector<Case> &cases, const std::function<void()> &open) {
        for (const Case &c : cases) {
            View->Events.clear();
            if (open) open();
            Turn();
            Play(c.Steps);
            bool ended = Finish();
            EXPECT_TRUE(ended) << c.Name << ": the menu stayed open";
            EXPECT_EQ(Chosen(), c.Expect) << c.Name;
            EXPECT_EQ(MouseEventsSeen(), 0) << c.Name << ": a view saw the mouse while a menu was open";
        }
    }

    std::vector<MenuEntry> Saved;
    GFrame *Frame = nullptr;
    RecordingView *View = nullptr;
    std::thread App;
    std::atomic<bool> Done{true};
};

TEST_F(Menu, TheBarAndItsPulldownsAsDrawn) {
    Frame->OpenMenuByKey(0);
    Turn();
    EXPECT_TRUE(Shows(0, 0, "  File  Edit │ Help  "));
    EXPECT_TRUE(BackAt(3, 0, kActiveBack)) << "File is selected";
    EXPECT_TRUE(BackAt(9, 0, kNormalBack));
    EXPECT_TRUE(Shows(0, 1, "┌─────────┐."));
    EXPECT_TRUE(Shows(0, 2, "│ Open F3 │.."));
    EXPECT_TRUE(Shows(0, 3, "│ Save F2 │.."));
    EXPECT_TRUE(Shows(0, 4, "│─────────│."));
    EXPECT_TRUE(Shows(0, 5, "│ Recent →│."));
    EXPECT_TRUE(Shows(0, 6, "│ Exit    │."));
    EXPECT_TRUE(Shows(0, 7, "└─────────┘."));
    EXPECT_TRUE(BackAt(3, 2, kActiveBack)) << "the first item is selected";
    EXPECT_TRUE(BackAt(3, 3, kNormalBack));
    EXPECT_EQ(Term.At(2, 3).Fg, AnsiColor(4)) << "Save's hot key in Menu.NormalChar";

    Play({kRight});
    EXPECT_TRUE(Shows(6, 1, "┌──────┐"));
    EXPECT_TRUE(Shows(0, 2, "......│ Undo │"));
    EXPECT_TRUE(BackAt(9, 0, kActiveBack));

    // Esc closes the pulldown only; the bar's hot key opens another, and Left in it goes back.
    Play({kEsc});
    EXPECT_TRUE(Shows(0, 1, ".............."));
    EXPECT_TRUE(BackAt(9, 0, kActiveBack)) << "the bar stays open on Edit";
    Play({"f"});
    EXPECT_TRUE(Shows(0, 1, "┌─────────┐"));
    Play({kEsc, "e"});
    EXPECT_TRUE(Shows(0, 1, "......┌──────┐"));
    Play({kLeft});
    EXPECT_TRUE(Shows(0, 1, "┌─────────┐."));

    // A submenu opens beside its item, its first item level with it.
    Play({kUp, kUp, kEnter});
    EXPECT_TRUE(Shows(10, 4, "┌─────┐"));
    EXPECT_TRUE(Shows(0, 5, "│ Recent →│ one │"));

    Play({kEsc, kEsc, kEsc});
    EXPECT_TRUE(Finish());
    EXPECT_EQ(Chosen(), 0);
    Show();
    EXPECT_EQ(Term.Row(0), "  File  Edit │ Help");
    EXPECT_EQ(Term.At(3, 0).Bg, kNormalBack) << "the bar is drawn without a selection again";
    EXPECT_EQ(Cells(0, 2, 12), "............") << "the screen under the menus is given back";
}

// The frame asks for its bar on every update and writes it again only when something it shows
// changed or something else wrote over its row.
TEST_F(Menu, TheBarFollowsEveryChangeOfWhatItShows) {
    const TAttr savedNormal = UIColors[int(UiColor::MenuNormalItem)].Attr;
    const int savedAscii = AsciiDrawChars;
    const int green = AnsiColor(2);
    const struct {
        const char *Name;
        std::function<void()> Change;
        const char *Row;
        int Back; // under the first item's text
    } cases[] = {
        {"nothing changed", [] {}, "  File  Edit │ Help", kNormalBack},
        {"a view wrote over the row",
         [] {
             ScreenFillBox(0, 0, 80, 1, TCell{U'x', 0x07});
         },
         "  File  Edit │ Help", kNormalBack},
        {"an item added", [] { Item(LookupMenu("Main"), "&Tools", CmdA); }, "  File  Edit │ Help  Tools",
         kNormalBack},
        {"a colour set", [] { UIColors[int(UiColor::MenuNormalItem)].Attr = 0x2F; },
         "  File  Edit │ Help  Tools", green},
        {"ASCII lines", [] { AsciiDrawChars = 1; }, "  File  Edit | Help  Tools", green},
        {"another menu", [this] { Frame->SetMenu("Edit"); }, "  Undo  Copy", green},
    };
    for (const auto &c : cases) {
        c.Change();
        Show();
        EXPECT_EQ(Term.Row(0), c.Row) << c.Name;
        EXPECT_EQ(Term.At(3, 0).Bg, c.Back) << c.Name;
    }
    UIColors[int(UiColor::MenuNormalItem)].Attr = savedNormal;
    AsciiDrawChars = savedAscii;
}

TEST_F(Menu, KeysMoveThroughTheMenusAndChoose) {
    RunCases(
        {
            {"Enter on the first item", {kEnter}, CmdOpen},
            {"Down skips the separator and opens the submenu", {kDown, kDown, kEnter, kEnter}, CmdOne},
            {"Up wraps to the last item", {kUp, kEnter}, CmdExit},
            {"End and Home", {kEnd, kHome, kEnter}, CmdOpen},
            {"PgDn and PgUp", {kPgDn, kEnter}, CmdExit},
            {"PgUp", {kDown, kPgUp, kEnter}, CmdOpen},
            {"a hot key chooses at once", {"s"}, CmdSave},
            {"a hot key inside the text", {"X"}, CmdExit},
            {"hot keys through a submenu", {"r", "T"}, CmdTwo},
            {"Right on the bar, then a hot key", {kRight, "c"}, CmdCopy},
            {"Left wraps the bar past the separator to an item without a pulldown", {kLeft, kEnter}, CmdHelp},
            {"End on the bar from a closed pulldown", {kEsc, kEnd, kEnter}, CmdHelp},
            {"Home on the bar", {kEsc, kEnd, kHome, kEnter}, CmdOpen},
            {"a hot key on the bar", {kEsc, "h"}, CmdHelp},
            {"Left in a submenu goes back along the bar", {"r", kLeft, kEnter}, CmdHelp},
            {"keys with Alt or Ctrl and unknown keys do nothing", {"\x1bs", "\x13", "q", kEnter}, CmdOpen},
            {"Esc Esc leaves", {kEsc, kEsc}, 0},
        },
        [this] { Frame->OpenMenuByKey(0); });

    // The key given with the request picks the pulldown; an unknown one the first.
    RunCases({{"opened on Edit", {kEnter}, CmdUndo}}, [this] { Frame->OpenMenuByKey('e'); });
    RunCases({{"opened on an unknown key", {kEnter}, CmdOpen}}, [this] { Frame->OpenMenuByKey('z'); });
}

TEST_F(Menu, TheMouseOpensMovesAndChooses) {
    RunCases(
        {
            {"click File, then click Save",
             {Press(3, 0), Release(3, 0), Press(3, 3), Release(3, 3)},
             CmdSave},
            {"drag from Edit down to Copy", {Press(9, 0), Drag(9, 3), Release(9, 3)}, CmdCopy},
            {"drag along the bar to another pulldown",
             {Press(3, 0), Drag(9, 0), Drag(9, 2), Release(9, 2)},
             CmdUndo},
            {"drag through Recent into its submenu",
             {Press(3, 0), Drag(3, 5), Drag(12, 6), Release(12, 6)},
             CmdTwo},
            {"back onto the item that opened the submenu",
             {Press(3, 0), Drag(3, 5), Drag(12, 5), Drag(4, 5), Release(4, 5), Press(12, 5), Release(12, 5)},
             CmdOne},
            {"a release on a separator closes the pulldown only",
             {Press(3, 0), Drag(3, 4), Release(3, 4), kEsc},
             0},
            {"a click outside closes", {Press(3, 0), Release(3, 0), Press(40, 10), Release(40, 10)}, 0},
            {"a click on the open item closes", {Press(3, 0), Release(3, 0), Press(3, 0), Release(3, 0)}, 0},
            {"a drag off every menu chooses nothing",
             {Press(3, 0), Drag(3, 3), Drag(40, 12), Release(40, 12)},
             0},
            {"a click on the bar's empty space, then on Help", {Press(40, 0), Release(40, 0)}, 0},
            {"a click on an item without a pulldown", {Press(16, 0), Release(16, 0)}, CmdHelp},
            {"keys after a click", {Press(9, 0), Release(9, 0), kDown, kDown, kEnter}, CmdCopy},
        },
        nullptr);
}

TEST_F(Menu, PopupMenus) {
    // Without a pointer the popup opens at the screen's centre.
    Frame->ShowPopupMenu("Local");
    Turn();
    EXPECT_TRUE(Shows(40, 12, "┌───────┐"));
    EXPECT_TRUE(Shows(40, 13, "│ Cut   │"));
    EXPECT_TRUE(Shows(40, 15, "│ More →│"));
    Play({"p"});
    EXPECT_TRUE(Finish());
    EXPECT_EQ(Chosen(), CmdPaste);

    // In the bottom right corner it opens to the left and upwards; so does its submenu, to the
    // left of its parent box.
    View->Events.clear();
    MouseNotePos(79, 24);
    Frame->ShowPopupMenu("Local");
    Turn();
    EXPECT_TRUE(Shows(71, 20, "┌───────┐"));
    Play({"m"});
    EXPECT_TRUE(Shows(67, 21, "┌───┐"));
    EXPECT_TRUE(Shows(67, 22, "│ A │ Paste"));
    Play({Press(69, 23), Release(69, 23)});
    EXPECT_TRUE(Finish());
    EXPECT_EQ(Chosen(), CmdB);

    // A name that is no menu opens nothing.
    View->Events.clear();
    Frame->ShowPopupMenu("NoSuchMenu");
    Turn();
    EXPECT_TRUE(Finish());
    EXPECT_TRUE(View->Events.empty());

    MouseNotePos(-1, -1);
    RunCases(
        {
            {"no hot key", {"p", kEnter}, CmdOdd + 1},
            {"a mark at the end of the text is no hot key", {"t", kDown, kEnter}, CmdOdd + 2},
            {"a byte above 0x7F", {"\xe9"}, CmdOdd + 3},
            {"a doubled mark", {"&"}, CmdOdd + 4},
            {"a click inside", {Press(42, 12 + 3), Release(42, 12 + 3)}, CmdOdd + 3},
            {"a press outside leaves", {Press(2, 2), Release(2, 2)}, 0},
        },
        [this] {
            MouseNotePos(-1, -1);
            Frame->ShowPopupMenu("Odd");
        });
}

TEST_F(Menu, MenusLargerThanTheScreenStayUsable) {
    // 40 items on 25 rows: the box fills the height and its items follow the selection.
    Frame->ShowPopupMenu("Tall");
    Turn();
    EXPECT_TRUE(Shows(40, 0, "┌─────────┐"));
    EXPECT_TRUE(Shows(40, 23, "│ Item 22 │"));
    EXPECT_TRUE(Shows(40, 24, "└─────────┘"));
    Play({kEnd});
    EXPECT_TRUE(Shows(40, 23, "│ Item 39 │"));
    EXPECT_TRUE(BackAt(43, 23, kActiveBack));
    EXPECT_TRUE(Shows(40, 1, "│ Item 17 │"));
    Play({kDown});
    EXPECT_TRUE(Shows(40, 1, "│ Item 00 │")) << "Down wraps to the first item, in sight again";
    Play({kUp, Press(44, 5), Release(44, 5)});
    EXPECT_TRUE(Finish());
    EXPECT_EQ(Chosen(), CmdTallBase + 21) << "the click chooses the item shown there";

    // An item wider than the screen: the box is the screen's width, its right border in sight.
    View->Events.clear();
    MouseNotePos(-1, -1);
    Frame->ShowPopupMenu("Wide");
    Turn();
    EXPECT_TRUE(Shows(0, 12, "┌───"));
    EXPECT_TRUE(Shows(78, 12, "─┐"));
    EXPECT_TRUE(Shows(0, 14, "│ Long xxx"));
    EXPECT_TRUE(Shows(77, 14, "x │"));
    Play({kDown, kEnter});
    EXPECT_TRUE(Finish());
    EXPECT_EQ(Chosen(), CmdOdd + 11);
}

TEST_F(Menu, AResizeClosesTheMenuAndLaysTheFrameOut) {
    Frame->OpenMenuByKey(0);
    Turn();
    ASSERT_TRUE(Shows(0, 1, "┌─────────┐"));
    Term.Resize(60, 20);
    EXPECT_TRUE(Finish());
    EXPECT_EQ(Chosen(), 0);
    EXPECT_EQ(View->Peer->Width, 59);
    EXPECT_EQ(View->Peer->Height, 18);
    Show();
    EXPECT_EQ(Cells(0, 2, 12), "............");
    EXPECT_EQ(Term.Row(0), "  File  Edit │ Help");
}

TEST_F(Menu, ChildOutputStillReachesItsViewWhileAMenuIsOpen) {
    std::atomic<int> notified{0};
    View->OnEvent = [&](GEvent &e) {
        if (e.What == EventNotify) notified++;
    };
    PipeSlot &slot = PipeSlotAt(2);
    int model = 0;
    slot.Used = 1;
    slot.NotifyModel = reinterpret_cast<EModel *>(&model);
    Frame->OpenMenuByKey(0);
    Turn();
    ASSERT_TRUE(Shows(0, 1, "┌─────────┐"));
    RepostPipeData(2);
    EXPECT_TRUE(Term.WaitUntil([&] { return notified.load() == 1; }));
    EXPECT_FALSE(Done.load()) << "the menu stays open";
    Play({kEnter});
    EXPECT_TRUE(Finish());
    slot.Used = 0;
    slot.NotifyModel = nullptr;
    EXPECT_EQ(Chosen(), CmdOpen);
}

TEST(MenuHotKeys, TheCharacterAfterTheFirstMark) {
    const struct {
        const char *Text;
        int Key;
    } cases[] = {
        {"&File", 'F'}, {"E&xit", 'X'}, {"Plain", 0},         {"Trail&", 0},
        {"", 0},        {"&&Amp", '&'}, {"&\xe9t\xe9", 0xE9}, {"a&b&c", 'B'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MenuHotKey(c.Text), c.Key) << "\"" << c.Text << "\"";
}

} // namespace

namespace {

// A table read from elsewhere may hold a menu that opens itself: each press opened one more level
// until the stack ran out. Levels stop at the bound, and as many Esc keys close them all.
TEST_F(Menu, AMenuThatOpensItselfNestsOnlySoDeep) {
    int loop = NewMenu("Loop");
    NewSubMenuItem(loop, "&Again", loop, -1);
    Frame->ShowPopupMenu("Loop");
    Turn();
    std::vector<std::string> steps(kMaxMenuDepth + 10, "a");
    steps.insert(steps.end(), kMaxMenuDepth, kEsc);
    Play(steps);
    EXPECT_TRUE(Finish()) << "more levels were open than the bound";
}

} // namespace
