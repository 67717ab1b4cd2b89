// The scrap buffer and the clipboard text.

#include <gtest/gtest.h>

#include "config/c_globals.h"
#include "editor/buffer_fixture.h"
#include "editor/e_buffer.h"
#include "headless/headless.h"
#include "views/editor_fixture.h"
#include "views/gui.h"

namespace {

class ClipboardTest : public ::testing::Test {
  protected:
    // Each test gets a fresh, empty scrap buffer in the global SS, deleted afterwards. The session
    // backs the headless clipboard.
    ClipboardTest() {
        EnsureTestMode();
        SS = new EBuffer(0, nullptr, "");
    }
    ~ClipboardTest() override {
        delete SS;
        SS = nullptr;
    }
    headless::Session session;
};

TEST_F(ClipboardTest, TextBecomesLines) {
    struct Case {
        const char *Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n", {"a"}},
        {"x\r\ny\r\n", {"x", "y"}},
        {"x\r\r\n", {"x\r"}},
        {"a\rb\nc\r", {"a\rb", "c"}},
        {"\n\n", {"", ""}},
        {"", {}},
    };
    for (const Case &c : cases) {
        headless::SetClipboard(c.Text);
        EXPECT_EQ(ClipboardToScrap(), 0);
        EXPECT_EQ(TextOf(*SS), c.Lines) << testing::PrintToString(std::string(c.Text));
    }
}

TEST_F(ClipboardTest, AFailedReadEmptiesTheScrap) {
    headless::SetClipboard("kept\nlines");
    ClipboardToScrap();
    headless::SetClipboardFails(true);
    EXPECT_EQ(ClipboardToScrap(), 0);
    headless::SetClipboardFails(false);
    // The lines read first are dropped rather than kept when the later read fails.
    EXPECT_EQ(TextOf(*SS), std::vector<std::string>{});
}

TEST_F(ClipboardTest, LinesBecomeText) {
    headless::SetClipboard("a\n\nb");
    ClipboardToScrap();
    headless::SetClipboard("");
    EXPECT_EQ(ScrapToClipboard(), 1);
    // Lines are joined with LF and no final line break is added. An empty scrap writes an empty
    // clipboard.
    EXPECT_EQ(headless::Clipboard(), "a\n\nb");
    SS->Clear();
    ScrapToClipboard();
    EXPECT_EQ(headless::Clipboard(), "");
}

// A paste from a clipboard that cannot be read gives nothing, not the scrap of an earlier paste,
// and says why.
class ClipboardPaste : public EditorTest {
  protected:
    // The fixture gives each test its own scrap. It puts back SysClipboard and the failing flag,
    // and WasSysClipboard is taken when the fixture is built, before any test changes it.
    ClipboardPaste() { SS = new EBuffer(0, nullptr, ""); }
    ~ClipboardPaste() override {
        delete SS;
        SS = nullptr;
        SysClipboard = WasSysClipboard;
        headless::SetClipboardFails(false);
    }
    int WasSysClipboard = SysClipboard;
};

TEST_F(ClipboardPaste, AnUnreadableClipboardPastesNothingAndSaysSo) {
    EBuffer *b = NewBuffer("a.txt", {"text"});
    OpenFrame(b);
    SysClipboard = 1;
    headless::SetClipboard("old ");
    // With SysClipboard set, the paste reads the clipboard, so "old " lands in front of "text".
    ASSERT_EQ(b->BlockPasteStream(), 1);
    ASSERT_EQ(TextOf(*b), std::vector<std::string>{"old text"});
    headless::SetClipboardFails(true);
    for (int paste = 0; paste < 2; paste++) {
        // The message is cleared before each paste. The second pass shows that the text read by
        // the first paste is not reused.
        ActiveView->ShowMessage(nullptr);
        EXPECT_EQ(b->BlockPasteStream(), 0) << paste;
        EXPECT_EQ(TextOf(*b), std::vector<std::string>{"old text"}) << paste;
        EXPECT_EQ(Message(ActiveView), "No text could be read from the clipboard.") << paste;
    }
}

// What the editor put on the clipboard itself comes back as it was copied: the conversion of text
// from other programs would drop a final empty line or a CR at a line's end.
TEST_F(ClipboardPaste, TheEditorsOwnCopyPastesAsItWasCopied) {
    struct Case {
        const char *Name;
        std::vector<std::string> Text;
        int Mode;
        EPos BB, BE;
        int (EBuffer::*Paste)();
        EPos At;
        // When Theirs is set, it replaces the clipboard after the copy, so the paste must take
        // that text and not the copy.
        const char *Theirs; // another program's text on the clipboard before the paste
        std::vector<std::string> Expected;
    } cases[] = {
        {"an empty line as a line block",
         {"one", "", "three"},
         0,
         {1, 0},
         {2, 0},
         &EBuffer::BlockPasteLine,
         {2, 0},
         nullptr,
         {"one", "", "", "three"}},
        {"a stream ending in an empty line",
         {"a", "b", "", "c"},
         1,
         {0, 0},
         {2, 0},
         &EBuffer::BlockPasteStream,
         {3, 0},
         nullptr,
         {"a", "b", "", "a", "b", "c"}},
        {"a CR at a line's end",
         {"x\r", "y"},
         0,
         {0, 0},
         {1, 0},
         &EBuffer::BlockPasteLine,
         {1, 0},
         nullptr,
         {"x\r", "x\r", "y"}},
        {"another program's text after the copy",
         {"one", "", "three"},
         0,
         {1, 0},
         {2, 0},
         &EBuffer::BlockPasteLine,
         {2, 0},
         "p\n\n",
         {"one", "", "p", "", "three"}},
    };
    SysClipboard = 1;
    for (const Case &c : cases) {
        EBuffer *b = NewBuffer("a.txt", c.Text);
        b->BlockMode = c.Mode;
        b->SetBB(c.BB);
        b->SetBE(c.BE);
        ASSERT_EQ(b->BlockCopy(0), 1) << c.Name;
        if (c.Theirs) headless::SetClipboard(c.Theirs);
        b->BlockUnmark();
        b->Cursor = c.At;
        EXPECT_EQ((b->*c.Paste)(), 1) << c.Name;
        EXPECT_EQ(TextOf(*b), c.Expected) << c.Name;
        delete b;
    }
}

TEST_F(ClipboardPaste, TheScrapKeepsTheBlockModeOfTheCopy) {
    EBuffer *b = NewBuffer("a.txt", {"abc", "def", "ghi"});
    SysClipboard = 1;
    b->BlockMode = 2;
    b->SetBB({0, 1});
    // A block of mode 2 from 0,1 to 2,2 copies "b" and "e". Setting the scrap to mode 1 before the
    // read shows that the read puts back the copy's mode 2.
    b->SetBE({2, 2});
    ASSERT_EQ(b->BlockCopy(0), 1);
    SS->BlockMode = 1;
    ClipboardToScrap();
    EXPECT_EQ(TextOf(*SS), (std::vector<std::string>{"b", "e"}));
    EXPECT_EQ(SS->BlockMode, 2);
}

} // namespace
