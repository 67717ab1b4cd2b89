// The input line through the headless front end: its keys, history, completion over a real
// directory, the length limit, and drawing in narrow and very wide panes.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "config/c_globals.h"
#include "editor/buffer_fixture.h"
#include "editor/e_buffer.h"
#include "views/c_history.h"
#include "views/i_input.h"
#include "views/pane_fixture.h"

namespace {

// Where the caret stands inside the text, read off the screen: the field starts two columns after
// the prompt.
int CaretInText(GxView *pane, const char *prompt) {
    // Subtracts the prompt's length and the two columns before the field. With the prompt "Edit"
    // and the caret at screen column 9, this gives 9 - 4 - 2 = 3, so the caret stands after the
    // third character.
    return headless::CaretOf(pane).X - int(std::strlen(prompt)) - 2;
}

// Result is what InputPrompt returned and Text is what it left in the caller's buffer. Caret is
// read off the screen before Enter and stays -1 if that read never ran.
struct Answer {
    int Result = 0;
    std::string Text;
    int Caret = -1;
};

// Adds the Run helper to PaneTest. It queues the caret keys, the case's keys, a caret read and
// Enter, and only then starts InputPrompt, which plays them in that order.
class InputTest : public PaneTest {
  protected:
    // Runs the input line on start (caret placed with Home and Right) with keys, then reads the
    // caret off the screen and accepts with Enter.
    Answer Run(const std::string &start, int caret, bool select, const std::string &keys, int bufLen = 64) {
        // The buffer is bufLen plus the seed plus a zero, all zeroed, so even a seed longer than
        // bufLen fits with its terminator. InputPrompt is told only bufLen, so any cut is its own:
        // "abcdefgh" with 5 comes back "abcd".
        std::vector<char> text(std::size_t(bufLen) + start.size() + 1, 0);
        std::copy(start.begin(), start.end(), text.begin());
        Answer a;
        // With select the prompt opens with the whole seed selected (flag 1), so the caret
        // argument is ignored. Without it, Home and then caret presses of Right count the position
        // from column 0.
        if (!select) {
            headless::Press("Home");
            for (int i = 0; i < caret; i++)
                headless::Press("Right");
        }
        // Queued like the caret keys; nothing runs until InputPrompt below reads the queue.
        headless::Press(keys);
        // Runs after the keys and before Enter, so the caret is read while the prompt is still
        // drawn. The lambda writes into a through a reference, and a outlives the InputPrompt call
        // that runs the lambda.
        headless::Then([&] { a.Caret = CaretInText(pane, "Edit"); });
        headless::Press("Enter");
        // Returns 1 when Enter ends the prompt and 0 on Esc. The last argument picks the history
        // list, and 0 is used here.
        a.Result = pane->InputPrompt("Edit", bufLen, text.data(), nullptr, select ? 1 : 0, 0);
        // Read as a C string, so the answer ends at the first zero byte; the C+@ row depends on
        // this.
        a.Text = text.data();
        return a;
    }
};

// Each row starts from Start with the caret at Caret, or with the text selected, plays Keys, and
// expects End with the caret at EndCaret. With "abc" selected, Left keeps the text and puts the
// caret at 2, so "x" gives "abxc". Tab only drops the selection, so "x" goes at the end. C+BackSp
// on "c:\\dir\\name" deletes back to just after the last separator, giving "c:\\dir\\", and the
// next one gives "c:\\". On "/usr/lib/libc.so" it stops after the dot.
TEST_F(InputTest, KeyTable) {
    // Caret is used only when Select is false. Both carets count characters from the start of the
    // text.
    struct Case {
        const char *Start;
        int Caret;
        bool Select;
        const char *Keys;
        const char *End;
        int EndCaret;
    } cases[] = {
        {"abc", 3, true, "x", "x", 1},
        {"abc", 3, true, "Left x", "abxc", 3},
        {"abc", 3, true, "Home x", "xabc", 1},
        {"abc", 3, true, "BackSp", "", 0},
        {"abc", 3, true, "Del", "", 0},
        {"abc", 3, true, "C+Del", "", 0},
        {"abc", 3, true, "Tab x", "abcx", 4},
        {"abc", 3, true, "A+x", "abc", 3},
        {"abc", 1, false, "Right Right Right Right", "abc", 3},
        {"abc", 0, false, "Left", "abc", 0},
        {"abc", 1, false, "End", "abc", 3},
        {"abc", 2, false, "Home", "abc", 0},
        {"foo bar.baz", 11, false, "C+Left", "foo bar.baz", 8},
        {"foo bar.baz", 11, false, "C+Left C+Left", "foo bar.baz", 4},
        {"foo bar.baz", 11, false, "C+Left C+Left C+Left", "foo bar.baz", 0},
        {"foo bar", 0, false, "C+Right", "foo bar", 4},
        {"foo bar", 0, false, "C+Right C+Right", "foo bar", 7},
        {"abc", 2, false, "BackSp", "ac", 1},
        {"abc", 0, false, "BackSp", "abc", 0},
        {"ab", 1, false, "S+BackSp", "b", 0},
        {"abc", 1, false, "Del", "ac", 1},
        {"abc", 3, false, "Del", "abc", 3},
        {"c:\\dir\\name", 11, false, "C+BackSp", "c:\\dir\\", 7},
        {"c:\\dir\\name", 11, false, "C+BackSp C+BackSp", "c:\\", 3},
        {"/usr/lib/libc.so", 16, false, "C+BackSp", "/usr/lib/libc.", 14},
        {"hello world", 5, false, "C+Del", "hello", 5},
        {"hello", 2, false, "C+S+BackSp", "", 0},
        {"ab", 2, false, "C+Q Esc", "ab\x1b", 3},
        {"ab", 1, false, "C+Q Tab", "a\tb", 2},
        {"ab", 2, false, "C+Q C+A", "ab\x01", 3},
        {"ab", 2, false, "C+A", "ab\x01", 3},
        {"ab", 2, false, "C+S+A F5 A+X", "ab", 2},
        {"ab", 2, false, "C+Enter", "ab\n", 3},
        {"ab", 2, false, "C+@ C+Q C+@", "ab", 2}, // a NUL would end the answer
    };
    // Every row reuses the same fixture and pane. Each Run ends with Enter, which consumes its own
    // queued keys.
    for (const Case &c : cases) {
        Answer a = Run(c.Start, c.Caret, c.Select, c.Keys);
        EXPECT_EQ(a.Result, 1);
        // The message names the row, because a failure inside the loop would otherwise not say
        // which case it came from.
        EXPECT_EQ(a.Text, c.End) << "start \"" << c.Start << "\" caret " << c.Caret
                                 << (c.Select ? " selected" : "") << ", keys " << c.Keys;
        EXPECT_EQ(a.Caret, c.EndCaret) << "start \"" << c.Start << "\", keys " << c.Keys;
    }
}

// Esc returns 0 and leaves the caller's "keep" untouched, even though "other" was typed over the
// selection.
TEST_F(InputTest, EscLeavesTheCallersTextAlone) {
    char text[8] = "keep";
    headless::Type("other");
    headless::Press("Esc");
    // The select flag is 1, so "other" replaced the whole field; only the caller's buffer is
    // expected to survive.
    EXPECT_EQ(pane->InputPrompt("Edit", sizeof text, text, nullptr, 1, 0), 0);
    EXPECT_STREQ(text, "keep");
}

// With a limit of 5 the field holds 4 characters. "d" brings "abc" to "abcd", and "e" and "f" are
// refused.
TEST_F(InputTest, TypingStopsAtTheLengthLimit) {
    // A buffer of 5 holds 4 characters; a full line takes no more, even over a selection.
    EXPECT_EQ(Run("abc", 3, false, "d e f", 5).Text, "abcd");
    // A full line refuses "x" even though replacing the selection would have made room.
    EXPECT_EQ(Run("abcd", 4, true, "x", 5).Text, "abcd");
    // BackSp at Home removes nothing, Del removes "a", and "x" then fits again, giving "xbcd".
    EXPECT_EQ(Run("abcd", 4, false, "Home BackSp Del x", 5).Text, "xbcd");
    // A seed longer than the buffer is cut.
    EXPECT_EQ(Run("abcdefgh", 8, false, "", 5).Text, "abcd");
}

// The scrap buffer for a test, with the given lines; gone again at the end of the test.
class ScrapTest : public InputTest {
  protected:
    // The paste keys read the scrap from the global SS, so each test of this fixture gets an empty
    // buffer there.
    ScrapTest() {
        EnsureTestMode();
        SS = new EBuffer(0, nullptr, "");
    }
    ~ScrapTest() override {
        delete SS;
        SS = nullptr;
        SysClipboard = 0;
    }
    // Each line is appended at row RCount, the current end, so the lines keep their order. An
    // empty list leaves the scrap empty.
    void SetScrap(const std::vector<std::string> &lines) {
        SS->Clear();
        for (const std::string &line : lines)
            SS->InsertLineAt(EPos{SS->RCount, 0}, int(line.size()), line.data());
    }
};

// The 6-byte buffer holds 5 characters. Typing may reach 5 ("abcd" plus "e"), but a paste must
// leave one free: "abc" plus "x" gives "abcx", while "abc" plus "xy" is refused whole. A pasted
// text replaces a selection even when the paste itself is refused ("much too long" leaves "").
// Only the first line of the scrap goes in.
TEST_F(ScrapTest, TypingMayFillTheLinePastingMustLeaveRoom) {
    struct Case {
        const char *Start;
        bool Select;
        std::vector<std::string> Scrap;
        const char *Keys;
        const char *End;
    } cases[] = {
        {"abcd", false, {"x"}, "e", "abcde"},
        {"abcd", false, {"x"}, "S+Ins", "abcd"},
        {"abc", false, {"x"}, "S+Ins", "abcx"},
        {"abc", false, {"xy"}, "S+Ins", "abc"},
        {"abc", false, {"x"}, "Home S+Ins", "xabc"},
        {"abcde", true, {"xy"}, "S+Ins", "xy"},
        {"abcde", true, {"much too long"}, "S+Ins", ""},
        {"", false, {"one", "two"}, "S+Ins", "one"},
        {"", false, {}, "S+Ins", ""},
    };
    for (const Case &c : cases) {
        SetScrap(c.Scrap);
        char text[6];
        // No Start is longer than 5 characters, so none is cut by the 6-byte buffer.
        std::snprintf(text, sizeof text, "%s", c.Start);
        // An unselected seed gets the caret at its end, so a paste appends unless the keys move
        // it, as "Home S+Ins" does.
        if (!c.Select) headless::Press("End");
        headless::Press(c.Keys);
        headless::Press("Enter");
        // The bool Select goes in as the 0 or 1 select flag.
        EXPECT_EQ(pane->InputPrompt("Edit", sizeof text, text, nullptr, c.Select, 0), 1);
        EXPECT_STREQ(text, c.End) << "start \"" << c.Start << "\", keys " << c.Keys;
    }
}

// With SysClipboard set, S+Ins takes the system clipboard. "clip\r\nboard\n" gives "clip", the
// first line without its CR LF. The scrap then has two lines instead of the one line "old".
TEST_F(ScrapTest, WithTheSystemClipboardItsFirstLineIsPasted) {
    SetScrap({"old"});
    SysClipboard = 1;
    headless::SetClipboard("clip\r\nboard\n");
    char text[32] = "";
    headless::Press("S+Ins Enter");
    pane->InputPrompt("Edit", sizeof text, text, nullptr, 0, 0);
    EXPECT_STREQ(text, "clip");
    EXPECT_EQ(SS->RCount, 2);
}

// Text pasted into the terminal is the line's own characters without its line ends; Enter in it
// is no answer, and a text that does not fit is refused whole, as a paste of the scrap is.
TEST_F(InputTest, TextPastedIntoTheTerminalGoesInWithoutItsLineEnds) {
    // Tabs stay, while CR, LF and the embedded zero byte are dropped. With BufLen 5, "abc" plus
    // "xy" would fill all 5 characters, so the paste is refused whole; "ab" plus "x" fits as
    // "abx".
    struct Case {
        std::string Start, Text;
        int BufLen;
        std::string End;
    } cases[] = {
        {"x", "a\tb\r\nc\rd\n", 32, "xa\tbcd"},
        {"", std::string("a\0b", 3), 32, "ab"},
        {"abc", "xy", 5, "abc"},
        {"ab", "x", 5, "abx"},
    };
    for (const Case &c : cases) {
        // BufLen zero bytes with Start copied in; no Start here is long enough to lose its
        // terminator.
        std::vector<char> text(std::size_t(c.BufLen), 0);
        std::copy(c.Start.begin(), c.Start.end(), text.begin());
        // The length is passed explicitly, so the zero byte in "a\0b" reaches the prompt.
        // const_cast is needed because the command takes a char pointer.
        headless::Command(EventCmdPaste, long(c.Text.size()), const_cast<char *>(c.Text.data()));
        headless::Press("Enter");
        EXPECT_EQ(pane->InputPrompt("Edit", c.BufLen, text.data(), nullptr, 0, 0), 1);
        EXPECT_EQ(std::string(text.data()), c.End) << "start \"" << c.Start << "\"";
        EXPECT_EQ(headless::Pending(), 0) << "the Enter was the answer, not the paste's line end";
    }
}

TEST_F(InputTest, PasteWithoutAScrapBufferDoesNothing) {
    // Run on plain InputTest relies on there being no scrap buffer, so the test stops here if an
    // earlier fixture left one.
    ASSERT_EQ(SS, nullptr);
    EXPECT_EQ(Run("abc", 3, false, "S+Ins").Text, "abc");
}

// Clears the global history and stores three answers under id 5, oldest first, plus one under id
// 6. A prompt with id 5 sees only "one", "two" and "three".
void SeedHistory() {
    InputHistory.clear();
    AddToInputHistory(5, "one");
    AddToInputHistory(6, "other prompt");
    AddToInputHistory(5, "two");
    AddToInputHistory(5, "three");
}

// Up starts at the newest entry, "three", and stops at the oldest, "one". Down past the newest
// brings back the typed line "typed". A recalled entry can be edited ("threex"), but an edit is
// lost once Down returns to the typed line.
TEST_F(InputTest, HistoryBrowsing) {
    struct Case {
        const char *Keys;
        const char *End;
    } cases[] = {
        {"Up", "three"},
        {"Up Up", "two"},
        {"Up Up Up Up Up", "one"},
        {"Up Up Down", "three"},
        {"Up Up Down Down", "typed"},
        {"Down", "typed"},
        {"Up x", "threex"},
        {"Up End BackSp Down", "typed"},
    };
    for (const Case &c : cases) {
        SeedHistory();
        char text[32] = "";
        headless::Type("typed");
        headless::Press(c.Keys);
        headless::Press("Enter");
        // The last argument, 5, selects the seeded history.
        EXPECT_EQ(pane->InputPrompt("Edit", sizeof text, text, nullptr, 0, 5), 1);
        EXPECT_STREQ(text, c.End) << c.Keys;
        // In every row the count is four and the newest entry is the answer, including rows whose
        // answer equals a seeded entry.
        EXPECT_EQ(CountInputHistory(5), 4) << "Enter adds the answer";
        char newest[32];
        // Index 1 asks for the newest entry, and the call returns 1 when it exists.
        ASSERT_EQ(GetInputHistory(5, newest, sizeof newest, 1), 1);
        EXPECT_STREQ(newest, c.End);
    }
    // InputHistory is global, so it is emptied before other tests run.
    InputHistory.clear();
}

// Id 2 has no entries (only id 1 has one), so Up and Down leave the typed text in place.
TEST_F(InputTest, HistoryWithoutEntriesKeepsTheLine) {
    InputHistory.clear();
    AddToInputHistory(1, "elsewhere");
    char text[16] = "";
    headless::Type("typed");
    headless::Press("Up Up Down Up");
    headless::Press("Enter");
    pane->InputPrompt("Edit", sizeof text, text, nullptr, 0, 2);
    EXPECT_STREQ(text, "typed");
    InputHistory.clear();
}

// text[6] holds 5 characters. "12345" fills it exactly, together with its terminating zero.
TEST_F(InputTest, AHistoryEntryOfTheFullLengthComesBackWhole) {
    InputHistory.clear();
    AddToInputHistory(3, "12345");
    AddToInputHistory(3, "1234567890");
    char text[6] = "";
    // The first Up gives the newer ten-character entry, and the second reaches "12345".
    headless::Press("Up Up Enter");
    pane->InputPrompt("Edit", sizeof text, text, nullptr, 0, 3);
    EXPECT_STREQ(text, "12345");
    // A longer entry is cut to what the line holds.
    headless::Press("Up Enter");
    pane->InputPrompt("Edit", sizeof text, text, nullptr, 0, 3);
    EXPECT_STREQ(text, "12345");
    InputHistory.clear();
}

// A temporary directory with a few names, removed again at the end.
class TempDir {
  public:
    // mkdtemp fills in the XXXXXX of the local pattern in place, and Path copies the result before
    // pattern goes out of scope.
    TempDir() {
        char pattern[] = "/tmp/wib-complete-XXXXXX";
        Path = mkdtemp(pattern);
    }
    // Removes the directory and everything made in it through the shell, with the path in single
    // quotes.
    ~TempDir() { std::system(("rm -rf '" + Path + "'").c_str()); }
    // Each file holds one "x". The temporary stream closes at the end of the statement.
    void File(const std::string &name) { std::ofstream(Path + "/" + name) << "x"; }
    void Dir(const std::string &name) { mkdir((Path + "/" + name).c_str(), 0700); }
    std::string Path;
};

// The names share prefixes and differ in case: Main.c, make.inc and the directory mark all start
// with "ma". There is also a dot file, and zeta is a name no case reaches.
class CompletionTest : public InputTest {
  protected:
    CompletionTest() {
        dir.File("Main.c");
        dir.File("make.inc");
        dir.Dir("mark");
        dir.File(".hidden");
        dir.File("zeta");
    }

