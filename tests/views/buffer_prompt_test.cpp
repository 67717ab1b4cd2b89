// The buffer commands that take a number or a text from the macro or else ask for it: each command
// with a macro argument, with its prompt answered and with its prompt cancelled.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <regex>

#include "config/c_commands.h"
#include "editor/e_fold.h"
#include "views/c_history.h"
#include "views/egui.h"
#include "views/prompt_fixture.h"

namespace {

// What one prompt of the headless front end was asked with.
struct Asked {
    // The prompt's expected title; it is matched against DialogCall's Title.
    std::string Title;
    // The text the prompt starts with, matched against DialogCall's Message.
    std::string Seed;
    int BufLen = 0;
    int HistoryId = 0;
};

// One run of a command: its macro arguments, or the answer given to its prompt (none: cancelled),
// the result, and what the buffer shows afterwards.
struct Case {
    const char *Name;
    int Command;
    std::vector<PromptTest::Arg> Args;
    // When true, RunCases queues Answer (or a cancel) and checks exactly one prompt; when false,
    // it checks that no dialog appears.
    bool Prompts = false; // the macro gives no value, so the command asks
    // No value means the prompt is cancelled.
    std::optional<std::string> Answer;
    int Result = 0;
    // The expected output of the callback passed to RunCases, taken after the command.
    std::string After;
};

class ValueCommandTest : public PromptTest {
  protected:
    void SetUp() override {
        std::vector<std::string> lines;
        for (int i = 1; i <= 20; i++)
            lines.push_back("line " + std::to_string(i));
        Show("/tmp/values.txt", lines, 4, 2);
        UseDialogBoxes();
    }

    // Runs every case on the same buffer, each from the cursor at (4, 2), and checks the prompt.
    void RunCases(const std::vector<Case> &cases, const Asked &asked,
                  const std::function<std::string()> &after) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            // Resets the cursor before each case, so a cancelled case expects "4,2" whatever the
            // case before it did.
            B->MoveToReal(2, 4, 0);
            std::size_t before = Dialogs();
            // Button 1 with the answer's text accepts; button 0 with empty text cancels.
            if (c.Prompts) headless::AnswerDialog(c.Answer ? 1 : 0, c.Answer.value_or(""));
            EXPECT_EQ(Run(c.Command, c.Args), c.Result);
            EXPECT_EQ(after(), c.After);
            if (!c.Prompts) {
                EXPECT_EQ(Dialogs(), before) << "a macro value never prompts";
                continue;
            }
            // ASSERT so that LastDialog is never read when the command asked nothing.
            ASSERT_EQ(Dialogs(), before + 1);
            const headless::DialogCall &d = LastDialog();
            EXPECT_EQ(d.Kind, "prompt");
            EXPECT_EQ(d.Title, asked.Title);
            EXPECT_EQ(d.Message, asked.Seed) << "the seed";
            EXPECT_EQ(d.BufLen, asked.BufLen);
            EXPECT_EQ(d.HistoryId, asked.HistoryId);
        }
    }

    // Row and column, both counted from 0.
    std::string Where() const {
        EPos p = At();
        return std::to_string(p.Row) + "," + std::to_string(p.Col);
    }
    std::string Setting(int id) const { return std::to_string(B->Settings.Num[id]); }
};

TEST_F(ValueCommandTest, MoveToLine) {
    // Line numbers are 1-based: 10 gives row 9, and the seed "5" is row 4 plus one. 0 and INT_MIN
    // go to row 0 and 999 to row 19, the last of 20. Typed text follows the same limits: "abc"
    // reads as 0 and "99999999999" as past the end. The column stays at 2 throughout.
    RunCases(
        {
            {"macro", cmd::MoveToLine, {10}, false, {}, 1, "9,2"},
            {"macro 0 goes to the first line", cmd::MoveToLine, {0}, false, {}, 1, "0,2"},
            {"macro past the end", cmd::MoveToLine, {999}, false, {}, 1, "19,2"},
            {"macro at the smallest number", cmd::MoveToLine, {INT_MIN}, false, {}, 1, "0,2"},
            {"answered", cmd::MoveToLine, {}, true, "12", 1, "11,2"},
            {"answered with no number", cmd::MoveToLine, {}, true, "abc", 1, "0,2"},
            {"answered beyond an int", cmd::MoveToLine, {}, true, "99999999999", 1, "19,2"},
            {"cancelled", cmd::MoveToLine, {}, true, {}, 0, "4,2"},
        },
        {"Goto Line", "5", 10, 3}, [&] { return Where(); });
}

