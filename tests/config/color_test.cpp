/*
 * Checks the interface colour table and the readers of colour texts: ParseColorText, SetColor by
 * interface colour name, a colorizer's SetColor by slot, and the reader of a state keyword's
 * colour. The colour table is global, so each test that writes to it holds a SavedColor that puts
 * the old attribute back at the end.
 */
#include "config/c_color.h"

#include <gtest/gtest.h>

#include <climits>

#include "highlight/c_hilit.h"

namespace {

TEST(Colors, TableOrderAndDefaults) {
    EXPECT_STREQ(UIColors[0].Name, "Status.Normal");
    EXPECT_STREQ(UIColors[int(UiColor::Count) - 1].Name, "Choice.NormalChar");
    EXPECT_STREQ(UIColors[int(UiColor::PlainHilitWord)].Name, "PLAIN.HilitWord");
    EXPECT_EQ(ColorOf(UiColor::PlainSelected), 0x80);
}

// Puts an interface colour back after a test.
struct SavedColor {
    UiColor Which;
    TAttr Attr;
    // The attribute is read at construction, so the object must be declared before the test
    // changes the colour.
    explicit SavedColor(UiColor c) : Which(c), Attr(ColorOf(c)) {}
    ~SavedColor() { UIColors[int(Which)].Attr = Attr; }
};

// Every reader of a colour text takes the same texts and gives the same attribute.
TEST(Colors, OneReadingForEveryColourText) {
    SavedColor saved(UiColor::PlainFound);
    EColorize colorizer("ColorTestColorizer", nullptr);
    struct Case {
        const char *text;
        int attr; // -1: refused
    } cases[] = {
        {"F 1", 0x1F},  {"a  2", 0x2A}, {"3 4", 0x43},      {"0 0", 0x00}, {"f f", 0xFF}, {"7\t0", 0x07},
        {" 1 2", 0x21}, {"12", 0x21},   {"1 2 junk", 0x21}, {"F", -1},     {"G 1", -1},   {"1 G", -1},
        {"", -1},       {" ", -1},      {"+1 2", -1},       {"-1 2", -1},  {"x1 2", -1},
    };
    // The first hex digit becomes the low nibble and the second the high one, so "F 1" gives 0x1F.
    // Blanks before or between the digits are skipped and text after the second digit is ignored.
    // A sign, a missing digit or a non-hex digit is refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "colour text '" << c.text << "'");
        // Each case starts all three targets at 0x99, so a refused text must leave every one of
        // them unchanged.
        UIColors[int(UiColor::PlainFound)].Attr = 0x99;
        colorizer.Colors[5] = 0x99;
        TAttr parsed = 0x99;
        const int ok = c.attr >= 0;
        EXPECT_EQ(ParseColorText(c.text, &parsed), ok);
        EXPECT_EQ(SetColor("PLAIN.Found", c.text), ok);
        EXPECT_EQ(colorizer.SetColor(5, c.text), ok);
        const int expected = ok ? c.attr : 0x99;
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(ColorOf(UiColor::PlainFound), expected);
        EXPECT_EQ(colorizer.Colors[5], expected);
    }
    EXPECT_EQ(ParseColorText(nullptr, nullptr), 0);
}

TEST(Colors, NamesAndSlotsAreChecked) {
    SavedColor saved(UiColor::PlainFound);
    EXPECT_EQ(SetColor("plain.found", "1 2"), 0) << "names compare with letter case";
    EXPECT_EQ(SetColor("No.Such", "1 2"), 0);
    EXPECT_EQ(SetColor(nullptr, "1 2"), 0);
    EXPECT_EQ(SetColor("PLAIN.Found", nullptr), 0);

    EColorize colorizer("ColorTestSlots", nullptr);
    // The colorizer takes slots 0 to 27; slot 28 and every negative slot are refused.
    for (int slot : {-1, -28, 28, 1000, INT_MIN}) {
        EXPECT_EQ(colorizer.SetColor(slot, "1 2"), 0) << "slot " << slot;
    }
    EXPECT_EQ(colorizer.SetColor(0, "1 2"), 1);
    EXPECT_EQ(colorizer.SetColor(27, "3 4"), 1);
    EXPECT_EQ(colorizer.Colors[0], 0x21);
    EXPECT_EQ(colorizer.Colors[27], 0x43);
}

TEST(Colors, StateKeywordColourTexts) {
    SavedColor keyword(UiColor::PlainKeyword), background(UiColor::PlainBackground);
    UIColors[int(UiColor::PlainKeyword)].Attr = 0x0E;
    UIColors[int(UiColor::PlainBackground)].Attr = 0x17;
    struct Case {
        const char *text;
        int attr; // -1: refused
    } cases[] = {
        {"-", 0x0E}, {"-C", 0x1C}, {"4-", 0x47}, {"4C", 0x4C}, {"a-", 0xA7}, {"-a", 0x1A}, {"", -1},
        {"--", -1},  {"G-", -1},   {"-G", -1},   {"4", -1},    {"4C0", -1},  {"4 C", -1},  {" -", -1},
    };
    // A dash takes its nibble from PLAIN.Background (0x17), so "4-" gives 0x47 and "-C" gives
    // 0x1C. A lone dash takes all of PLAIN.Keyword (0x0E). Any other text must be exactly two
    // characters.
    for (const Case &c : cases) {
        TAttr attr = 0x99;
        EXPECT_EQ(ParseStateColorText(c.text, &attr), c.attr >= 0) << "'" << c.text << "'";
        EXPECT_EQ(attr, c.attr >= 0 ? c.attr : 0x99) << "'" << c.text << "'";
    }
}

} // namespace
