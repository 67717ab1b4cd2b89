#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"

namespace {

using LineEdit = BufferTest;
using Lines = std::vector<std::string>;

TEST_F(LineEdit, IndentWidthCountsLeadingBlanks) {
    struct Case {
        std::string line;
        int expandTabs;
        int width;
    };
    const Case cases[] = {
        {"  x", 1, 2},   {"\tx", 1, 8}, {" \t x", 1, 9}, {"\tx", 0, 0},
        {"  \tx", 0, 2}, {"   ", 1, 3}, {"", 1, 0},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({c.line});
        b.Settings.Num[bf::ExpandTabs] = c.expandTabs;
        EXPECT_EQ(b.LineIndentWidth(0), c.width) << "\"" << c.line << "\" ExpandTabs " << c.expandTabs;
    }
    EXPECT_EQ(B->LineIndentWidth(1), 0) << "outside the buffer";
}

TEST_F(LineEdit, SetLineIndentRewritesTheIndentation) {
    struct Case {
        std::string line;
        int withTabs, expandTabs, width;
        int result;
        std::string after;
    };
    const Case cases[] = {
        {"x", 1, 1, 10, 10, "\t\t  x"},
        {"\t\t  x", 1, 1, 10, 0, "\t\t  x"},
        {"x", 0, 1, 10, 10, "          x"},
        {"      x", 0, 1, 2, -4, "  x"},
        {"  x", 0, 1, -3, -2, "x"},
        // Without ExpandTabs a tab is no indentation, so none is written.
        {"x", 1, 0, 6, 6, "      x"},
    };
    for (const Case &c : cases) {
        EBuffer &b = Make({c.line});
        b.Settings.Num[bf::TabSize] = 4;
        b.Settings.Num[bf::IndentWithTabs] = c.withTabs;
        b.Settings.Num[bf::ExpandTabs] = c.expandTabs;
        EXPECT_EQ(b.SetLineIndent(0, c.width), c.result) << "\"" << c.line << "\" to " << c.width;
        EXPECT_EQ(Text(), (Lines{c.after})) << "\"" << c.line << "\" to " << c.width;
        EXPECT_EQ(b.SetLineIndent(0, c.width), 0) << "again";
        EXPECT_EQ(Text(), (Lines{c.after})) << "again";
    }
    EXPECT_EQ(B->SetLineIndent(3, 4), 0) << "outside the buffer";
}

TEST_F(LineEdit, SetLineIndentMovesPositionsWithTheText) {
    EBuffer &b = Make({"  abc"});
    b.SavedPos = EPos{0, 4};
    b.PrevPos = EPos{0, 1};
    ASSERT_EQ(b.SetLineIndent(0, 5), 3);
    EXPECT_EQ(b.SavedPos, (EPos{0, 7})) << "on the c";
    EXPECT_EQ(b.PrevPos, (EPos{0, 5})) << "inside the old indentation: at the text";
}

TEST_F(LineEdit, TrimLineEndRemovesTrailingBlanksOnly) {
    EBuffer &b = Make({"ab \t ", " x", "   "});
    ASSERT_EQ(b.TrimLineEnd(0), 1);
    ASSERT_EQ(b.TrimLineEnd(1), 1);
    ASSERT_EQ(b.TrimLineEnd(2), 1);
    EXPECT_EQ(Text(), (Lines{"ab", " x", ""}));
    EXPECT_EQ(b.IsBlankLine(2), 1);
    EXPECT_EQ(b.IsBlankLine(1), 0);
    b.Modified = 0;
    b.Settings.Num[bf::ReadOnly] = 1;
    EXPECT_EQ(b.TrimLineEnd(1), 1) << "nothing to trim is no change";
    EXPECT_EQ(b.Modified, 0);
}

TEST_F(LineEdit, KillCharDeletesAColumnOrJoins) {
    EBuffer &b = Make({"a\tb", "cd"});
    b.Cursor = EPos{0, 3};
    ASSERT_EQ(b.KillChar(), 1);
    EXPECT_EQ(Text(), (Lines{"a      b", "cd"})) << "the tab turns into blanks first";
    b.Cursor = EPos{0, 8};
    ASSERT_EQ(b.KillChar(), 1);
    EXPECT_EQ(Text(), (Lines{"a      bcd"}));
    b.Cursor = EPos{0, 10};
    EXPECT_EQ(b.KillChar(), 0) << "nothing to join on the last line";
}

} // namespace
