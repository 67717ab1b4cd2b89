// The incremental search through the headless front end: typing, the next and previous
// occurrence, taking characters back, the notices on the status row, Enter and Esc, letter case,
// the text of the last search, the longest text, pastes, and the command that starts it.

#include "config/c_commands.h"
#include "cpu_time.h"
#include "views/i_search.h"
#include "views/prompt_fixture.h"

namespace {

// Four lines give lower and upper case "two", "ab" next to "abc", and pattern characters.
// LastISearchString is global and is cleared both before and after each test, so recall by Tab
// starts empty.
class ISearchTest : public PromptTest {
  protected:
    void SetUp() override {
        // Positions below are EPos {row, col}. For example, {0, 4} is the "two" in "one two
        // three".
        Show("/tmp/isearch.txt", {"one two three", "Two ab abc", "xx two ab", "p[q(r*s"});
        LastISearchString.clear();
    }
    void TearDown() override { LastISearchString.clear(); }

    // Status, At and Caret are read before the last key; Result and End come after
    // IncrementalSearch returns.
    struct Seen {
        std::string Status;
        EPos At;
        int Caret = -1;
        int Result = -1;
        EPos End;
    };
    // Starts the search at (row, col), presses the keys, reads the status row and the cursor,
    // then ends it with the last key.
    Seen Search(EPos from, const std::string &keys, const std::string &last = "Enter") {
        // MoveToReal takes the column first, then the row.
        B->MoveToReal(from.Col, from.Row, 0);
        // Clears what an earlier search in the same buffer left in the match fields.
        B->FoundRow = -1;
        B->FoundLength = 0;
        Seen s;
        headless::Press(keys);
        // Runs after the keys, while the search is still active and its status row is drawn.
        headless::Then([&] {
            s.Status = headless::Text(-1);
            s.At = At();
            s.Caret = headless::CaretOf(Pane()).X;
        });
        headless::Press(last);
        // Plays the queued keys. It returns 1 when Enter ends the search and 0 on Esc.
        s.Result = Pane()->IncrementalSearch(B->View);
        s.End = At();
        return s;
    }
};

// With case off, Tab after "two" finds "Two" at {1, 0}; with case on it skips to {2, 3}. A
// character that makes the text unmatched is dropped: from {2, 0}, "ab" is found at {2, 7} and "c"
// is refused. BackSp then removes "b", going back to where "a" alone matched. From {3, 0}, S+Tab
// searches backward, so "tw" lands on {2, 3}. After C+PgDn, a backward "x" finds the second x of
// "xx" at {2, 1}.
TEST_F(ISearchTest, KeysMoveTheCursorAndShowTheText) {
    struct Case {
        const char *Name;
        int MatchCase;
        const char *Keys;
        std::string Status; // before the last key
        EPos At;
        // Most cases start at the top of the buffer; those that search backward or need "ab" start
        // lower.
        EPos From = {0, 0};
    };
    const Case cases[] = {
        {"typed", 1, "t w o", "ISearch [two]", {0, 4}},
        {"typing goes on from the occurrence", 1, "t w o Space t", "ISearch [two t]", {0, 4}},
        {"next", 0, "t w o Tab", "ISearch [two]", {1, 0}},
        {"next, letter case matters", 1, "t w o Tab", "ISearch [two]", {2, 3}},
        {"next twice", 0, "t w o Tab Tab", "ISearch [two]", {2, 3}},
        {"no next", 0, "t w o Tab Tab Tab", "ISearch [two] No Next Match.", {2, 3}},
        {"no previous", 0, "t w o S+Tab", "ISearch [two] No Prev Match.", {0, 4}},
        {"next, then previous", 0, "t w o Tab S+Tab", "ISearch [two]", {0, 4}},
        {"backward typing", 1, "t w o S+Tab a", "ISearch [two] No Match.", {0, 4}},
        {"backward from below", 1, "S+Tab t w", "ISearch [tw]", {2, 3}, {3, 0}},
        {"no match drops the character", 1, "a b c", "ISearch [ab] No Match.", {2, 7}, {2, 0}},
        {"back to before the last character", 1, "a b c BackSp", "ISearch [a]", {2, 7}, {2, 0}},
        {"back to the start", 1, "t w o BackSp BackSp BackSp", "ISearch []", {0, 0}},
        {"back past the start", 1, "t BackSp BackSp BackSp", "ISearch []", {0, 0}},
        {"an empty text centres on the start", 1, "Down Down BackSp", "ISearch []", {0, 0}},
        {"case on: A finds no a", 1, "A", "ISearch [] No Match.", {0, 0}},
        {"case off: A finds a", 0, "A", "ISearch [A]", {1, 4}},
        {"case on: T", 1, "S+T", "ISearch [T]", {1, 0}},
        {"case off: T", 0, "S+T", "ISearch [T]", {0, 4}},
        {"after Down from the new line", 1, "Down t", "ISearch [t]", {2, 3}},
        {"after Ctrl+PgDn", 1, "C+PgDn S+Tab x", "ISearch [x]", {2, 1}},
        {"Alt and Ctrl keys type nothing", 1, "A+t C+t F5 t", "ISearch [t]", {0, 4}},
        {"a quoted key is typed", 1, "C+Q t", "ISearch [t]", {0, 4}},
        {"a quoted Tab types nothing", 1, "C+Q Tab", "ISearch []", {0, 0}},
        {"pattern characters are plain", 1, "[ q ( r *", "ISearch [[q(r*]", {3, 1}},
    };
    // Every case shares one buffer and search state; the reset in Search and the clearing here
    // keep them apart.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LastISearchString.clear();
        B->Settings.Num[bf::MatchCase] = c.MatchCase;
        Seen s = Search(c.From, c.Keys);
        EXPECT_EQ(s.Status, c.Status);
        EXPECT_EQ(s.At, c.At);
        EXPECT_EQ(s.Result, 1);
        // Enter accepts the search where it stands, so the cursor stays on the match.
        EXPECT_EQ(s.End, c.At) << "Enter keeps the cursor";
    }
}