TEST_F(ValueCommandTest, MoveToColumn) {
    // Also 1-based: 7 gives column 6, 1 gives column 0, and the seed "3" is column 2 plus one.
    RunCases(
        {
            {"macro", cmd::MoveToColumn, {7}, false, {}, 1, "4,6"},
            {"answered", cmd::MoveToColumn, {}, true, "1", 1, "4,0"},
            {"cancelled", cmd::MoveToColumn, {}, true, {}, 0, "4,2"},
        },
        {"Goto Column", "3", 8, 3}, [&] { return Where(); });
}

TEST_F(ValueCommandTest, ChangeTabSize) {
    // The accepted sizes run from 1 to 32: 0 and 33 fail and leave the previous value. These cases
    // never prompt, so they share one empty Asked.
    RunCases(
        {
            {"macro", cmd::ChangeTabSize, {4}, false, {}, 1, "4"},
            {"macro 0", cmd::ChangeTabSize, {0}, false, {}, 0, "4"},
            {"macro 33", cmd::ChangeTabSize, {33}, false, {}, 0, "4"},
            {"macro 32", cmd::ChangeTabSize, {32}, false, {}, 1, "32"},
            {"macro 1", cmd::ChangeTabSize, {1}, false, {}, 1, "1"},
        },
        {}, [&] { return Setting(bf::TabSize); });
    // The seed is the current tab size, so the cases are split wherever it changes: "8" here, then
    // "3" once the answered case has set it.
    B->Settings.SetNumber(bf::TabSize, 8);
    RunCases(
        {
            {"answered", cmd::ChangeTabSize, {}, true, "3", 1, "3"},
        },
        {"TabSize", "8", 10, 4}, [&] { return Setting(bf::TabSize); });
    RunCases(
        {
            {"answered with no number", cmd::ChangeTabSize, {}, true, "x", 0, "3"},
            {"cancelled", cmd::ChangeTabSize, {}, true, {}, 0, "3"},
        },
        {"TabSize", "3", 10, 4}, [&] { return Setting(bf::TabSize); });
}

// A macro gives the margin as the 0-based column; the prompt shows and takes it 1-based.
TEST_F(ValueCommandTest, Margins) {
    // Each value ends in the status message, which stays empty when a change is refused.
    auto margins = [&] { return Setting(bf::LeftMargin) + " " + Setting(bf::RightMargin) + " " + Msg(); };
    B->Settings.Num[bf::LeftMargin] = 0;
    B->Settings.Num[bf::RightMargin] = 71;
    // A macro value is stored as given, and the message shows it plus one. A left margin of -1 and
    // a right margin of 1 are refused, while 2 is accepted.
    RunCases(
        {
            {"left from a macro", cmd::ChangeLeftMargin, {4}, false, {}, 1, "4 71 LeftMargin set to 5."},
            {"left below 0", cmd::ChangeLeftMargin, {-1}, false, {}, 0, "4 71 "},
            {"right from a macro", cmd::ChangeRightMargin, {72}, false, {}, 1, "4 72 RightMargin set to 73."},
            {"right of 1", cmd::ChangeRightMargin, {1}, false, {}, 0, "4 72 "},
            {"right of 2", cmd::ChangeRightMargin, {2}, false, {}, 1, "4 2 RightMargin set to 3."},
        },
        {}, margins);
    // The seed "5" is the stored left margin 4 plus one, and the typed "10" is stored as 9.
    RunCases(
        {
            {"left typed", cmd::ChangeLeftMargin, {}, true, "10", 1, "9 2 LeftMargin set to 10."},
        },
        {"LeftMargin", "5", 10, 4}, margins);
    // A typed 0 becomes column -1, which is refused just as the macro's -1 was.
    RunCases(
        {
            {"left typed 0 is column -1", cmd::ChangeLeftMargin, {}, true, "0", 0, "9 2 "},
            {"left cancelled", cmd::ChangeLeftMargin, {}, true, {}, 0, "9 2 "},
        },
        {"LeftMargin", "10", 10, 4}, margins);
    // The seed "3" is the right margin 2 plus one; the typed 72 is stored as 71.
    RunCases(
        {
            {"right typed 72", cmd::ChangeRightMargin, {}, true, "72", 1, "9 71 RightMargin set to 72."},
        },
        {"RightMargin", "3", 10, 4}, margins);
    RunCases(
        {
            {"right typed 2 is column 1", cmd::ChangeRightMargin, {}, true, "2", 0, "9 71 "},
            {"right cancelled", cmd::ChangeRightMargin, {}, true, {}, 0, "9 71 "},
        },
        {"RightMargin", "72", 10, 4}, margins);
}

