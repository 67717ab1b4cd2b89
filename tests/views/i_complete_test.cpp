// Word completion through the headless front end: the candidates from the buffer and the tags,
// narrowing by typed and fixed characters, stepping, accepting and cancelling, and the status row.

#include "config/c_commands.h"
#include "editor/e_tags.h"
#include "temp_dir.h"
#include "views/o_buffer.h"
#include "views/prompt_fixture.h"

namespace {

// The tag list is global, so it is cleared before and after each test to keep tag names out of
// other tests' candidates.
class CompleteTest : public PromptTest {
  protected:
    CompleteTest() { TagClear(); }
    ~CompleteTest() override { TagClear(); }

    // Queues the keys, then runs CompleteWord with the cursor at (row, col); the status row as it
    // was before the first key is kept in Status.
    int Complete(int row, int col, const std::string &keys) {
        // MoveToReal takes the column before the row.
        B->MoveToReal(col, row, 0);
        // This runs when the prompt first waits, before any queued key is taken.
        headless::Then([&] {
            Status = headless::Text(-1);
            StatusAttrs = headless::AttrRuns(-1);
        });
        if (!keys.empty()) headless::Press(keys);
        // CompleteWord returns 1 when a word was inserted and 0 when it was cancelled or had no
        // candidates.
        return Run(cmd::CompleteWord);
    }

    // A new buffer of the lines in a new pane, for the next case of a table.
    void Reset(const std::vector<std::string> &lines) {
        // Each loop runs until its global list is empty, so each delete must take the object off
        // that list.
        while (frames)
            delete frames;
        while (ActiveModel)
            delete ActiveModel;
        Show("/t/a.txt", lines);
    }
    std::string LineText(int row) const {
        const ETextLine *l = B->RealLine(row);
        // The line's characters are read with their Count, so an embedded NUL is kept.
        return std::string(l->Chars.get(), std::size_t(l->Count));
    }

    std::string Status, StatusAttrs;
};

TEST_F(CompleteTest, TypedCharactersNarrowUntilOneIsLeftAndTheNextOneAccepts) {
    // The cursor at column 5 of "a pre b" gives the prefix "pre", with three candidates from the
    // first line.
    Show("/t/a.txt", {"prefix1 prefix2 prefixes", "a pre b"});
    int shown = 0;
    std::vector<std::string> seen;
    B->MoveToReal(5, 1, 0);
    headless::Then([&] { seen.push_back(headless::Text(-1)); });
    // Traced: f, i and x keep all three candidates. After e only "prefixes" is left, shown as
    // T:3/3 S:1, and the following s accepts it.
    for (const char *key : {"f", "i", "x", "e"}) {
        headless::Press(key);
        headless::Then([&] { seen.push_back(headless::Text(-1)); });
    }
    headless::Then([&] {
        shown = 1;
        StatusAttrs = headless::AttrRuns(-1);
    });
    headless::Press("s");
    EXPECT_EQ(Run(cmd::CompleteWord), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Complete Word: [prefix1] (T:1/3  S:3)",
                        "Complete Word: [prefix1] (T:1/3  S:3)",
                        "Complete Word: [prefix1] (T:1/3  S:3)",
                        "Complete Word: [prefix1] (T:1/3  S:3)",
                        "Complete Word: [prefixes] (T:3/3  S:1)",
                    }));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(StatusAttrs, "17*16 1C*3 2E*4 1C*1 17*56") << "prefix, fixed part, the rest of the only one";
    EXPECT_EQ(Lines(), "prefix1 prefix2 prefixes\na prefixes b") << "inserted in the middle of the line";
    // Column 10 is the end of "a prefixes".
    EXPECT_EQ(At(), (EPos{1, 10})) << "the cursor behind the word";
}