// Before any key, the status reads "ISearch [] No Match.", 20 characters, so the caret is at
// column 20. After "o n" it reads "ISearch [on]", and the caret is at 11, the bracket.
TEST_F(ISearchTest, TheStatusRowShowsTheTextInWhiteOnBlue) {
    Seen s = Search({0, 0}, "");
    EXPECT_EQ(s.Status, "ISearch [] No Match.") << "until the first key";
    EXPECT_EQ(s.Caret, 20) << "on the notice's trailing blank";
    s = Search({0, 0}, "o n");
    EXPECT_EQ(s.Caret, 11) << "on the closing bracket";
    headless::Press("o");
    // A single run covering all 80 cells: the status row has one attribute throughout.
    headless::Then([] { EXPECT_EQ(headless::AttrRuns(-1), "17*80"); });
    headless::Press("Enter");
    // The third search consumes the "o" and the Enter queued above.
    Pane()->IncrementalSearch(B->View);
}

// Esc returns the cursor to {0, 2} and returns 0, but keeps "two" as the last search text. A later
// Tab on an empty text takes that text up again.
TEST_F(ISearchTest, EscReturnsToTheStartAndTheTextIsKept) {
    Seen s = Search({0, 2}, "t w o Tab Tab", "Esc");
    EXPECT_EQ(s.At, (EPos{2, 3}));
    EXPECT_EQ(s.Result, 0);
    EXPECT_EQ(s.End, (EPos{0, 2}));
    EXPECT_EQ(LastISearchString, "two");

    s = Search({0, 0}, "Tab");
    EXPECT_EQ(s.Status, "ISearch [two]") << "Tab on an empty text takes the last search's";
    EXPECT_EQ(s.At, (EPos{0, 4}));
    s = Search({1, 0}, "Tab Tab a");
    EXPECT_EQ(s.Status, "ISearch [two] No Match.");
    EXPECT_EQ(s.At, (EPos{2, 3}));

    // No key before Esc, so the kept "two" is not replaced by an empty text.
    s = Search({0, 0}, "", "Esc");
    EXPECT_EQ(s.Result, 0) << "an empty search keeps the last text";
    EXPECT_EQ(LastISearchString, "two");

    LastISearchString.clear();
    s = Search({0, 0}, "Tab S+Tab");
    EXPECT_EQ(s.Status, "ISearch []") << "with no last text Tab does nothing";
    EXPECT_EQ(s.At, (EPos{0, 0}));
    EXPECT_EQ(LastISearchString, "");
}