TEST_F(ValueCommandTest, SetIndentWithTabsTakesOnlyAMacroNumber) {
    // Any nonzero number is stored as 1. A missing argument or a text argument fails without
    // asking, because this command has no prompt.
    RunCases(
        {
            {"5", cmd::SetIndentWithTabs, {5}, false, {}, 1, "1"},
            {"0", cmd::SetIndentWithTabs, {0}, false, {}, 1, "0"},
            {"no number: fails, changes nothing, never asks", cmd::SetIndentWithTabs, {}, false, {}, 0, "0"},
            {"a text is no number", cmd::SetIndentWithTabs, {std::string("1")}, false, {}, 0, "0"},
        },
        {}, [&] { return Setting(bf::IndentWithTabs); });
}

// The scroll commands never prompt: without a number they move by their defaults. Each moves the
// cursor with the view (ScrollLeft shows the text further left, so both go right).
TEST_F(ValueCommandTest, ScrollCommandsTakeANumberOrTheirDefault) {
    struct Scroll {
        int Command;
        std::vector<Arg> Args;
        EPos After;
    };
    // From row 10, column 12, the defaults move 8 columns or 1 row: ScrollLeft with no number goes
    // to column 20 and ScrollRight to column 4. Down moves the cursor up a row and Up moves it
    // down, so ScrollDown 5 gives row 5 and ScrollUp 4 gives row 14.
    const Scroll cases[] = {
        {cmd::ScrollLeft, {}, {10, 20}},   {cmd::ScrollLeft, {3}, {10, 15}}, {cmd::ScrollRight, {}, {10, 4}},
        {cmd::ScrollRight, {2}, {10, 10}}, {cmd::ScrollDown, {}, {9, 12}},   {cmd::ScrollDown, {5}, {5, 12}},
        {cmd::ScrollUp, {}, {11, 12}},     {cmd::ScrollUp, {4}, {14, 12}},
    };
    for (const Scroll &c : cases) {
        SCOPED_TRACE(CommandName(c.Command));
        B->MoveToReal(12, 10, 0);
        std::size_t before = Dialogs();
        EXPECT_EQ(Run(c.Command, c.Args), 1);
        EXPECT_EQ(At(), c.After);
        EXPECT_EQ(Dialogs(), before);
    }
}

// A column or count from a macro, however large, leaves a cursor and a first column the view can
// still be drawn at. The commands run one after the other, each drawn before the next.
TEST_F(ValueCommandTest, HugeColumnsFromMacrosStayDrawable) {
    struct Huge {
        const char *Name;
        int Command;
        std::vector<Arg> Args;
        int Col; // after the command
    };
    // The cases run in order from the previous cursor. A column of INT_MAX is held at INT_MAX / 2,
    // scrolling left from there stays at that cap, and scrolling right by INT_MAX stops at 0. An
    // INT_MIN amount moves the other way, to the cap or to 0.
    const Huge cases[] = {
        {"goto column", cmd::MoveToColumn, {INT_MAX}, INT_MAX / 2},
        {"scroll left from there", cmd::ScrollLeft, {INT_MAX}, INT_MAX / 2},
        {"scroll right", cmd::ScrollRight, {INT_MAX}, 0},
        {"scroll right the least", cmd::ScrollRight, {INT_MIN}, INT_MAX / 2},
        {"scroll left the least", cmd::ScrollLeft, {INT_MIN}, 0},
    };
    for (const Huge &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Run(c.Command, c.Args), 1);
        EXPECT_EQ(B->Cursor.Col, c.Col);
        // Draws the view after every command, so a column that cannot be drawn would show up at
        // the command that made it.
        headless::Update();
    }
    // A bookmark stored at column INT_MAX is held at the same cap when the cursor goes to it.
    ASSERT_EQ(B->PlaceBookmark("far", EPos{3, INT_MAX}), 1);
    ASSERT_EQ(Run(cmd::GotoBookmark, {std::string("far")}), 1);
    EXPECT_EQ(At(), (EPos{3, INT_MAX / 2}));
    headless::Update();
}

TEST_F(ValueCommandTest, TextCommands) {
    RunCases(
        {
            {"macro", cmd::InsertString, {std::string("ab")}, false, {}, 1, "liabne 5"},
            {"answered", cmd::InsertString, {}, true, "xyz", 1, "lixyzabne 5"},
            {"cancelled", cmd::InsertString, {}, true, {}, 0, "lixyzabne 5"},
        },
        {"Insert String", "", 1024, 0},
        [&] { return std::string(B->RealLine(4)->Chars.get(), B->RealLine(4)->Count); });
}

