// Text formatted printf-style into a std::string.

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "editor/e_format.h"

namespace {

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = FormatV(fmt, args);
    va_end(args);
    return text;
}

TEST(FormatV, TheWholeTextWhateverItsLength) {
    std::string name(5000, 'n');
    name += "%s%n"; // outside text is an argument: its marks are not read
    std::string text = Format("Error loading %s.", name.c_str());
    EXPECT_EQ(text, "Error loading " + name + ".");
    EXPECT_EQ(Format("%d of %d", 3, 7), "3 of 7");
    EXPECT_EQ(Format("%s", ""), "");
}

} // namespace
