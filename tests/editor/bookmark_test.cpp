// Named bookmarks of a buffer: placing, replacing, removing, going to them, and how edits move them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "search_pane.h"
#include "views/o_buffer.h"

namespace {

// Bookmark names in the order the buffer keeps them.
std::vector<std::string> Names(const EBuffer &b) {
    std::vector<std::string> names;
    for (const EBookmarkEntry &m : b.Bookmarks)
        names.push_back(m.Name);
    return names;
}

class Bookmarks : public BufferTest {};

// Names match with case: "mark" and "Mark" are two bookmarks. Placing "mark" again moves it to (2,
// 9) but keeps its first place in the list. Column 9 lies past the end of "cccc" and is still
// accepted.
TEST_F(Bookmarks, PlacingANameAgainMovesItAndCaseMakesANewOne) {
    EBuffer &b = Make({"aaaa", "bbbb", "cccc"});
    EXPECT_EQ(b.PlaceBookmark("mark", EPos{1, 2}), 1);
    EXPECT_EQ(b.PlaceBookmark("Mark", EPos{0, 0}), 1);
    EXPECT_EQ(b.PlaceBookmark("mark", EPos{2, 9}), 1);
    EXPECT_EQ(Names(b), (std::vector<std::string>{"mark", "Mark"}));
    EPos p;
    ASSERT_EQ(b.GetBookmark("mark", &p), 1);
    EXPECT_EQ(p, (EPos{2, 9}));
    ASSERT_EQ(b.GetBookmark("Mark", &p), 1);
    EXPECT_EQ(p, (EPos{0, 0}));
    EXPECT_EQ(b.GetBookmark("MARK", &p), 0);
    EXPECT_EQ(p, (EPos{0, 0})) << "a missing bookmark leaves the position alone";
}

TEST_F(Bookmarks, EditsMoveThem) {
    // The bookmark sits at (1, 2) in "bbbb". Three characters inserted before it add three columns
    // (5), and one deleted before it removes one (1). A deletion over it pulls it to the
    // deletion's start. Deleting its own row leaves it at column 0 of that row. A split at column
    // 1 carries it to (2, 1). Joining row 1 onto "aaaa" puts it at 4 + 2 = 6.
    struct Case {
        const char *Edit;
        std::function<int(EBuffer &)> Run;
        EPos Want;
    } cases[] = {
        {"line inserted above", [](EBuffer &b) { return b.InsertLine(0, 0, 1); }, {2, 2}},
        {"line deleted above", [](EBuffer &b) { return b.DeleteLine(0, 1); }, {0, 2}},
        {"its own line deleted", [](EBuffer &b) { return b.DeleteLine(1, 1); }, {1, 0}},
        {"text inserted before it", [](EBuffer &b) { return b.InsertText(1, 0, 3, "xyz", 1); }, {1, 5}},
        {"text inserted after it", [](EBuffer &b) { return b.InsertText(1, 3, 1, "x", 1); }, {1, 2}},
        {"text deleted before it", [](EBuffer &b) { return b.DeleteText(1, 0, 1, 1); }, {1, 1}},
        {"text deleted over it", [](EBuffer &b) { return b.DeleteText(1, 1, 2, 1); }, {1, 1}},
        {"line split before it", [](EBuffer &b) { return b.SplitLine(1, 1); }, {2, 1}},
        {"line split after it", [](EBuffer &b) { return b.SplitLine(1, 3); }, {1, 2}},
        {"joined to the line above", [](EBuffer &b) { return b.JoinLine(0, 0); }, {0, 6}},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({"aaaa", "bbbb", "cccc"});
        b.PlaceBookmark("m", EPos{1, 2});
        ASSERT_EQ(c.Run(b), 1) << c.Edit;
        EPos p;
        ASSERT_EQ(b.GetBookmark("m", &p), 1);
        EXPECT_EQ(p, c.Want) << c.Edit;
    }
}

TEST_F(Bookmarks, APositionOutsideTheBufferIsAProgrammingError) {
    EBuffer &b = Make({"a", "b"});
    // A row equal to RCount (2 here) or a negative column fails the assertion and ends the
    // process, which EXPECT_DEATH runs apart from the test.
    EXPECT_DEATH(b.PlaceBookmark("m", EPos{2, 0}),
                 "Assertion failed: P.Row >= 0 && P.Row < RCount && P.Col >= 0, file e_search");
    EXPECT_DEATH(b.PlaceBookmark("m", EPos{0, -1}), "file e_search");
}

class BookmarkPane : public BufferPaneTest {};

TEST_F(BookmarkPane, RemovingAndMissingNames) {
    EBuffer &b = Show("|a\nb");
    b.PlaceBookmark("one", EPos{0, 0});
    b.PlaceBookmark("two", EPos{1, 0});
    std::size_t before = Dialogs();
    EXPECT_EQ(b.RemoveBookmark("one"), 1);
    EXPECT_EQ(Names(b), (std::vector<std::string>{"two"}));
    // The answer is set before each call that opens a dialog for a missing name.
    headless::AnswerDialog(0);
    EXPECT_EQ(b.RemoveBookmark("three"), 0);
    ASSERT_EQ(Dialogs(), before + 1);
    EXPECT_EQ(LastDialog().Title, "RemoveBookmark");
    EXPECT_EQ(LastDialog().Message, "Bookmark three not found.");
    EXPECT_EQ(LastDialog().Flags, 4);
    EXPECT_EQ(Names(b), (std::vector<std::string>{"two"}));
    EXPECT_EQ(b.RemoveBookmark("two"), 1);
    EXPECT_TRUE(b.Bookmarks.empty());

    headless::AnswerDialog(0);
    EXPECT_EQ(b.GotoBookmark("two"), 0);
    EXPECT_EQ(LastDialog().Title, "GotoBookmark");
    EXPECT_EQ(LastDialog().Message, "Bookmark two not found.");
    // The failed goto leaves the text and the cursor, shown by the "|" marker, where they were.
    EXPECT_EQ(Text(), "|a\nb");
}

TEST_F(BookmarkPane, GotoCentresAndStaysInTheBuffer) {
    std::string text = "|";
    // Fifty lines, each ending in "\n", give rows 0 to 49 plus an empty row 50.
    for (int i = 0; i < 50; i++)
        text += "line " + std::to_string(i) + "\n";
    EBuffer &b = Show(text);
    auto *port = static_cast<EEditPort *>(View->Port);
    port->Rows = 10;
    port->Cols = 40;
    b.PlaceBookmark("deep", EPos{30, 3});
    ASSERT_EQ(b.GotoBookmark("deep"), 1);
    EXPECT_EQ(b.Cursor, (EPos{30, 3}));
    // With ten rows shown, row 30 is centred: TopRow = 30 - 10 / 2 = 25.
    EXPECT_EQ(port->TopRow, 25);

    // Deleting the last lines can leave a bookmark below the end; going there lands on the last line.
    b.PlaceBookmark("end", EPos{50, 2});
    // Deleting rows 50 and 49 leaves rows 0 to 48, with the bookmark placed at row 50 below them.
    ASSERT_EQ(b.DeleteLine(50, 1), 1);
    ASSERT_EQ(b.DeleteLine(49, 1), 1);
    ASSERT_EQ(b.GotoBookmark("end"), 1);
    EXPECT_EQ(b.Cursor.Row, b.VCount - 1);
}

} // namespace