TEST_F(ValueCommandTest, FoldCreateByRegexp) {
    RunCases(
        {
            {"macro", cmd::FoldCreateByRegexp, {std::string("^line 1")}, false, {}, 1, "11"},
        },
        {}, [&] { return std::to_string(B->FoldCount()); });
    B->FF.clear();
    RunCases(
        {
            {"answered", cmd::FoldCreateByRegexp, {}, true, "^line 2", 1, "2"},
            {"cancelled", cmd::FoldCreateByRegexp, {}, true, {}, 0, "2"},
        },
        {"Create Fold Regexp", "", 1024, 9}, [&] { return std::to_string(B->FoldCount()); });
}

TEST_F(ValueCommandTest, Bookmarks) {
    auto marks = [&] {
        std::string out;
        // Bookmarks are listed in the order they were placed, followed by the cursor.
        for (const EBookmarkEntry &m : B->Bookmarks)
            out += m.Name + "@" + std::to_string(m.Row) + "," + std::to_string(m.Col) + " ";
        return out + Where();
    };
    RunCases(
        {
            {"place from a macro", cmd::PlaceBookmark, {std::string("m1")}, false, {}, 1, "m1@4,2 4,2"},
        },
        {}, marks);
    // Places m2 at row 9, column 0, away from the case cursor at (4, 2), so that a jump to it can
    // be seen.
    B->MoveToReal(0, 9, 0);
    ASSERT_EQ(Run(cmd::PlaceBookmark, {std::string("m2")}), 1);
    RunCases(
        {
            {"placed at the prompt", cmd::PlaceBookmark, {}, true, "m3", 1, "m1@4,2 m2@9,0 m3@4,2 4,2"},
            {"place cancelled", cmd::PlaceBookmark, {}, true, {}, 0, "m1@4,2 m2@9,0 m3@4,2 4,2"},
        },
        {"Place Bookmark", "", 256, 8}, marks);
    RunCases(
        {
            {"go to from a macro",
             cmd::GotoBookmark,
             {std::string("m2")},
             false,
             {},
             1,
             "m1@4,2 m2@9,0 m3@4,2 9,0"},
        },
        {}, marks);
    RunCases(
        {
            {"go to at the prompt", cmd::GotoBookmark, {}, true, "m2", 1, "m1@4,2 m2@9,0 m3@4,2 9,0"},
            {"go to cancelled", cmd::GotoBookmark, {}, true, {}, 0, "m1@4,2 m2@9,0 m3@4,2 4,2"},
        },
        {"Goto Bookmark", "", 256, 8}, marks);
    RunCases(
        {
            {"remove from a macro",
             cmd::RemoveBookmark,
             {std::string("m1")},
             false,
             {},
             1,
             "m2@9,0 m3@4,2 4,2"},
        },
        {}, marks);
    RunCases(
        {
            {"removed at the prompt", cmd::RemoveBookmark, {}, true, "m3", 1, "m2@9,0 4,2"},
            {"remove cancelled", cmd::RemoveBookmark, {}, true, {}, 0, "m2@9,0 4,2"},
        },
        {"Remove Bookmark", "", 256, 8}, marks);
}

TEST_F(ValueCommandTest, GlobalBookmarks) {
    auto marks = [&] {
        std::string out;
        for (int i = 0; i < GlobalMarks.Count(); i++) {
            EMark *m = GlobalMarks.At(i);
            EPos p = m->getPoint();
            out += m->Name + "@" + std::to_string(p.Row) + "," + std::to_string(p.Col) + " ";
        }
        return out + Msg();
    };
    // The expected lists give the marks in byte order of their names ("#" before "G" before "g"),
    // not in the order they were placed.
    RunCases(
        {
            {"placed from a macro", cmd::PlaceGlobalBookmark, {std::string("g")}, false, {}, 1, "g@4,2 "},
            {"a taken name is reported, and still succeeds",
             cmd::PlaceGlobalBookmark,
             {std::string("g")},
             false,
             {},
             1,
             "g@4,2 Error placing global bookmark g."},
        },
        {}, marks);
    RunCases(
        {
            {"placed at the prompt", cmd::PlaceGlobalBookmark, {}, true, "G", 1, "G@4,2 g@4,2 "},
            {"an empty name is refused like a taken one",
             cmd::PlaceGlobalBookmark,
             {},
             true,
             "",
             1,
             "G@4,2 g@4,2 Error placing global bookmark ."},
            {"cancelled", cmd::PlaceGlobalBookmark, {}, true, {}, 0, "G@4,2 g@4,2 "},
        },
        {"Place Global Bookmark", "", 256, 8}, marks);
    RunCases(
        {
            {"pushed", cmd::PushGlobalBookmark, {}, false, {}, 1, "#0@4,2 G@4,2 g@4,2 Placed bookmark #0"},
            {"pushed again",
             cmd::PushGlobalBookmark,
             {},
             false,
             {},
             1,
             "#0@4,2 #1@4,2 G@4,2 g@4,2 Placed bookmark #1"},
        },
        {}, marks);
    // The bookmark moves with its text.
    B->InsertLine(0, 0, 1);
    // A line inserted at row 0 moves the mark "g" from row 4 to row 5.
    EXPECT_EQ(GlobalMarks.find("g")->getPoint().Row, 5);
}

