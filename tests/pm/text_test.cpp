// The editor's bytes as GTK's UTF-8: valid sequences kept, every other byte its code page 437
// glyph.

#include <gtest/gtest.h>

#include "pm/pm_text.h"

namespace {

TEST(PmText, DisplayUtf8) {
    struct Case {
        std::string Bytes, Shown;
    } cases[] = {
        {"plain\ttext\n", "plain\ttext\n"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                               // UTF-8 stays
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                     // four bytes
        {"\x82t\xE9", "\xC3\xA9t\xCE\x98"},                           // 437: 0x82 e-acute, 0xE9 Theta
        {"\xB3", "\xE2\x94\x82"},                                     // a box line
        {"\xC3", "\xE2\x94\x9C"},                                     // a lead byte with nothing after it
        {"\xC0\x80", "\xE2\x94\x94\xC3\x87"},                         // an overlong NUL
        {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},                 // a surrogate
        {"\xF4\x90\x80\x80", "\xE2\x8C\xA0\xC3\x89\xC3\x87\xC3\x87"}, // past U+10FFFF
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayUtf8(c.Bytes), c.Shown) << c.Bytes;
}

// A window title shows no control: C0 codes, DEL and C1 codes become their glyphs, as in a view.
TEST(PmText, DisplayUtf8ForATitle) {
    struct Case {
        std::string Bytes, Shown;
    } cases[] = {
        {"a.c", "a.c"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\x1B]0;x\x07", "\xE2\x86\x90]0;x\xE2\x80\xA2"}, // ESC and BEL
        {"a\tb\nc\x7F", "a\xE2\x97\x8B"
                        "b\xE2\x97\x99"
                        "c\xE2\x8C\x82"},
        {"\xC2\x85", "\xE2\x94\xAC\xC3\xA0"}, // U+0085 as its two bytes
        {"\xFF.c", "\xC2\xA0.c"},             // not UTF-8
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayUtf8(c.Bytes, true), c.Shown) << c.Bytes;
}

TEST(PmText, Utf8HeadKeepsWholeCharacters) {
    EXPECT_EQ(Utf8Head("abc", 2), "ab");
    EXPECT_EQ(Utf8Head("a\xC3\xA9", 2), "a");
    EXPECT_EQ(Utf8Head("a\xC3\xA9", 3), "a\xC3\xA9");
    EXPECT_EQ(Utf8Head("\xE2\x94\x82x", 2), "");
    EXPECT_EQ(Utf8Head("", 5), "");
}

} // namespace
