#pragma once

// What a plain (non-expression) search compares at each position of a row, shared by the find and
// by the replace-all of a row.

#include <bit>
#include <cstdint>
#include <cstring>

#include "config/c_settings.h"
#include "editor/e_regex_char.h"

class EBuffer;
class ETextLine;

// The offset of the first character of the line that sits at the largest column, its count when
// none does: a match that starts there has no column of its own, and one that reaches past it
// cannot be edited by columns.
int ShownEnd(const EBuffer &b, const ETextLine *line);
// The count of characters from which a line of b can reach the largest column: a shorter one is
// shown whole, so a search compares each line's count with this and walks none.
int ShownReach(const EBuffer &b);

// The n characters at s equal text, with a-z taken as A-Z when ignoreCase.
inline bool SameText(const char *s, const char *text, int n, bool ignoreCase) {
    if (!ignoreCase) return std::memcmp(s, text, std::size_t(n)) == 0;
    for (int i = 0; i < n; i++)
        if (RegexToUpper(static_cast<unsigned char>(s[i])) !=
            RegexToUpper(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The first of s[d], ..., s[high] that is the letter lower in either case, or -1: eight bytes at a
// time, as with one "| 0x20" a byte equals lower exactly when it is lower or its capital.
inline int FindEitherCase(const char *s, int d, int high, unsigned char lower) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    const uint64_t want = kOnes * lower;
    for (; d + 8 <= high + 1; d += 8) {
        uint64_t word;
        std::memcpy(&word, s + d, sizeof word);
        const uint64_t v = (word | kOnes * 0x20) ^ want;
        // The lowest byte flagged is the first zero byte of v; higher flags may be false.
        if (const uint64_t zero = (v - kOnes) & ~v & (kOnes * 0x80)) {
            if constexpr (std::endian::native == std::endian::little) return d + std::countr_zero(zero) / 8;
            break; // the bytes are read one by one below
        }
    }
    for (; d <= high; d++)
        if ((static_cast<unsigned char>(s[d]) | 0x20) == lower) return d;
    return -1;
}

struct PlainPattern {
    const char *Text;
    int N;
    bool IgnoreCase;
    bool WordStart;
    bool WordEnd;
    const ECharSet &Word;

    bool WordAt(const char *s, int i) const { return Word.Has(static_cast<unsigned char>(s[i])); }
    bool Passes(const char *s, int d, int f) const {
        return PassesAfter(s, d, f, d > 0 ? static_cast<unsigned char>(s[d - 1]) : -1);
    }
    // Passes, with the character before d given (-1 for none).
    bool PassesAfter(const char *s, int d, int f, int before) const {
        if (WordStart && before >= 0 && Word.Has(static_cast<unsigned char>(before))) return false;
        if (WordEnd && d + N < f && WordAt(s, d + N)) return false;
        return SameText(s + d, Text, N, IgnoreCase);
    }

    // The first position from d that passes, walking by step (1 or -1) within [low, high]; -1 none.
    int Scan(const char *s, int d, int low, int high, int f, int step) const {
        const unsigned char first = static_cast<unsigned char>(Text[0]);
        const unsigned char lower = RegexToLower(first);
        // Ignoring case, only a letter has two forms to look for.
        const bool exact = !IgnoreCase || lower == RegexToUpper(first);
        for (; d >= low && d <= high; d += step) {
            if (exact) {
                const void *hit = step > 0 ? std::memchr(s + d, first, std::size_t(high - d + 1))
                                           : memrchr(s + low, first, std::size_t(d - low + 1));
                if (!hit) return -1;
                d = int(static_cast<const char *>(hit) - s);
            } else if (step > 0) {
                d = FindEitherCase(s, d, high, lower);
                if (d < 0) return -1;
            } else if ((static_cast<unsigned char>(s[d]) | 0x20) != lower) {
                continue;
            }
            if (Passes(s, d, f)) return d;
        }
        return -1;
    }
};
