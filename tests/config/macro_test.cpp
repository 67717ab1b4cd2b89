/*
 * Tests the macro table in three stages: building macros item by item, reading arguments through a
 * MacroCursor, and running macros through MacroRunner. MacroTableTest gives each test an empty
 * table. BuildMacro feeds a compact TestItem list to the AddMacro* builders in order. The argument
 * tests then move a cursor with NextStringArgument and NextNumberArgument. The run tests use
 * RunnerHarness, whose command callback re-enters the same runner for macro ids, so nesting and
 * the recursion bound can be observed from outside.
 */
#include "config/c_commands.h"
#include "config/c_macro.h"

#include "macro_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One item of a test macro, written compactly: S("text"), N(5), V(1), Concat(), Cmd(id).
struct TestItem {
    // Value is the command id, the number or the variable id, depending on Type; Repeat and Ignore
    // are read only for Command items.
    MacroItemType Type;
    std::string Text;
    int Value = 0;
    int Repeat = 1;
    int Ignore = 0;
};

TestItem S(std::string text) {
    return {MacroItemType::String, std::move(text)};
}
TestItem N(int value) {
    return {MacroItemType::Number, "", value};
}
TestItem V(int id) {
    return {MacroItemType::Variable, "", id};
}
TestItem Concat() {
    return {MacroItemType::Concat, ""};
}
TestItem Cmd(int id, int repeat = 1, int ignore = 0) {
    return {MacroItemType::Command, "", id, repeat, ignore};
}

// The builders' results are not checked here, so an item they refuse is simply missing from the
// macro; the unnamed macro's index is returned.
int BuildMacro(const std::vector<TestItem> &items) {
    int m = NewMacro(nullptr);
    for (const TestItem &it : items) {
        switch (it.Type) {
        case MacroItemType::Command: AddMacroCommand(m, it.Value, it.Repeat, it.Ignore); break;
        case MacroItemType::Number: AddMacroNumber(m, it.Value); break;
        case MacroItemType::String: AddMacroString(m, it.Text); break;
        case MacroItemType::Variable: AddMacroVariable(m, it.Value); break;
        case MacroItemType::Concat: AddMacroConcat(m); break;
        }
    }
    return m;
}

} // namespace

using MacroBuildTest = MacroTableTest;

// Command 0 and a repeat count of 0 are both refused with 0 and add nothing. A count of 65536 is
// accepted but held at 32767, as the last check shows.
TEST_F(MacroBuildTest, CommandItemsNeedACommandAndARepeatCount) {
    int m = NewMacro("Build");
    EXPECT_EQ(AddMacroCommand(m, 0, 1, 0), 0);
    EXPECT_EQ(AddMacroCommand(m, cmd::MoveLeft, 0, 0), 0);
    EXPECT_EQ(Macros[m].Count(), 0);

    EXPECT_EQ(AddMacroCommand(m, cmd::MoveLeft, 3, 1), 1);
    // A count too large for the item is held at the largest one, never wrapped to 0.
    EXPECT_EQ(AddMacroCommand(m, cmd::MoveRight, 65536, 0), 1);
    ASSERT_EQ(Macros[m].Count(), 2);
    const MacroItem &first = Macros[m].Items[0];
    EXPECT_EQ(first.type, MacroItemType::Command);
    EXPECT_EQ(first.value, cmd::MoveLeft);
    EXPECT_EQ(first.repeat, 3);
    EXPECT_EQ(first.ignoreFailure, 1);
    EXPECT_EQ(Macros[m].Items[1].repeat, 32767);
}

// The only macro has index 0, so 1 is just past the end, while -1 and 0x1000 lie far outside the
// table.
TEST_F(MacroBuildTest, BuildersRefuseAMacroThatDoesNotExist) {
    NewMacro(nullptr);
    for (int bad : {-1, 1, 0x1000}) {
        EXPECT_EQ(AddMacroCommand(bad, cmd::MoveLeft, 1, 0), 0) << bad;
        EXPECT_EQ(AddMacroString(bad, "x"), 0) << bad;
        EXPECT_EQ(AddMacroNumber(bad, 1), 0) << bad;
        EXPECT_EQ(AddMacroVariable(bad, 1), 0) << bad;
        EXPECT_EQ(AddMacroConcat(bad), 0) << bad;
    }
    // The refused calls must not have spilled into the one real macro.
    EXPECT_EQ(Macros[0].Count(), 0);
}

