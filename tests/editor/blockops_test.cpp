#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_fixture.h"

namespace {

using BlockKill = BufferTest;
using Lines = std::vector<std::string>;

const Lines kDigits(7, "0123456789");

TEST_F(BlockKill, DeletesTheBlockAndKeepsTheCursorOnItsText) {
    struct Case {
        int mode;
        EPos bb, be, cursor; // real rows
        Lines text;
        EPos after;
    };
    const std::string cut = "01234"
                            "3456789";
    const Case cases[] = {
        // Stream block from (2, 5) to (4, 3): the rest of line 4 joins line 2.
        {1, {2, 5}, {4, 3}, {4, 7}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {2, 9}},
        {1, {2, 5}, {4, 3}, {3, 0}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {2, 5}},
        {1, {2, 5}, {4, 3}, {6, 1}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {4, 1}},
        {1, {2, 5}, {4, 3}, {1, 8}, {kDigits[0], kDigits[1], cut, kDigits[5], kDigits[6]}, {1, 8}},
        {1,
         {0, 2},
         {0, 5},
         {0, 7},
         {"0156789", kDigits[1], kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {0, 4}},
        // Line block of rows 1 and 2: the line below stays under the cursor.
        {0, {1, 0}, {3, 0}, {4, 2}, {kDigits[0], kDigits[3], kDigits[4], kDigits[5], kDigits[6]}, {2, 2}},
        {0, {1, 0}, {3, 0}, {2, 6}, {kDigits[0], kDigits[3], kDigits[4], kDigits[5], kDigits[6]}, {1, 6}},
        // Column block of columns 2 to 4 in rows 0 and 1.
        {2,
         {0, 2},
         {2, 5},
         {1, 7},
         {"0156789", "0156789", kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {1, 4}},
        {2,
         {0, 2},
         {2, 5},
         {1, 3},
         {"0156789", "0156789", kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {1, 2}},
        {2,
         {0, 2},
         {2, 5},
         {2, 7},
         {"0156789", "0156789", kDigits[2], kDigits[3], kDigits[4], kDigits[5], kDigits[6]},
         {2, 7}},
    };
    for (int keep : {1, 0}) {
        for (const Case &c : cases) {
            EBuffer &b = Make(kDigits);
            // Without KeepBlockOnMove the cursor move unmarks the block before its text goes.
            b.Settings.Num[bf::KeepBlockOnMove] = keep;
            b.BlockMode = c.mode;
            b.BB = c.bb;
            b.BE = c.be;
            b.Cursor = c.cursor;
            std::string name = "mode " + std::to_string(c.mode) + " cursor (" + std::to_string(c.cursor.Row) +
                               ", " + std::to_string(c.cursor.Col) + ") KeepBlockOnMove " +
                               std::to_string(keep);
            ASSERT_EQ(b.BlockKill(), 1) << name;
            EXPECT_EQ(Text(), c.text) << name;
            EXPECT_EQ(b.Cursor, c.after) << name;
            EXPECT_EQ(b.BB, (EPos{-1, -1})) << name;
            EXPECT_EQ(b.BE, (EPos{-1, -1})) << name;
        }
    }
}

TEST_F(BlockKill, FailsWithoutAValidBlock) {
    EBuffer &b = Make({"abc", "def"});
    EXPECT_EQ(b.BlockKill(), 0);
    b.BB = b.BE = EPos{0, 1};
    EXPECT_EQ(b.BlockKill(), 0) << "an empty stream block";
    EXPECT_EQ(Text(), (Lines{"abc", "def"}));
    b.AutoExtend = 1;
    b.BlockKill();
    EXPECT_EQ(b.AutoExtend, 0) << "marking ends either way";
}

} // namespace
