// Key dispatch: chords through the event map and its parents, the "[key]" text, the override map,
// menu picks in the middle of a chord, and what reaches the view when no map binds a key.

#include "config/c_commands.h"
#include "views/editor_fixture.h"

namespace {

using Log = std::vector<std::string>;

class KeysTest : public EditorTest {
  protected:
    // The parent's map holds "C+O B" under its own C+O prefix, while the sub-map's C+O holds C+A
    // and X. "C+O B" still runs 13, so a prefix that fails in the sub-map goes on to the parent's.
    // The override map has no parent.
    KeysTest() {
        // Parents first, as a configuration defines them: a sub-map links to its parent's.
        Bind(Parent.get(), "C+O_B", MakeMacro({{13, ""}}));
        Bind(Parent.get(), "C+P", MakeMacro({{14, ""}}));
        Bind(Map.get(), "C+K", MakeMacro({{10, ""}}));
        Bind(Map.get(), "C+O_C+A", MakeMacro({{11, ""}}));
        Bind(Map.get(), "C+O_X_Y", MakeMacro({{12, ""}}));
        Bind(Map.get(), "%_%", MakeMacro({{15, ""}}));
        Override = std::make_unique<EEventMap>("T-OVER", nullptr);
        Bind(Override.get(), "C+W", MakeMacro({{20, ""}}));
        Bind(Override.get(), "C+Q_C+E", MakeMacro({{21, ""}}));
        model = NewLogModel("m");
        OpenFrame(model);
        Calls.clear();
    }
    // Both pointers can be left pointing at maps this test owns and destroys, so they are cleared
    // before the maps go.
    ~KeysTest() override { app.OverrideMap = app.PrefixMap = nullptr; }