// Macro ids are 0x1000 plus the index, and the name of the last allowed macro maps both ways. One
// more macro is refused with -1, and its name is not registered as a command.
TEST_F(MacroBuildTest, NoMoreMacrosThanIdsCanNumber) {
    for (int i = 0; i < kMaxMacroCount; i++)
        ASSERT_EQ(NewMacro(i == kMaxMacroCount - 1 ? "Last" : nullptr), i);
    EXPECT_EQ(CommandName(0x1000 + kMaxMacroCount - 1), std::string("Last"));
    EXPECT_EQ(CommandId("Last"), 0x1000 + kMaxMacroCount - 1);

    EXPECT_EQ(NewMacro("OneTooMany"), -1);
    EXPECT_EQ(MacroCount(), kMaxMacroCount);
    EXPECT_EQ(CommandId("OneTooMany"), 0);
}

namespace {

struct StringCase {
    const char *What;
    std::vector<TestItem> Items;
    int MaxLen;
    int Result;
    const char *Text; // expected text when Result is 1
    int PosAfter;
};

} // namespace

using MacroArgumentTest = MacroTableTest;

// MaxLen counts the terminating NUL: "abcdef" with 4 gives "abc", and 0 gives no result at all.
// PosAfter is the first item not consumed, so three strings joined twice end at 5. A join that
// fails still leaves the cursor past the string and the Concat (Pos 2), while a first item that is
// not a string leaves it at 0.
TEST_F(MacroArgumentTest, StringArguments) {
    const StringCase cases[] = {
        {"plain", {S("abc")}, 16, 1, "abc", 1},
        {"cut to the buffer", {S("abcdef")}, 4, 1, "abc", 1},
        {"room for the end only", {S("abc")}, 1, 1, "", 1},
        {"no room at all", {S("abc")}, 0, 0, nullptr, 0},
        {"joined", {S("abc"), Concat(), S("def")}, 16, 1, "abcdef", 3},
        {"joined three", {S("ab"), Concat(), S("cd"), Concat(), S("ef")}, 16, 1, "abcdef", 5},
        {"cut across the join", {S("abcd"), Concat(), S("efgh")}, 6, 1, "abcde", 3},
        {"joined when the first part fills it", {S("abcdef"), Concat(), S("gh")}, 4, 1, "abc", 3},
        {"joined to a number", {S("abc"), Concat(), N(5)}, 16, 0, nullptr, 2},
        {"join with nothing after", {S("abc"), Concat()}, 16, 0, nullptr, 2},
        {"joined to a variable without a view", {S("abc"), Concat(), V(1)}, 16, 0, nullptr, 2},
        {"a number is not a string", {N(5)}, 16, 0, nullptr, 0},
        {"a variable without a view", {V(1)}, 16, 0, nullptr, 0},
        {"a command is not an argument", {Cmd(cmd::MoveLeft), S("x")}, 16, 0, nullptr, 0},
        {"a number after is not joined", {S("abc"), N(5)}, 16, 1, "abc", 1},
        {"empty string", {S("")}, 16, 1, "", 1},
    };
    for (const StringCase &c : cases) {
        int m = BuildMacro(c.Items);
        MacroCursor cursor{m, 0};
        char buf[32];
        // The buffer is filled with 'Z' so that any byte written at or past MaxLen shows up in the
        // check below.
        std::memset(buf, 'Z', sizeof buf);
        int result = NextStringArgument(cursor, nullptr, buf, c.MaxLen);
        EXPECT_EQ(result, c.Result) << c.What;
        if (result && c.Text) {
            EXPECT_STREQ(buf, c.Text) << c.What;
        }
        EXPECT_EQ(cursor.Pos, c.PosAfter) << c.What;
        for (size_t i = c.MaxLen; i < sizeof buf; i++)
            ASSERT_EQ(buf[i], 'Z') << c.What << ": wrote past the buffer at " << i;
    }
}

