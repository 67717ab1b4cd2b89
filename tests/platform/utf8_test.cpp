// Text on its way to a terminal: nothing in it may be a control the terminal would act on.

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace {

TEST(EscapedForTerminal, ControlsAndBrokenUtf8BecomeEscapes) {
    struct Case {
        const char *Name;
        std::string In;
        bool KeepLineEnds;
        std::string Want;
    } cases[] = {
        {"plain text and UTF-8 stay", "a.c \xC3\xA9", false, "a.c \xC3\xA9"},
        {"a title request", "x\x1b]2;owned\x07", false, "x\\x1B]2;owned\\x07"},
        {"DEL and a C1 code in both forms", "\x7f\xc2\x9b\x9b", false, "\\x7F\\xC2\\x9B\\x9B"},
        {"a backslash cannot fake an escape", "a\\x1B", false, "a\\\\x1B"},
        {"line ends escaped in a name", "a\nb", false, "a\\x0Ab"},
        {"line ends kept in a message, other controls not", "a\nb\r\x1b", true, "a\nb\\x0D\\x1B"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapedForTerminal(c.In, c.KeepLineEnds), c.Want) << c.Name;
}

} // namespace