    // Starts the file prompt on the directory joined with start, runs keys, and gives the line
    // as Enter leaves it.
    std::string Complete(const std::string &start, const std::string &keys) {
        // The field is 260 bytes, and snprintf joins the directory and start with a slash.
        char text[260];
        std::snprintf(text, sizeof text, "%s/%s", dir.Path.c_str(), start.c_str());
        headless::Press("End"); // drops the selection that FilePromptSelect may give
        headless::Press(keys);
        headless::Press("Enter");
        // The prompt's limit is the whole 260-byte field, so every name here fits.
        EXPECT_EQ(pane->PromptFileName("Open file", sizeof text, text, 1, 1), 1);
        // Returns the answer without the directory and its slash, so cases compare bare names. An
        // answer outside the directory comes back whole.
        std::string got = text;
        return got.compare(0, dir.Path.size() + 1, dir.Path + "/") == 0 ? got.substr(dir.Path.size() + 1)
                                                                        : got;
    }

    TempDir dir;
};

// Matching ignores case, and Tab steps Main.c, make.inc, mark/. It stays on the last match, and
// S+Tab steps back. A directory match gets a trailing slash. An empty name starts at Main.c rather
// than .hidden, but ".h" reaches .hidden. A name with no match stays as typed. In the BackSp row,
// six presses remove "Main.c", and "mar" then completes afresh to mark/. Inside the empty mark/,
// Tab finds nothing.
TEST_F(CompletionTest, TabCyclesThroughTheMatches) {
    struct Case {
        const char *Start;
        const char *Keys;
        const char *End;
    } cases[] = {
        {"ma", "Tab", "Main.c"},
        {"ma", "Tab Tab", "make.inc"},
        {"ma", "Tab Tab Tab", "mark/"},
        {"ma", "Tab Tab Tab Tab", "mark/"},
        {"ma", "Tab Tab Tab Tab S+Tab", "make.inc"},
        {"ma", "Tab Tab S+Tab S+Tab S+Tab", "Main.c"},
        {"ma", "S+Tab", "Main.c"},
        {"ma", "S+Tab Tab", "make.inc"},
        {"MAK", "Tab", "make.inc"},
        {"", "Tab", "Main.c"},
        {".h", "Tab", ".hidden"},
        {"q", "Tab", "q"},
        {"q", "Tab Tab", "q"},
        {"ma", "Tab BackSp BackSp BackSp BackSp BackSp BackSp m a r Tab", "mark/"},
        {"mark/", "Tab", "mark/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Complete(c.Start, c.Keys), c.End) << "from \"" << c.Start << "\" with " << c.Keys;
}

// The only name starting with "n" is 40 characters long. With the limit set to the directory plus
// 20, completing it would overflow, so the line keeps "/n".
TEST_F(CompletionTest, AMatchLongerThanTheLineIsSkipped) {
    std::string longName(40, 'n');
    dir.File(longName);
    char text[64];
    std::snprintf(text, sizeof text, "%s/n", dir.Path.c_str());
    // This bounds the path below 38 characters, so bufLen stays under 58, within the 64-byte text.
    ASSERT_LT(std::strlen(text) + 40, 80u);
    int bufLen = int(dir.Path.size()) + 20; // room for the directory, not for the name
    // End drops any selection and Tab tries completion. Enter accepts whatever the line then
    // holds.
    headless::Press("End Tab Enter");
    EXPECT_EQ(pane->PromptFileName("Open file", bufLen, text, 1, 1), 1);
    EXPECT_EQ(std::string(text), dir.Path + "/n");
}

class NarrowInputTest : public PaneTest {
  protected:
    // The caret checks below use X 15 and Y 5, the last column and the bottom row of this pane.
    NarrowInputTest() : PaneTest(16, 6) {}
};

// The long prompt is shortened to "Option:", and the field starts at column 8, so it has 8
// columns. After 21 typed characters, the field shows the last 7 plus the caret's blank at column
// 15 (8 + 7). After Home it shows the first 8 with the caret at 8. The answer still holds all 21
// characters.
TEST_F(NarrowInputTest, ALongPromptLeavesRoomForTheField) {
    const char *prompt = "Options (All/Block/Cur/Delln/Glob/Igncase/Joinln/Rev/Noask/Word/regX)";
    char text[32] = "";
    headless::Type("abcdefghijklmnopqrstu");
    headless::Then([&] {
        std::string row = headless::Row(-1);
        EXPECT_EQ(row.substr(0, 7), "Option:");
        EXPECT_EQ(row.substr(8), "opqrstu ") << row;
        headless::Caret c = headless::CaretOf(pane);
        EXPECT_EQ(c.X, 15);
        EXPECT_EQ(c.Y, 5);
        EXPECT_TRUE(c.Visible);
    });
    headless::Press("Home");
    headless::Then([&] {
        EXPECT_EQ(headless::Row(-1).substr(8), "abcdefgh");
        EXPECT_EQ(headless::CaretOf(pane).X, 8);
    });
    headless::Press("Enter");
    EXPECT_EQ(pane->InputPrompt(prompt, sizeof text, text, nullptr, 0, 0), 1);
    EXPECT_STREQ(text, "abcdefghijklmnopqrstu");
}

class WideInputTest : public PaneTest {
  protected:
    WideInputTest() : PaneTest(300, 6) {}
};

// "Name: " takes 6 columns, and 270 typed characters bring the row to 276, where the caret stands.
// The remaining 24 blanks reach column 300.
TEST_F(WideInputTest, TheWholeRowIsDrawn) {
    std::string typed(270, 'w');
    char text[300] = "";
    headless::Type(typed);
    headless::Then([&] {
        EXPECT_EQ(headless::Row(-1), "Name: " + typed + std::string(24, ' '));
        EXPECT_EQ(headless::CaretOf(pane).X, 276);
        std::vector<TAttr> attrs = headless::Attrs(-1);
        ASSERT_EQ(attrs.size(), 300u);
        EXPECT_EQ(attrs[0], 0x0F) << "Entry.Prompt";
        EXPECT_EQ(attrs[299], 0x07) << "Entry.Field";
    });
    headless::Press("Enter");
    EXPECT_EQ(pane->InputPrompt("Name", sizeof text, text, nullptr, 0, 0), 1);
    EXPECT_EQ(std::string(text), typed);
}

// "abc" starts selected (flag 1). The runs are 5 cells for "Name:", one blank, the three selected
// letters in their own attribute, and 71 more, 80 in all. Esc leaves the text as given.
TEST_F(PaneTest, TheSelectionIsShownInItsOwnColour) {
    char text[16] = "abc";
    headless::Then([] { EXPECT_EQ(headless::AttrRuns(-1), "0F*5 07*1 2F*3 07*71"); });
    headless::Press("Esc");
    pane->InputPrompt("Name", sizeof text, text, nullptr, 1, 0);
}

} // namespace