TEST_F(ValueCommandTest, ChangeModeAndFlags) {
    // A second mode, with tab size 3, is linked after the buffer's own mode so that ChangeMode and
    // ChangeFlags can find it by name. The list is put back at the end, because this mode lives on
    // the stack.
    EMode other(nullptr, Map.get(), "T-OTHER");
    other.Flags.SetNumber(bf::TabSize, 3);
    other.next = Modes;
    Modes = &other;
    EMode *mine = B->Mode;
    mine->next = &other;
    Modes = mine;
    B->Settings.SetNumber(bf::TabSize, 8);
    auto state = [&] { return B->Mode->Name + " " + Setting(bf::TabSize) + " " + Msg(); };
    // ChangeFlags takes the named mode's settings (tab size 3) but keeps the buffer's mode. An
    // unknown name fails, reports it, and changes nothing.
    RunCases(
        {
            {"flags from a macro", cmd::ChangeFlags, {std::string("T-OTHER")}, false, {}, 1, "T-TEXT 3 "},
            {"no such mode",
             cmd::ChangeMode,
             {std::string("NOPE")},
             false,
             {},
             0,
             "T-TEXT 3 Mode 'NOPE' not found."},
        },
        {}, state);
    // Resets the tab size so the ChangeMode case shows that the new mode's 3 is applied.
    B->Settings.SetNumber(bf::TabSize, 8);
    RunCases(
        {
            {"mode at the prompt", cmd::ChangeMode, {}, true, "T-OTHER", 1, "T-OTHER 3 "},
            {"cancelled", cmd::ChangeMode, {}, true, {}, 0, "T-OTHER 3 "},
        },
        {"Mode", "", 32, 4}, state);
    // Puts the buffer back in its own mode so that ChangeFlags with "T-TEXT" can show that it
    // copies that mode's tab size of 8.
    B->Mode = mine;
    RunCases(
        {
            {"flags at the prompt", cmd::ChangeFlags, {}, true, "T-TEXT", 1, "T-TEXT 8 "},
        },
        {"Mode", "", 32, 4}, state);
    Modes = other.next;
    mine->next = nullptr;
}

TEST_F(ValueCommandTest, CharacterCodes) {
    auto line = [&] { return std::string(B->RealLine(4)->Chars.get(), B->RealLine(4)->Count); };
    // Codes outside 0 to 255 fail. Every case starts at column 2, so 66 ("B") goes in front of the
    // earlier "A".
    RunCases(
        {
            {"InsertChar 65", cmd::InsertChar, {65}, false, {}, 1, "liAne 5"},
            {"InsertChar 256 fails", cmd::InsertChar, {256}, false, {}, 0, "liAne 5"},
            {"InsertChar -1 fails", cmd::InsertChar, {-1}, false, {}, 0, "liAne 5"},
            {"TypeChar 66", cmd::TypeChar, {66}, false, {}, 1, "liBAne 5"},
            {"TypeChar 300 fails", cmd::TypeChar, {300}, false, {}, 0, "liBAne 5"},
        },
        {}, line);
}

// Without a number the key prompt reads one key; a key without a character fails.
TEST_F(ValueCommandTest, CharacterFromAKey) {
    FrontEndCaps = 0;
    auto line = [&] { return std::string(B->RealLine(4)->Chars.get(), B->RealLine(4)->Count); };
    // Queues a key with character code 0xE9, which is inserted as that single byte.
    headless::Key(0xE9);
    EXPECT_EQ(Run(cmd::InsertChar), 1);
    EXPECT_EQ(line(), "li\xE9ne 5");
    headless::Press("F1");
    EXPECT_EQ(Run(cmd::InsertChar), 0);
    // Without RunCases the cursor is not reset: it stands after the inserted byte, at column 3, so
    // "q" follows it.
    headless::Type("q");
    EXPECT_EQ(Run(cmd::TypeChar), 1);
    EXPECT_EQ(line(), "li\xE9qne 5");
}

