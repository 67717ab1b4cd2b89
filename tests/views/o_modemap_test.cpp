// The key-binding list through the headless front end: the bindings of an event map and its
// parent, chords written out, macro items in their text forms, and over-long lines cut.

#include <string>
#include <vector>

#include "views/list_fixture.h"
#include "views/o_modemap.h"

namespace {

// Binds six keys in Map and one in Parent, each in a different macro form, then opens a frame on a
// one-line buffer whose active view the tests compare with the list.
class EventMapViewTest : public ListTest {
  protected:
    EventMapViewTest() {
        // The only binding in the parent map, so the list shows a second section, headed by the
        // parent's name alone.
        Bind(Parent.get(), "F3", MakeMacro({{cmd::FileOpen, ""}}));
        Bind(Map.get(), "F7", MakeMacro({{cmd::BlockBegin, ""}}));
        Bind(Map.get(), "C+K_C+B", MakeMacro({{cmd::BlockBegin, ""}}));
        Bind(Map.get(), "C+O_C+A_X", MakeMacro({{cmd::ToggleAutoIndent, ""}}));
        int repeated = NewMacro(nullptr);
        // A count of 3 is listed before the command, as 3:MoveDown.
        AddMacroCommand(repeated, cmd::MoveDown, 3, 0);
        Bind(Map.get(), "F2", repeated);
        int number = MakeMacro({{cmd::MoveToLine, ""}});
        // A number argument follows its command in the listing, as MoveToLine 12.
        AddMacroNumber(number, 12);
        Bind(Map.get(), "C+G", number);
        // A text argument is listed in single quotes, blank kept: Find 'ab c'.
        Bind(Map.get(), "C+F", MakeMacro({{cmd::Find, "ab c"}}));
        buffer = NewBuffer("/src/a.c", {"a"});
        OpenFrame(buffer);
        view = ActiveView;
    }

    // The command must succeed (1), and draining lets the list be drawn before its rows are read.
    EventMapView *ShowMap() {
        EXPECT_EQ(Run(cmd::ViewModeMap), 1);
        headless::Drain();
        return TheEventMapView;
    }
    // Reads the first count screen rows as plain text.
    std::vector<std::string> Rows(int count) {
        std::vector<std::string> rows;
        for (int y = 0; y < count; y++)
            rows.push_back(headless::Text(y));
        return rows;
    }