// Enter, Space and C+Tab accept the current candidate. Right, Left, PgDn and PgUp step, and End
// and Home jump. Tab moves to the next group by the character after the prefix, so from ab it
// reaches b. Up fixes that character and Down or BackSp releases it. A typed character narrows the
// list, but z, which matches nothing, and F5 change nothing.
TEST_F(CompleteTest, KeysStepFixAndAccept) {
    // The candidates are ab, ac, ad and b.
    struct Case {
        const char *Keys;
        int Result;
        const char *Line;
    } cases[] = {
        {"Enter", 1, "xab"},
        {"Space", 1, "xab"},
        {"C+Tab", 1, "xab"},
        {"Right Enter", 1, "xac"},
        {"PgDn PgDn PgUp Enter", 1, "xac"},
        {"Left Enter", 1, "xab"},
        {"End Enter", 1, "xb"},
        {"End Home Enter", 1, "xab"},
        {"Tab Enter", 1, "xb"},
        {"Tab Tab Enter", 1, "xb"},
        {"Tab S+Tab Enter", 1, "xab"},
        {"Right Right S+Tab Enter", 1, "xab"},
        {"Up End Enter", 1, "xad"},
        {"Ins Right Right Right Right Enter", 1, "xad"},
        {"Up Down End Enter", 1, "xb"},
        {"BackSp End Enter", 1, "xb"},
        {"a d Enter", 1, "xad"},
        {"b Enter", 1, "xb"},
        {"a z Enter", 1, "xab"},
        {"F5 Enter", 1, "xab"},
        {"Esc", 0, "x"},
        {"Right Right Esc", 0, "x"},
    };
    for (const Case &c : cases) {
        // The cursor at column 1 of "x" gives the prefix "x" and the candidates xab, xac, xad and
        // xb.
        Reset({"xab xac xad xb", "x"});
        EXPECT_EQ(Complete(1, 1, c.Keys), c.Result) << c.Keys;
        EXPECT_EQ(LineText(1), c.Line) << c.Keys;
        EXPECT_EQ(Status, "Complete Word: [xab] (T:1/4  S:4)") << c.Keys;
    }
}

TEST_F(CompleteTest, TabToAnotherGroupCountsWhatSharesItsFixedPart) {
    Show("/t/a.txt", {"xab xac xad xb", "x"});
    std::vector<std::string> seen;
    B->MoveToReal(1, 1, 0);
    // Once Up has fixed one character, Tab and S+Tab move by one candidate. S counts those that
    // share the current one's fixed character: three for the a group, one for xb.
    for (const char *key : {"Up", "Tab", "Tab", "Tab", "S+Tab"}) {
        headless::Press(key);
        headless::Then([&] { seen.push_back(headless::Text(-1)); });
    }
    headless::Press("Esc");
    EXPECT_EQ(Run(cmd::CompleteWord), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Complete Word: [xab] (T:1/4  S:3)",
                        "Complete Word: [xac] (T:2/4  S:3)",
                        "Complete Word: [xad] (T:3/4  S:3)",
                        "Complete Word: [xb] (T:4/4  S:1)",
                        "Complete Word: [xad] (T:3/4  S:3)",
                    }));
}

// With a single candidate, any key but Esc accepts it, and that key is not typed itself: q still
// leaves "x.yz".
TEST_F(CompleteTest, OneCandidateTakesAnyKeyButEsc) {
    struct Case {
        const char *Keys;
        int Result;
        const char *Line;
    } cases[] = {
        {"Down", 1, "x.yz"},
        {"q", 1, "x.yz"},
        {"Esc", 0, "x.y"},
    };
    for (const Case &c : cases) {
        // "." belongs to the prefix, so x.y is completed, not y.
        Reset({"x.yz y.yq", "x.y"});
        EXPECT_EQ(Complete(1, 3, c.Keys), c.Result) << c.Keys;
        EXPECT_EQ(Lines(), std::string("x.yz y.yq\n") + c.Line) << c.Keys;
        EXPECT_EQ(Status, "Complete Word: [x.yz] (T:1/1  S:1)") << c.Keys;
    }
}