TEST_F(ValueCommandTest, SelfInsertTypesTheKeysCharacter) {
    LastEventChar = 'z';
    EXPECT_EQ(Run(cmd::SelfInsert), 1);
    // -1 means the last key had no character; the command fails and inserts nothing.
    LastEventChar = -1;
    EXPECT_EQ(Run(cmd::SelfInsert), 0);
    EXPECT_EQ(std::string(B->RealLine(4)->Chars.get(), B->RealLine(4)->Count), "lizne 5");
}

TEST_F(ValueCommandTest, InsertDate) {
    auto line = [&] { return std::string(B->RealLine(4)->Chars.get(), B->RealLine(4)->Count); };
    std::time_t now = std::time(nullptr);
    char year[8];
    std::strftime(year, sizeof year, "%Y", std::localtime(&now));
    // The format is passed to strftime, as the year computed above shows.
    EXPECT_EQ(Run(cmd::InsertDate, {std::string("<%Y>")}), 1);
    EXPECT_EQ(line(), std::string("li<") + year + ">ne 5");
    // A text that cannot be made is never inserted in part.
    std::string tooLong;
    // Forty "%Y" make a format of 80 characters and a text of 160; the command fails rather than
    // insert part of it.
    for (int i = 0; i < 40; i++)
        tooLong += "%Y";
    EXPECT_EQ(Run(cmd::InsertDate, {tooLong}), 0);
    EXPECT_EQ(Run(cmd::InsertDate, {std::string("")}), 0);
    EXPECT_EQ(line(), std::string("li<") + year + ">ne 5");
    EXPECT_EQ(Dialogs(), 0u) << "InsertDate never asks";
    // Without a format: weekday, month, day and year as the C library's time text has them.
    B->MoveToReal(0, 4, 0);
    EXPECT_EQ(Run(cmd::InsertDate), 1);
    std::string text = line().substr(0, 15);
    EXPECT_TRUE(std::regex_match(text, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}")))
        << text;
    EXPECT_EQ(text.substr(11), year);
}

TEST_F(ValueCommandTest, InsertUid) {
    struct SavedVar {
        const char *Name;
        std::optional<std::string> Value;
    };
    std::vector<SavedVar> saved;
    // Saves and clears the three variables, so the test does not depend on the environment; they
    // are restored at the end.
    for (const char *n : {"USER", "NAME", "ID"}) {
        const char *v = std::getenv(n);
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(n);
    }
    auto line = [&] { return std::string(B->RealLine(4)->Chars.get(), B->RealLine(4)->Count); };
    EXPECT_EQ(Run(cmd::InsertUid), 0);
    EXPECT_EQ(Msg(), "User ID not set ($USER).");
    // Each variable set wins over those set before it: ID gives "id9", then NAME gives "bob", then
    // USER gives "ann". The cursor advances after each insertion, which makes the line "li" +
    // "id9" + "bob" + "ann" + "ne 5".
    setenv("ID", "id9", 1);
    EXPECT_EQ(Run(cmd::InsertUid), 1);
    setenv("NAME", "bob", 1);
    EXPECT_EQ(Run(cmd::InsertUid), 1);
    setenv("USER", "ann", 1);
    EXPECT_EQ(Run(cmd::InsertUid), 1);
    EXPECT_EQ(line(), "liid9bobannne 5");
    for (const SavedVar &s : saved) {
        if (s.Value)
            setenv(s.Name, s.Value->c_str(), 1);
        else
            unsetenv(s.Name);
    }
}

// The word at the cursor goes to the help command as one quoted operand after "--", so that
// neither the shell nor the help program takes it for anything else.
TEST_F(ValueCommandTest, ShowHelpWordPassesTheWordSafely) {
    struct HelpCase {
        std::string Line;
        int Col;
        std::string Word;
    };
    // In "see printf(3) now", columns 4 and 6 are inside "printf" and column 10 is the "(" after
    // it; all three give "printf". A word may start with "-", as "-rf" does, which is why "--"
    // comes first. Characters joined by backspaces count once, so "_\bn" gives "n" and "b\bb"
    // gives "b".
    const HelpCase cases[] = {
        {"see printf(3) now", 6, "'printf'"},  {"see printf(3) now", 4, "'printf'"},
        {"see printf(3) now", 10, "'printf'"}, {"rm -rf x", 4, "'-rf'"},
        {"a;$(reboot)`x`", 0, "'a'"},          {"gcc.1 x", 2, "'gcc.1'"},
        {"_\bn_\ba_\bm_\be", 2, "'name'"},     {"b\bbo\bol\bld and", 1, "'bold'"},
    };
    for (const HelpCase &c : cases) {
        SCOPED_TRACE(c.Line);
        B->DeleteText(0, 0, B->LineWidth(0), 0);
        B->InsertText(0, 0, int(c.Line.size()), c.Line.data(), 0);
        B->MoveToReal(c.Col, 0, 0);
        std::size_t runs = headless::ProgramRuns().size();
        EXPECT_EQ(Run(cmd::ShowHelpWord, {std::string("my help")}), 1);
        ASSERT_EQ(headless::ProgramRuns().size(), runs + 1);
        // The macro's first argument comes first, quoted the same way as the word.
        EXPECT_EQ(headless::ProgramRuns().back().Command, HelpCommand + " -- 'my help' " + c.Word);
    }
    // No word at the cursor: the keyword comes from the macro or the prompt.
    B->DeleteText(0, 0, B->LineWidth(0), 0);
    // The cursor is on the blank between the parentheses, where there is no word, so the second
    // macro argument is used as the keyword.
    B->InsertText(0, 0, 3, "( )", 0);
    B->MoveToReal(1, 0, 0);
    EXPECT_EQ(Run(cmd::ShowHelpWord, {std::string("f"), std::string("kw")}), 1);
    EXPECT_EQ(headless::ProgramRuns().back().Command, HelpCommand + " -- 'f' 'kw'");
}

TEST_F(ValueCommandTest, TagFindLoadsTagsWhenThereAreNone) {
    // No tags file has been read: TagFind runs TagLoad with the macro's next argument.
    EXPECT_EQ(Run(cmd::TagFind, {std::string("main"), std::string("/nonexistent/tags")}), 0);
    EXPECT_EQ(Msg(), "Tag file '/nonexistent/tags' not found.");
    // Asked for: the tag, then the tags file; giving up on the file fails without a message.
    headless::AnswerDialog(1, "main");
    headless::AnswerDialog(0);
    std::size_t before = Dialogs();
    EXPECT_EQ(Run(cmd::TagFind), 0);
    ASSERT_EQ(Dialogs(), before + 2);
    const headless::DialogCall &d = DialogAt(before);
    EXPECT_EQ(d.Title, "Find tag");
    EXPECT_EQ(d.BufLen, 512);
    EXPECT_EQ(d.HistoryId, 2);
    EXPECT_EQ(LastDialog().Title, "Load tags");
    EXPECT_EQ(Msg(), "");
    // Cancelling at the tag prompt stops there: only one dialog is added.
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::TagFind), 0) << "cancelled";
    EXPECT_EQ(Dialogs(), before + 3);
}