// The cursor starts at item 1, just after the command, which is where the runner places it when
// calling a command. A read of the wrong type fails without moving, and reading stops at the next
// command item (Pos 4). Pos 5 equals the item count.
TEST_F(MacroArgumentTest, ArgumentsFollowTheirCommandUntilExhausted) {
    int m = BuildMacro({Cmd(cmd::Compile), S("make"), N(-7), N(8), Cmd(cmd::FileSave)});
    MacroCursor cursor{m, 1};
    char buf[16];
    int value = 0;
    ASSERT_EQ(NextNumberArgument(cursor, nullptr, &value), 0) << "a string is not a number";
    ASSERT_EQ(NextStringArgument(cursor, nullptr, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "make");
    ASSERT_EQ(NextNumberArgument(cursor, nullptr, &value), 1);
    EXPECT_EQ(value, -7);
    ASSERT_EQ(NextNumberArgument(cursor, nullptr, &value), 1);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(NextNumberArgument(cursor, nullptr, &value), 0) << "the next command is no argument";
    EXPECT_EQ(cursor.Pos, 4);

    cursor.Pos = 5;
    EXPECT_EQ(NextNumberArgument(cursor, nullptr, &value), 0) << "past the last item";
    EXPECT_EQ(NextStringArgument(cursor, nullptr, buf, sizeof buf), 0) << "past the last item";
}

// The cases are a negative or too-large macro index and a negative position. Each must fail for
// both kinds of argument and leave Pos as it was.
TEST_F(MacroArgumentTest, CursorsOutsideTheTableGiveNothing) {
    int m = BuildMacro({N(1), S("x")});
    const MacroCursor cursors[] = {{-1, 0}, {m + 1, 0}, {0x1000, 0}, {m, -1}, {-1, -1}};
    for (MacroCursor cursor : cursors) {
        const MacroCursor before = cursor;
        int value = 0;
        char buf[8];
        EXPECT_EQ(NextNumberArgument(cursor, nullptr, &value), 0) << before.Macro << "," << before.Pos;
        EXPECT_EQ(NextStringArgument(cursor, nullptr, buf, sizeof buf), 0)
            << before.Macro << "," << before.Pos;
        EXPECT_EQ(cursor.Pos, before.Pos);
    }
}

// With no view a variable has no value, so the read fails, leaves the cursor and the output
// unchanged, and does not skip ahead to N(1).
TEST_F(MacroArgumentTest, NumberVariableWithoutAViewIsNoArgument) {
    int m = BuildMacro({V(3), N(1)});
    MacroCursor cursor{m, 0};
    int value = 99;
    EXPECT_EQ(NextNumberArgument(cursor, nullptr, &value), 0);
    EXPECT_EQ(cursor.Pos, 0);
    EXPECT_EQ(value, 99);
}

namespace {

// Drives a runner the way the application does: a macro id runs that macro again through the
// same runner; every other command is recorded and succeeds unless listed as failing.
class RunnerHarness {
  public:
    std::vector<std::string> Messages;
    std::vector<std::pair<int, int>> Calls; // command, cursor position
    std::vector<int> Failing;
    // Messages collects every text the runner reports, which here is only the recursion stop.
    MacroRunner Runner{[this](const char *text) { Messages.push_back(text); }};

    int Run(int macro) { return Runner.Run(macro, Command); }

  private:
    // An id with kCommandMacroBit is stripped and run through the same Runner, so nested runs
    // share its depth bound. Every other command is recorded with the cursor position it was
    // handed, and fails only if it is listed in Failing.
    MacroRunner::CommandFn Command = [this](int command, MacroCursor &cursor) {
        if (command & kCommandMacroBit) return Runner.Run(command & ~kCommandMacroBit, Command);
        Calls.emplace_back(command, cursor.Pos);
        for (int f : Failing)
            if (f == command) return 0;
        return 1;
    };
};

int MacroId(int index) {
    return index | kCommandMacroBit;
}

} // namespace

using MacroRunTest = MacroTableTest;

// Both repetitions of MoveDown see Pos 1, the item just after the command, so they read the same
// arguments. MoveUp at item 3 sees Pos 4.
TEST_F(MacroRunTest, CommandsRunInOrderWithTheirArguments) {
    int m = BuildMacro({Cmd(cmd::MoveDown, 2), N(4), S("x"), Cmd(cmd::MoveUp)});
    RunnerHarness h;
    EXPECT_EQ(h.Run(m), 1);
    // Each repetition reads the same arguments; argument items run nothing.
    const std::vector<std::pair<int, int>> expected = {
        {cmd::MoveDown, 1}, {cmd::MoveDown, 1}, {cmd::MoveUp, 4}};
    EXPECT_EQ(h.Calls, expected);
    EXPECT_TRUE(h.Messages.empty());
}

// Find fails but its ignore flag is set, so the run goes on. FindRepeat then fails without the
// flag, which stops the macro before MoveUp and makes the run return 0.
TEST_F(MacroRunTest, AFailureStopsTheMacroUnlessIgnored) {
    int m = BuildMacro({Cmd(cmd::Find, 1, 1), Cmd(cmd::FindRepeat), Cmd(cmd::MoveUp)});
    RunnerHarness h;
    h.Failing = {cmd::Find, cmd::FindRepeat};
    EXPECT_EQ(h.Run(m), 0);
    ASSERT_EQ(h.Calls.size(), 2u);
    EXPECT_EQ(h.Calls[1].first, cmd::FindRepeat);
}

// MoveUp still runs first, then the item naming macro 7, which does not exist, fails, and with it
// the whole macro.
TEST_F(MacroRunTest, IndexesOutsideTheTableRunNothing) {
    int m = BuildMacro({Cmd(cmd::MoveUp), Cmd(MacroId(7))});
    RunnerHarness h;
    for (int bad : {-1, m + 1, 0x1000, 0x4000})
        EXPECT_EQ(h.Run(bad), 0) << bad;
    EXPECT_TRUE(h.Calls.empty());
    EXPECT_EQ(h.Run(m), 0) << "a macro id beyond the table fails its item";
    EXPECT_EQ(h.Calls.size(), 1u);
}

// A chain exactly kMaxMacroDepth macros deep, counting the outermost one, must still complete with
// no message.
TEST_F(MacroRunTest, NestingWithinTheBoundRuns) {
    // Macro i runs macro i + 1; the last one moves.
    const int levels = MacroRunner::kMaxMacroDepth;
    for (int i = 0; i < levels - 1; i++)
        BuildMacro({Cmd(MacroId(i + 1))});
    BuildMacro({Cmd(cmd::MoveUp)});
    RunnerHarness h;
    EXPECT_EQ(h.Run(0), 1);
    EXPECT_EQ(h.Calls.size(), 1u);
    EXPECT_TRUE(h.Messages.empty());
}

// In every case the run returns 0, the message appears exactly once, and at most kMaxMacroDepth
// commands are recorded. "repeated" asks for 1000 runs with failures ignored, and the stop must
// still end them.
TEST_F(MacroRunTest, MacrosRunningThemselvesStopWithOneMessage) {
    struct Case {
        const char *What;
        std::vector<std::vector<TestItem>> Table;
    };
    const Case cases[] = {
        {"runs itself", {{Cmd(cmd::MoveUp), Cmd(MacroId(0))}}},
        {"through another", {{Cmd(MacroId(1))}, {Cmd(cmd::MoveUp), Cmd(MacroId(0))}}},
        // Ignored failures must not let the recursion go on: this one would otherwise branch
        // twice at every level.
        {"ignoring failure",
         {{Cmd(cmd::MoveUp), Cmd(MacroId(0), 1, 1), Cmd(MacroId(0), 1, 1), Cmd(cmd::MoveDown, 1, 1)}}},
        {"repeated", {{Cmd(MacroId(0), 1000, 1)}}},
    };
    for (const Case &c : cases) {
        // The table is cleared for each case so that the case's macros start at index 0, which
        // MacroId(0) and MacroId(1) refer to.
        Macros.clear();
        for (const auto &items : c.Table)
            BuildMacro(items);
        RunnerHarness h;
        EXPECT_EQ(h.Run(0), 0) << c.What;
        EXPECT_EQ(h.Messages, std::vector<std::string>{MacroRunner::kTooDeepMessage}) << c.What;
        EXPECT_LE(h.Calls.size(), static_cast<size_t>(MacroRunner::kMaxMacroDepth)) << c.What;
        for (const auto &call : h.Calls)
            EXPECT_NE(call.first, cmd::MoveDown) << c.What << ": ran on after the stop";

        // The runner is usable again afterwards.
        int plain = BuildMacro({Cmd(cmd::MoveLeft)});
        h.Messages.clear();
        EXPECT_EQ(h.Run(plain), 1) << c.What;
        EXPECT_TRUE(h.Messages.empty()) << c.What;
    }
}