// The text stops growing at its limit; the status row shows its end, and the whole text is what
// the next search finds again.
TEST_F(ISearchTest, ALongTextStopsAtItsLimit) {
    B->InsertChars(0, 0, 300, std::string(300, 'a').data());
    B->MoveToReal(0, 0, 0);
    headless::Type(std::string(300, 'a'));
    headless::Then([this] {
        std::string status = headless::Text(-1);
        EXPECT_EQ(status, "ISearch [" + std::string(70, 'a') + "]");
        EXPECT_EQ(headless::CaretOf(Pane()).X, 79);
    });
    headless::Press("BackSp");
    headless::Then([this] { EXPECT_EQ(At(), (EPos{0, 0})); });
    headless::Press("Enter");
    EXPECT_EQ(Pane()->IncrementalSearch(B->View), 1);
    EXPECT_EQ(LastISearchString, std::string(kISearchMaxLen - 1, 'a'));
}

// A paste extends the text by all of itself at once, without its line ends; it is found whole or
// dropped whole, and BackSp then takes it back one character at a time.
TEST_F(ISearchTest, APasteIsOneExtensionOfTheText) {
    // Before and After are keys played around the paste. From defaults to the top, and MatchCase
    // to on.
    struct Case {
        const char *Name;
        const char *Before; // keys
        std::string Pasted;
        const char *After; // keys
        std::string Status;
        EPos At;
        EPos From = {0, 0};
        int MatchCase = 1;
    };
    const Case cases[] = {
        {"found", "", "two", "", "ISearch [two]", {0, 4}},
        {"found after typed text", "t", "wo t", "", "ISearch [two t]", {0, 4}},
        {"line ends go, Enter ends nothing", "", "tw\r\no", "", "ISearch [two]", {0, 4}},
        {"letter case off", "", "TWO A", "", "ISearch [TWO A]", {1, 0}, {0, 0}, 0},
        {"backward", "S+Tab", "tw", "", "ISearch [tw]", {2, 3}, {3, 0}},
        {"not found: dropped whole, not in part", "", "twx", "", "ISearch [] No Match.", {0, 0}},
        {"not found: the typed text stays marked", "a", "bcx", "", "ISearch [a] No Match.", {1, 4}},
        {"nothing but line ends", "t", "\r\n", "", "ISearch [t]", {0, 4}},
        {"a character typed after it", "", "two", "Space t", "ISearch [two t]", {0, 4}},
        {"BackSp takes its last character", "", "two a", "BackSp", "ISearch [two ]", {0, 4}},
        {"BackSp down to the typed text", "a", "b a", "BackSp BackSp BackSp", "ISearch [a]", {1, 4}},
        {"BackSp back to before it", "", "two", "BackSp BackSp BackSp", "ISearch []", {0, 0}},
        {"BackSp after a failed character", "", "ab", "c BackSp", "ISearch [a]", {2, 7}, {2, 0}},
        {"BackSp after a failed paste", "t w", "ox", "BackSp", "ISearch [t]", {0, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LastISearchString.clear();
        B->Settings.Num[bf::MatchCase] = c.MatchCase;
        // The same reset as in Search, since this loop drives the keys itself.
        B->MoveToReal(c.From.Col, c.From.Row, 0);
        B->FoundRow = -1;
        B->FoundLength = 0;
        Seen s;
        headless::Press(c.Before);
        // The explicit length carries the CR and LF, which the search drops.
        headless::Command(EventCmdPaste, long(c.Pasted.size()), const_cast<char *>(c.Pasted.data()));
        headless::Press(c.After);
        headless::Then([&] {
            s.Status = headless::Text(-1);
            s.At = At();
        });
        headless::Press("Enter");
        EXPECT_EQ(Pane()->IncrementalSearch(B->View), 1);
        EXPECT_EQ(s.Status, c.Status);
        EXPECT_EQ(s.At, c.At);
    }
}

// A paste takes as much of itself as there is room for; a full text takes nothing more.
TEST_F(ISearchTest, APasteStopsAtTheLimit) {
    // Once the newline is dropped, 303 a's come before the "b". The final text is kISearchMaxLen
    // a's, so the cut fell before the "b", and the later paste of "a" adds nothing.
    B->InsertChars(0, 0, 300, std::string(300, 'a').data());
    B->MoveToReal(0, 0, 0);
    std::string pasted = std::string(150, 'a') + "\n" + std::string(150, 'a') + "b";
    std::string more = "a";
    headless::Type("aaa");
    // pasted is a non-const string, so data() already gives the char pointer that the command
    // takes.
    headless::Command(EventCmdPaste, long(pasted.size()), pasted.data());
    headless::Then([this] {
        EXPECT_EQ(headless::Text(-1), "ISearch [" + std::string(70, 'a') + "]");
        EXPECT_EQ(At(), (EPos{0, 0}));
    });
    headless::Command(EventCmdPaste, long(more.size()), more.data());
    headless::Then([this] { EXPECT_EQ(headless::Text(-1), "ISearch [" + std::string(70, 'a') + "]"); });
    headless::Press("Enter");
    EXPECT_EQ(Pane()->IncrementalSearch(B->View), 1);
    EXPECT_EQ(LastISearchString, std::string(kISearchMaxLen, 'a'));
}

// A paste found nowhere costs one search through the file, not one per character: it takes about
// as long as one typed character found nowhere.
class BigBufferSearchTest : public ISearchTest {
  protected:
    // 100000 identical lines with no "Q", so every search below scans the whole buffer and fails.
    void SetUp() override {
        Show(
            "/tmp/isearch-big.txt",
            std::vector<std::string>(100000, "the quick brown fox jumps over the lazy dog, again and again"));
    }
};

// Times one typed "Q" that is found nowhere. The paste of kISearchMaxLen Q's, also found nowhere,
// must stay within 8 times that plus a fixed slack of 20 * kCostScale.
TEST_F(BigBufferSearchTest, APasteFoundNowhereIsOneSearch) {
    B->Settings.Num[bf::MatchCase] = 1;
    const std::string pasted(kISearchMaxLen, 'Q');
    CpuStopwatch watch;
    double typed = 0, paste = 0;
    // The stopwatch restarts when the queue reaches this point, so only the key's own handling is
    // timed.
    headless::Then([&] { watch = CpuStopwatch(); });
    headless::Press("S+Q");
    headless::Then([&] {
        typed = watch.Ms();
        watch = CpuStopwatch();
    });
    headless::Command(EventCmdPaste, long(pasted.size()), const_cast<char *>(pasted.data()));
    headless::Then([&] {
        paste = watch.Ms();
        // The paste is dropped whole, leaving an empty text.
        EXPECT_EQ(headless::Text(-1), "ISearch [] No Match.");
    });
    headless::Press("Esc");
    EXPECT_EQ(Pane()->IncrementalSearch(B->View), 0);
    EXPECT_LT(paste, 8 * typed + 20 * kCostScale) << "one typed character took " << typed << " ms";
}

class EmptyBufferSearchTest : public ISearchTest {
  protected:
    void SetUp() override { Show("/tmp/empty.txt", {}); }
};

// "ab" is set as the last text, so Tab would recall it, but nothing is found. Esc returns 0 and
// puts the cursor back at {0, 0}.
TEST_F(EmptyBufferSearchTest, FindsNothingAndMovesNowhereElse) {
    struct Case {
        const char *Keys;
        EPos At;
    };
    const Case cases[] = {
        {"a b BackSp BackSp BackSp Tab S+Tab", {0, 0}},
        {"Down Up End Home PgDn PgUp C+PgDn C+PgUp Left x", {0, 0}},
        {"Right x", {0, 8}}, // the view shifts past the end of the line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Keys);
        LastISearchString = "ab";
        Seen s = Search({0, 0}, c.Keys, "Esc");
        EXPECT_EQ(s.At, c.At);
        EXPECT_EQ(s.Result, 0);
        EXPECT_EQ(s.End, (EPos{0, 0}));
    }
}

// C+S runs a macro: search, then go to line end. Accepting "th" (found in "three") lets
// MoveLineEnd run, and column 13 is the length of "one two three". Esc makes the search return 0
// and the macro stop, so the cursor stays put.
TEST_F(ISearchTest, TheCommandRunsOnTextBuffersOnly) {
    Bind(Map.get(), "C+S", MakeMacro({{cmd::IncrementalSearch, ""}, {cmd::MoveLineEnd, ""}}));
    headless::Press("C+S t h Enter");
    // No prompt is called directly here, so Drain plays the keys through the app.
    headless::Drain();
    EXPECT_EQ(At(), (EPos{0, 13})) << "the search was accepted, so the macro went on";

    B->MoveToReal(0, 0, 0);
    headless::Press("C+S t h Esc");
    headless::Drain();
    EXPECT_EQ(At(), (EPos{0, 0})) << "a cancelled search stops the macro";

    auto *list = NewLogModel("log");
    // A view over a log model rather than a text buffer; the search refuses it, as it refuses a
    // null view.
    EView other(list);
    EXPECT_EQ(Pane()->IncrementalSearch(&other), 0);
    EXPECT_EQ(Pane()->IncrementalSearch(nullptr), 0);
}

} // namespace