// The prompts of the input line itself: text and seed on the status row, the answer kept in the
// prompt's history, Esc cancelling.
TEST_F(PromptTest, TheInputLineAsksForTheLine) {
    std::vector<std::string> lines(30, "x");
    // There are 30 lines and the cursor is at row 6, so the seed is "7". No dialog boxes are used
    // here: the prompt is drawn on the screen's last row.
    Show("/tmp/lines.txt", lines, 6, 0);
    int before = CountInputHistory(3);
    // Runs the check while the prompt is on screen, before the typed answer ends it.
    headless::Then([] { EXPECT_EQ(headless::Text(-1).substr(0, 12), "Goto Line: 7") << headless::Text(-1); });
    headless::Type("25\n");
    EXPECT_EQ(Run(cmd::MoveToLine), 1);
    EXPECT_EQ(At().Row, 24);
    // The answer is added to history list 3, the same id the Goto Line dialog uses above.
    EXPECT_EQ(CountInputHistory(3), before + 1);
    char last[16];
    ASSERT_EQ(GetInputHistory(3, last, sizeof last, 1), 1);
    EXPECT_STREQ(last, "25");
    // Nine characters at most fit the line's ten bytes.
    headless::Type("12345678901\n");
    EXPECT_EQ(Run(cmd::MoveToLine), 1);
    ASSERT_EQ(GetInputHistory(3, last, sizeof last, 1), 1);
    EXPECT_STREQ(last, "123456789");
    // Esc cancels the prompt. The cursor, moved to row 3 first, must stay there.
    headless::Press("Esc");
    B->MoveToReal(0, 3, 0);
    EXPECT_EQ(Run(cmd::MoveToLine), 0);
    EXPECT_EQ(At().Row, 3);
    EXPECT_EQ(Msg(), "") << "a cancelled prompt says nothing";
}