    std::unique_ptr<EEventMap> ViewMap = std::make_unique<EEventMap>("EVENTMAPVIEW", ListMap.get());
    EBuffer *buffer = nullptr;
    EView *view = nullptr;
};

TEST_F(EventMapViewTest, ListsTheMapThenItsParentNewestBindingFirst) {
    EventMapView *list = ShowMap();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(view->Model, list);
    // Keys come last-bound first and are right-aligned to 13 columns: C+F is 10 blanks and 3
    // letters, C+O_C+A_X 4 blanks and 9, then three blanks before the macro.
    const std::vector<std::string> expected = {
        "T-PLAIN: T-MODEL",
        "          C+F   Find 'ab c'",
        "          C+G   MoveToLine 12",
        "           F2   3:MoveDown",
        "    C+O_C+A_X   ToggleAutoIndent",
        "      C+K_C+B   BlockBegin",
        "           F7   BlockBegin",
        "",
        "T-MODEL",
        "           F3   FileOpen",
    };
    // One row past the ten items is read to see what follows the parent's section.
    EXPECT_EQ(Rows(int(expected.size()) + 1), [&] {
        auto rows = expected;
        rows.push_back(""); // a map without parent has no empty line after its keys
        return rows;
    }());
    // Ten items: two headings, seven bindings and the empty separator line.
    EXPECT_EQ(list->Count, int(expected.size()));
    EXPECT_EQ(list->ItemText(5), "      C+K_C+B   BlockBegin ") << "each item ends with a blank";
    EXPECT_EQ(headless::Title(), "EventMapView: T-PLAIN");
    EXPECT_EQ(headless::ShortTitle(), "EventMapView");
    // The status row is 80 columns: the name padded to 75 (9 + 66), a bar, then row 1 of 10.
    EXPECT_EQ(headless::Text(-1), "Event Map" + std::string(66, ' ') +
                                      "\u2502"
                                      "1/10");

    // Down moves to row 1; Enter there leaves the list in the view.
    headless::Press("Down Enter");
    headless::Drain();
    EXPECT_EQ(view->Model, list) << "the lines cannot be activated";
    // Activate fails (0) and the row stays where Down put it.
    EXPECT_EQ(Run(cmd::Activate), 0);
    EXPECT_EQ(list->Row, 1);
}

TEST_F(EventMapViewTest, LongMacrosEndTheirLineWithDots) {
    int many = NewMacro(nullptr);
    for (int i = 0; i < 300; i++)
        AddMacroCommand(many, cmd::BlockBegin, 1, 0);
    Bind(Map.get(), "F8", many);
    Bind(Map.get(), "F9", MakeMacro({{cmd::Find, std::string(5000, 's')}}));
    Bind(Map.get(), "F7", MakeMacro({{cmd::Find, std::string(1960, 't')}}));
    EventMapView *list = ShowMap();
    ASSERT_NE(list, nullptr);
    struct Case {
        int Line;
        std::string Start, End;
    };
    const Case cases[] = {
        {1, "           F7   Find 'ttt", "ttt' ..."},         // the last item takes the line past the length
        {2, "           F9   Find 'sss", "sss..."},           // one string longer than a line holds
        {3, "           F8   BlockBegin ", "BlockBegin ..."}, // items past the length left out
    };
    for (const Case &c : cases) {
        const std::string line = list->ItemText(c.Line);
        EXPECT_EQ(line.substr(0, c.Start.size()), c.Start);
        ASSERT_GE(line.size(), c.End.size());
        EXPECT_EQ(line.substr(line.size() - c.End.size()), c.End) << c.Start;
        // Each case must be cut to a length between these bounds, whatever the macro's size.
        EXPECT_GT(line.size(), 1950u) << c.Start;
        EXPECT_LT(line.size(), 2048u) << c.Start;
    }
}

// A chord of very many keys is listed on its one line, its keys cut, without a call nested for each.
TEST_F(EventMapViewTest, AChordOfManyKeysIsListedOnItsLine) {
    std::string chord = "C+W";
    for (int i = 1; i < 100000; i++)
        chord += "_C+W";
    Bind(Map.get(), chord.c_str(), MakeMacro({{cmd::BlockEnd, ""}}));
    EventMapView *list = ShowMap();
    ASSERT_NE(list, nullptr);
    const std::string line = list->ItemText(1);
    // Only nine keys, 35 characters, are kept, and the key column widens past 13 to hold them.
    EXPECT_EQ(line, "C+W_C+W_C+W_C+W_C+W_C+W_C+W_C+W_C+W   BlockEnd ");
}

TEST_F(EventMapViewTest, TheOneListIsRefilledForAnotherMap) {
    EventMapView *first = ShowMap();
    ASSERT_NE(first, nullptr);
    headless::Press("C+PgDn");
    headless::Drain();
    EEventMap other("T-OTHER", nullptr);
    Bind(&other, "C+Q", MakeMacro({{cmd::ExitEditor, ""}}));
    EMode mode(nullptr, &other, "T-OTHERMODE");
    buffer->Mode = &mode;
    view->ShowModel(buffer);
    // Showing the map again reuses the same view, refilled with the other map's single binding.
    EXPECT_EQ(ShowMap(), first);
    EXPECT_EQ(Rows(3), (std::vector<std::string>{"T-OTHER", "          C+Q   ExitEditor", ""}));
    EXPECT_EQ(first->Count, 2);
    EXPECT_EQ(headless::Title(), "EventMapView: T-OTHER");
    // The list is closed and the fixture's mode put back before mode and other, both locals, go
    // out of scope.
    view->CloseModel(first);
    buffer->Mode = Mode.get();
}

} // namespace
