// The scan for either case of a letter, eight bytes at a time, against a byte-by-byte look.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/e_search_plain.h"

namespace {

TEST(PlainScan, EitherCaseFindsWhatAByteByByteLookFinds) {
    std::mt19937 rng(3);
    // Bytes one bit away from "l" and "L", and the letter itself in both cases.
    const std::string bytes = "lL\x4d\x6d\xcc\xec,@`k ";
    for (int round = 0; round < 2000; round++) {
        std::string text;
        for (int n = int(rng() % 40); n > 0; n--)
            text += bytes[rng() % bytes.size()];
        const int high = int(text.size()) - 1 - int(rng() % 3);
        for (int d = 0; d <= high; d++) {
            int want = -1;
            for (int i = d; i <= high && want < 0; i++)
                if (text[std::size_t(i)] == 'l' || text[std::size_t(i)] == 'L') want = i;
            ASSERT_EQ(FindEitherCase(text.data(), d, high, 'l'), want)
                << "text \"" << text << "\" from " << d;
        }
    }
}

} // namespace
