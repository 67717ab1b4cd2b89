#include "config/c_color.h"

#include <gtest/gtest.h>

TEST(Colors, TableOrderAndDefaults) {
    EXPECT_STREQ(UIColors[0].Name, "Status.Normal");
    EXPECT_STREQ(UIColors[int(UiColor::Count) - 1].Name, "Choice.NormalChar");
    EXPECT_STREQ(UIColors[int(UiColor::PlainHilitWord)].Name, "PLAIN.HilitWord");
    EXPECT_EQ(ColorOf(UiColor::PlainSelected), 0x80);
}

TEST(Colors, SetColor) {
    struct Case {
        const char *name, *value;
        int result;
        int attr; // expected attribute of PLAIN.Found afterwards
    } cases[] = {
        {"PLAIN.Found", "F 1", 1, 0x1F}, {"PLAIN.Found", "a  2", 1, 0x2A}, {"plain.found", "F 1", 0, 0x2A},
        {"PLAIN.Found", "F", 0, 0x2A},   {"PLAIN.Found", "G 1", 0, 0x2A},  {"PLAIN.Found", "3 4", 1, 0x43},
        {"No.Such", "1 2", 0, 0x43},
    };
    TAttr saved = ColorOf(UiColor::PlainFound);
    for (const Case &c : cases) {
        EXPECT_EQ(SetColor(c.name, c.value), c.result) << c.name << " = '" << c.value << "'";
        EXPECT_EQ(ColorOf(UiColor::PlainFound), c.attr) << c.name << " = '" << c.value << "'";
    }
    UIColors[int(UiColor::PlainFound)].Attr = saved;
}
