/*
 * Checks the number writers against snprintf. Each writer fills a stack buffer through Text and
 * returns where its output ends. The bytes up to that end must match the snprintf text for the
 * same value and width.
 */
#include "editor/e_numtext.h"

#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each writer returns one past its last byte, so the string runs from buf to that pointer and
// never reads unwritten bytes.
template <class Put> std::string Text(Put put) {
    char buf[64];
    return std::string(buf, put(buf));
}

} // namespace

TEST(NumText, GivesTheBytesOfSnprintf) {
    const int ints[] = {0,     1,       7,       9,  10, 42,  99,  100,  999,   1000,
                        12345, 1000000, INT_MAX, -1, -9, -10, -99, -100, -1000, INT_MIN};
    for (int v : ints) {
        for (int width : {0, 2, 4}) {
            char want[64];
            if (width == 0)
                std::snprintf(want, sizeof want, "%d", v);
            else
                std::snprintf(want, sizeof want, "%0*d", width, v);
            // Width 0 means no padding; any other width pads with zeros as %0*d does, so -9 in
            // width 4 must come out as -009.
            EXPECT_EQ(Text([&](char *b) { return PutDecimal(b, v, width); }), want) << v << " in " << width;
        }
    }
    for (unsigned v = 0; v < 256; v++) {
        char want[16];
        std::snprintf(want, sizeof want, "%3u,%02X", v, v);
        EXPECT_EQ(Text([&](char *b) {
                      char *p = PutUnsignedSpaced(b, v, 3);
                      *p++ = ',';
                      return PutHex2(p, v);
                  }),
                  want);
    }
    // These values overflow both fields, and snprintf widens each field instead of cutting it, so
    // 4096 must give "4096 1000".
    for (unsigned v : {1000u, 4096u, UINT_MAX}) {
        char want[32];
        std::snprintf(want, sizeof want, "%3u %02X", v, v);
        EXPECT_EQ(Text([&](char *b) {
                      char *p = PutUnsignedSpaced(b, v, 3);
                      *p++ = ' ';
                      return PutHex2(p, v);
                  }),
                  want);
    }
}