// The buffer's text variables, by file name: full name, name, directory, base and extension.
TEST_F(PromptTest, TextVariablesOfFileNames) {
    struct Names {
        std::string File, Name, Dir, Base, Ext;
    };
    // The extension starts at the last dot of the name. A dot that begins the name (".bashrc")
    // does not start one, a dot at the end is an extension of its own, and a dot in a directory
    // ("/x.d/") does not count. The directory keeps its trailing slash.
    const Names cases[] = {
        {"/src/MAKEFILE", "MAKEFILE", "/src/", "MAKEFILE", ""},
        {"/src/a.b.c", "a.b.c", "/src/", "a.b", ".c"},
        {"/home/u/.bashrc", ".bashrc", "/home/u/", ".bashrc", ""},
        {"/home/u/.config.old", ".config.old", "/home/u/", ".config", ".old"},
        {"/x/trailing.", "trailing.", "/x/", "trailing", "."},
        {"/x.d/file", "file", "/x.d/", "file", ""},
        {"/top", "top", "/", "top", ""},
    };
    Show("/tmp/v.txt", {"text"});
    for (const Names &c : cases) {
        SCOPED_TRACE(c.File);
        B->FileName = c.File;
        const std::string expected[] = {c.File, c.Name, c.Dir, c.Base, c.Ext};
        for (int id = 1; id <= 5; id++) {
            // Prefilled with "?", so an empty result written as "" can be told apart from nothing
            // written.
            char buf[300] = "?";
            EXPECT_EQ(B->TextVariable(id, buf, int(sizeof buf)), 1) << id;
            EXPECT_EQ(std::string(buf), expected[id - 1]) << "variable " << id;
        }
    }
    // Any room will do: the text is cut to it, a path of any length fits a buffer large enough.
    B->FileName = "/" + std::string(400, 'd') + "/" + std::string(300, 'n') + ".ext";
    for (int id = 1; id <= 5; id++) {
        SCOPED_TRACE(id);
        // Four bytes hold at most three characters and the terminator; the text is cut to fit and
        // the call still returns 1.
        char small[4] = "???";
        EXPECT_EQ(B->TextVariable(id, small, int(sizeof small)), 1);
        EXPECT_LE(std::strlen(small), 3u);
        std::vector<char> big(1024);
        EXPECT_EQ(B->TextVariable(id, big.data(), int(big.size())), 1);
    }
    std::vector<char> big(1024);
    B->TextVariable(4, big.data(), int(big.size()));
    EXPECT_EQ(std::string(big.data()), std::string(300, 'n'));
    char none[1] = {'x'};
    // A size of 0 leaves no room even for the terminator, so the call returns 0.
    EXPECT_EQ(B->TextVariable(1, none, 0), 0);
    char buf[64];
    B->FileName = "/tmp/dir/f.c";
    // Variable 6 also gives the directory with its trailing slash.
    EXPECT_EQ(B->TextVariable(6, buf, int(sizeof buf)), 1);
    EXPECT_STREQ(buf, "/tmp/dir/");
    // These ids have no text value here and return 0.
    for (int id : {9, 10, 11, 12, 0})
        EXPECT_EQ(B->TextVariable(id, buf, int(sizeof buf)), 0) << id;
}

TEST_F(PromptTest, NumberVariablesOfTheCursor) {
    Show("/tmp/n.txt", {"a", "b", "c", "d\tx"}, 3, 8);
    int value = -1;
    // Variable 7 is the cursor line counted from 1: row 3 gives 4.
    EXPECT_EQ(B->NumberVariable(7, &value), 1);
    EXPECT_EQ(value, 4) << "the line, counted from 1";
    EXPECT_EQ(B->NumberVariable(8, &value), 1);
    EXPECT_EQ(value, 8) << "the column, counted from 0";
    // Id 6 is a text variable, so as a number it returns 0.
    EXPECT_EQ(B->NumberVariable(6, &value), 0);
    // A macro reads them as numbers.
    B->MoveToReal(2, 3, 0);
    EXPECT_EQ(Run(cmd::MoveToLine, {Var{8}}), 1);
    EXPECT_EQ(At(), (EPos{1, 2}));
}

} // namespace
