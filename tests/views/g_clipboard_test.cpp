// The scrap buffer and the clipboard text.

#include <gtest/gtest.h>

#include "editor/buffer_fixture.h"
#include "editor/e_buffer.h"
#include "headless/headless.h"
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

TEST_F(ClipboardTest, AFailedReadKeepsTheScrap) {
    headless::SetClipboard("kept\nlines");
    ClipboardToScrap();
    headless::SetClipboardFails(true);
    EXPECT_EQ(ClipboardToScrap(), 0);
    headless::SetClipboardFails(false);
    EXPECT_EQ(TextOf(*SS), (std::vector<std::string>{"kept", "lines"}));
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

} // namespace
