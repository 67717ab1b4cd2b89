#include "config/c_settings.h"

#include <gtest/gtest.h>

TEST(Settings, DefaultsUseLinuxLineEnds) {
    const EBufferSettings &s = DefaultModeFlags();
    EXPECT_EQ(s.Number(bf::WriteCR), 0);
    EXPECT_EQ(s.Number(bf::WriteLF), 1);
    EXPECT_EQ(s.Number(bf::DetectLineEnds), 1);
    EXPECT_EQ(s.Number(bf::TabSize), 8);
    EXPECT_EQ(s.Number(bf::RightMargin), 72);
    EXPECT_TRUE(s.WordChars.Has('_'));
    EXPECT_TRUE(s.WordChars.Has('z'));
    EXPECT_FALSE(s.WordChars.Has('-'));
    EXPECT_TRUE(s.CapitalChars.Has('Q'));
    EXPECT_FALSE(s.CapitalChars.Has('q'));
}

TEST(Settings, TabSizeNeverBelowOne) {
    EBufferSettings s = DefaultModeFlags();
    for (int bad : {0, -1, -100}) {
        s.SetNumber(bf::TabSize, bad);
        EXPECT_EQ(s.Number(bf::TabSize), 1) << "set to " << bad;
    }
    s.SetNumber(bf::TabSize, 4);
    EXPECT_EQ(s.Number(bf::TabSize), 4);
}