    std::unique_ptr<EEventMap> Override;
    LogModel *model = nullptr;
};

// Turns a key spec into its numeric code as text, the form LogModel writes after "key".
std::string Code(const char *keySpec) {
    return std::to_string(headless::KeyCode(keySpec));
}

TEST_F(KeysTest, ChordTable) {
    struct Case {
        const char *keys;
        Log calls;          // what reached the model
        const char *prefix; // the chord text afterwards
    };
    // A second key unbound under a prefix ends the chord and is swallowed, not typed; a pending
    // prefix shows each key in brackets. The "%" rows check that a key name is shown literally and
    // never read as a format.
    const Case cases[] = {
        {"C+K", {"m prepare", "m 10"}, ""},
        {"C+O", {}, "[C+O]"},
        {"C+O C+A", {"m prepare", "m 11"}, ""},
        {"C+O Z", {}, ""}, // swallowed, not typed
        {"C+O X", {}, "[C+O][X]"},
        {"C+O X Y", {"m prepare", "m 12"}, ""},
        {"C+O X Q", {}, ""},
        {"C+O B", {"m prepare", "m 13"}, ""},
        {"C+P", {"m prepare", "m 14"}, ""},
        {"q", {"m key " + Code("q")}, ""}, // unbound: on to the view
        {"% %", {"m prepare", "m 15"}, ""},
        {"%", {}, "[%]"}, // a key name is data, never a format
    };
    for (const Case &c : cases) {
        // Clearing the prefix map and the chord text makes each row start outside any chord.
        Calls.clear();
        app.PrefixMap = nullptr;
        KeyPrefixText[0] = 0;
        headless::Press(c.keys);
        headless::Drain();
        EXPECT_EQ(Calls, c.calls) << "keys " << c.keys;
        EXPECT_STREQ(KeyPrefixText, c.prefix) << "keys " << c.keys;
        EXPECT_EQ(Message(ActiveView), c.prefix) << "the chord text is the message; keys " << c.keys;
    }
}

TEST_F(KeysTest, TheChordTextShowsOnTheStatusRow) {
    headless::Press("C+O X");
    // The check runs while the chord is pending, so it reads the status row before Q ends the
    // chord.
    headless::Then([] { EXPECT_EQ(headless::Text(-1), "[C+O][X]"); });
    headless::Press("Q");
    headless::Drain();
    EXPECT_EQ(Message(ActiveView), "") << "an unbound key ends the chord and clears the line";
}

TEST_F(KeysTest, AnUnboundKeyClearsTheMessageAndReachesTheView) {
    // An old message has to be cleared by an unbound key that then reaches the view.
    ActiveView->Msg(1, "%s", "old news");
    headless::Type("a");
    headless::Drain();
    EXPECT_EQ(Message(ActiveView), "");
    EXPECT_EQ(Calls, (Log{"m key " + Code("a")}));
}

TEST_F(KeysTest, OverrideMapIsSearchedInsteadOfTheEventMap) {
    MacroCursor none;
    // Running ChangeKeys with a map name makes that map the override and shows its name as the
    // chord text.
    int set = MakeMacro({{cmd::ChangeKeys, "T-OVER"}});
    ASSERT_EQ(app.RunMacro(Pane(), set), 1);
    EXPECT_STREQ(KeyPrefixText, "[T-OVER]");
    Calls.clear();

    headless::Press("C+W C+K");
    headless::Drain();
    // While the override is set, the event map is not searched: C+K, bound there, goes to the view
    // as a raw key.
    EXPECT_EQ(Calls, (Log{"m prepare", "m 20", "m key " + Code("C+K")}))
        << "the event map's C+K is not searched; unbound keys reach the view";
    EXPECT_STREQ(KeyPrefixText, "") << "a bound key ends the chord text, the map's name with it";

    Calls.clear();
    headless::Press("C+Q");
    headless::Then([&] { EXPECT_STREQ(KeyPrefixText, "[C+Q]"); });
    headless::Press("Z");
    headless::Then([&] {
        // Inside a chord begun in the override, an unbound key goes to the view and the chord
        // stays pending; under the event map the same case swallows the key and ends the chord.
        EXPECT_EQ(Calls, (Log{"m key " + Code("Z")})) << "unbound inside the override: to the view";
        EXPECT_STREQ(KeyPrefixText, "[C+Q]") << "the chord stays pending and shown";
    });
    headless::Press("C+E");
    headless::Drain();
    EXPECT_EQ(Calls.back(), "m 21") << "the chord begun in the override completes";

    Calls.clear();
    // Without a name the command returns 0, yet it still drops the override and its text.
    EXPECT_EQ(app.RunCommand(Pane(), cmd::ChangeKeys, none), 0) << "without a name the override goes";
    EXPECT_EQ(app.OverrideMap, nullptr);
    EXPECT_STREQ(KeyPrefixText, "");
    headless::Press("C+K");
    headless::Drain();
    EXPECT_EQ(Calls, (Log{"m prepare", "m 10"}));
}

TEST_F(KeysTest, ChangeKeysWithAnUnknownMapFails) {
    int set = MakeMacro({{cmd::ChangeKeys, "NO-SUCH-MAP"}});
    EXPECT_EQ(app.RunMacro(Pane(), set), 0);
    EXPECT_EQ(app.OverrideMap, nullptr);
}

TEST_F(KeysTest, AMenuPickDuringAChordRunsAndLeavesTheChordPending) {
    int menu = MakeMacro({{30, ""}});
    headless::Press("C+O");
    // A menu code during a pending chord runs its macro and leaves the prefix in place, so C+A
    // then completes C+O C+A.
    headless::Command(kMenuMacroBase + menu);
    headless::Then([&] {
        EXPECT_EQ(Calls, (Log{"m prepare", "m 30"}));
        EXPECT_STREQ(KeyPrefixText, "[C+O]");
    });
    headless::Press("C+A");
    headless::Drain();
    EXPECT_EQ(Calls.back(), "m 11");
}

TEST_F(KeysTest, LastEventCharFollowsTheKey) {
    struct Case {
        TKeyCode key;
        int expected;
    };
    // A plain character gives its code, 0xFF gives 255 and not a negative value, Ctrl+A gives 1,
    // and F1 or Alt+A give -1.
    const Case cases[] = {{'a', 'a'}, {0xFF, 255}, {KeyF1, -1}, {KeyModCtrl | 'A', 1}, {KeyModAlt | 'A', -1}};
    for (const Case &c : cases) {
        headless::Key(c.key);
        headless::Drain();
        EXPECT_EQ(LastEventChar, c.expected) << "key " << std::hex << c.key;
    }
}

TEST_F(KeysTest, AModifierKeyAloneIsIgnored) {
    Bind(Map.get(), "C+S", MakeMacro({{40, ""}}));
    Calls.clear();
    // A key event that carries only the modifier flag must not run the binding of Ctrl+S.
    headless::Key(KeyModifierOnly | KeyModCtrl | 'S');
    headless::Drain();
    for (const std::string &c : Calls)
        EXPECT_EQ(c.find(" 40"), std::string::npos) << "no binding runs for a modifier key";
}

TEST_F(KeysTest, APromptOnTopTakesTheKeys) {
    char text[16] = "";
    // All these keys are queued before the prompt opens, so the prompt takes them; C+K never runs
    // its macro, and the text ends in x.
    headless::Press("C+K");
    headless::Type("x\n");
    EXPECT_EQ(Pane()->PromptString("Name", sizeof text, text, 0), 1);
    EXPECT_EQ(std::string(text).back(), 'x') << "the prompt got the keys";
    EXPECT_TRUE(Calls.empty()) << "no macro runs while a prompt is on top";
}

} // namespace
