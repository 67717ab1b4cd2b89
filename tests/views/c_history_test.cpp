// The input histories kept for the prompts.

#include <cstring>

#include <gtest/gtest.h>

#include "views/c_history.h"

namespace {

TEST(InputHistory, TheOldestOfAllPromptsGoesWhenFull) {
    InputHistory.clear();
    AddToInputHistory(1, "oldest");
    for (int i = 0; i < kInputHistoryMax - 1; i++)
        AddToInputHistory(2, "x");
    EXPECT_EQ(CountInputHistory(1), 1);
    AddToInputHistory(2, "newest");
    EXPECT_EQ(CountInputHistory(1), 0);
    EXPECT_EQ(int(InputHistory.size()), kInputHistoryMax);
    char buf[16];
    ASSERT_EQ(GetInputHistory(2, buf, sizeof buf, 1), 1);
    EXPECT_STREQ(buf, "newest");
    InputHistory.clear();
}

TEST(InputHistory, ReadingCutsAndMissesLeaveTheBufferAlone) {
    InputHistory.clear();
    AddToInputHistory(4, "first");
    AddToInputHistory(9, "other");
    AddToInputHistory(4, "second");
    char buf[4] = "abc";
    EXPECT_EQ(GetInputHistory(4, buf, sizeof buf, 3), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(GetInputHistory(4, buf, sizeof buf, 2), 1);
    EXPECT_STREQ(buf, "fir");
    EXPECT_EQ(GetInputHistory(4, buf, 1, 1), 1);
    EXPECT_STREQ(buf, "");
    InputHistory.clear();
}

} // namespace