TEST_F(CompleteTest, OnlyKeysAndPressesAnswerResizesAndTheWheelGoOnToTheView) {
    constexpr int kScreenResized = 2; // what a front end sends when the screen changed size
    struct Case {
        const char *Name;
        std::vector<std::string> Lines; // one candidate, or two
        const char *Then;               // the key after the resize and the wheel
        int Result;
        const char *Line;
    } cases[] = {
        {"one candidate", {"x.yz", "x.y"}, "Esc", 0, "x.y"},
        {"one candidate, then a key", {"x.yz", "x.y"}, "q", 1, "x.yz"},
        {"two candidates", {"x.yz x.yq", "x.y"}, "Esc", 0, "x.y"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> lines = c.Lines;
        // Sixty lines give the view room to scroll.
        lines.resize(60, "more");
        Reset(lines);
        B->MoveToReal(3, 1, 0);
        // Neither the resize nor the wheel answers the prompt; both go on to the view. A move and
        // a release with no press answer nothing either, so the queued key decides.
        headless::Command(kScreenResized, 0, nullptr, Pane());
        headless::Command(EventCmdVScrollDown, 0, nullptr, Pane());
        headless::MouseMove(4, 4);
        headless::MouseUp(4, 4);
        headless::Press(c.Then);
        EXPECT_EQ(Run(cmd::CompleteWord), c.Result) << c.Name;
        EXPECT_EQ(LineText(1), c.Line) << c.Name;
        EXPECT_EQ(static_cast<EEditPort *>(B->View->Port)->TopRow, 1)
            << c.Name << ": the wheel scrolled the view";
    }
    Reset({"x.yz", "x.y"});
    B->MoveToReal(3, 1, 0);
    // A press alone, with no key queued, accepts the single candidate.
    headless::MouseDown(4, 4);
    EXPECT_EQ(Run(cmd::CompleteWord), 1) << "a press answers";
    EXPECT_EQ(LineText(1), "x.yz");
}

TEST_F(CompleteTest, WithoutCandidatesTheFirstKeyEndsIt) {
    struct Case {
        const char *Name;
        std::vector<std::string> Lines;
        int Row, Col;
    } cases[] = {
        {"only the word at the cursor continues the prefix", {"beta", "alphabet"}, 1, 5},
        {"no word continues it", {"alpha beta", "be"}, 0, 10},
        {"cursor at column 0", {"alpha", "alphabet"}, 0, 0},
        {"no word before the cursor", {"alphabet", "a "}, 1, 2},
        {"cursor past the end of its line", {"alphabet", "al"}, 1, 6},
    };
    for (const Case &c : cases) {
        Reset(c.Lines);
        const std::string before = Lines();
        EXPECT_EQ(Complete(c.Row, c.Col, "x"), 0) << c.Name;
        EXPECT_EQ(Status, "No word for completition...") << c.Name;
        EXPECT_EQ(Lines(), before) << c.Name << ": the key that ended it is not typed";
    }
}

TEST_F(CompleteTest, TagNamesJoinTheBufferWordsOnce) {
    TempDir dir;
    // The tag file adds prefixTag, prefix1 and prefer. The duplicate prefix1 is counted once, and
    // zeta does not start with "pre".
    std::string tags =
        dir.Write("tags", "prefixTag\ta.c\t1\nprefix1\ta.c\t2\nprefer\ta.c\t3\nzeta\ta.c\t4\n");
    ASSERT_EQ(TagsAddFile(tags.c_str()), 1);
    Show("/t/a.txt", {"prefix1 prefab", "pre"});
    // End reaches prefixTag because '1' sorts before 'T'.
    EXPECT_EQ(Complete(1, 3, "End Enter"), 1);
    EXPECT_EQ(Status, "Complete Word: [prefab] (T:1/4  S:4)") << "fab fer fix1 fixTag";
    EXPECT_EQ(Lines(), "prefix1 prefab\nprefixTag");
}

TEST_F(CompleteTest, TheFoundTextIsLeftClearAndTheCursorWhereItWas) {
    Show("/t/a.txt", {"alpha alps", "al"});
    // While the prompt is waiting, no found text is marked and the cursor is still at column 2.
    headless::Then([&] {
        EXPECT_EQ(B->FoundRow, -1);
        EXPECT_EQ(B->FoundLength, 0);
        EXPECT_EQ(At(), (EPos{1, 2}));
    });
    EXPECT_EQ(Complete(1, 2, "Esc"), 0);
    EXPECT_EQ(Status, "Complete Word: [alpha] (T:1/2  S:2)");
}

TEST(CompleteNarrow, APaneNarrowerThan35CellsShowsOnlyTheBracket) {
    // Below 35 columns the "Complete Word: " label is dropped. Each width builds its own session,
    // app and buffer without the fixture.
    for (int width : {34, 35}) {
        headless::Session session(width, 10);
        EGUI app(session.Argc, session.Argv, -1, -1);
        if (!Modes) Modes = new EMode(nullptr, nullptr, "TEST");
        auto *b = new EBuffer(0, &ActiveModel, "");
        b->Settings = DefaultModeFlags();
        b->InsertChars(0, 0, 8, "abc abde");
        b->InsertLine(1, 0, 0);
        b->InsertChars(1, 0, 2, "ab");
        b->Loaded = 1;
        ASSERT_EQ(app.FrameNew(), 1);
        b->MoveToReal(2, 1, 0);
        std::string status;
        headless::Then([&] { status = headless::Text(-1); });
        headless::Press("Esc");
        EXPECT_EQ(b->CompleteWord(), 0);
        EXPECT_EQ(status, width < 35 ? "[abc] (T:1/2  S:2)" : "Complete Word: [abc] (T:1/2  S:2)");
        // This clears the frames and models so the next width starts from none.
        while (frames)
            delete frames;
        while (ActiveModel)
            delete ActiveModel;
    }
}

} // namespace
