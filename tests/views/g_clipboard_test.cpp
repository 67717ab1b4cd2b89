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
    EXPECT_EQ(TextOf(*SS), std::vector<std::string>{});
}

TEST_F(ClipboardTest, LinesBecomeText) {
    headless::SetClipboard("a\n\nb");
    ClipboardToScrap();
    headless::SetClipboard("");
    EXPECT_EQ(ScrapToClipboard(), 1);
    EXPECT_EQ(headless::Clipboard(), "a\n\nb");
    SS->Clear();
    ScrapToClipboard();
    EXPECT_EQ(headless::Clipboard(), "");
}

// A paste from a clipboard that cannot be read gives nothing, not the scrap of an earlier paste,
// and says why.
class ClipboardPaste : public EditorTest {
  protected:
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
    ASSERT_EQ(b->BlockPasteStream(), 1);
    ASSERT_EQ(TextOf(*b), std::vector<std::string>{"old text"});
    headless::SetClipboardFails(true);
    for (int paste = 0; paste < 2; paste++) {
        ActiveView->ShowMessage(nullptr);
        EXPECT_EQ(b->BlockPasteStream(), 0) << paste;
        EXPECT_EQ(TextOf(*b), std::vector<std::string>{"old text"}) << paste;
        EXPECT_EQ(Message(ActiveView), "No text could be read from the clipboard.") << paste;
    }
}

} // namespace
