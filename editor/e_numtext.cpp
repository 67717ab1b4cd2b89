/*
 * Writes numbers as text with the padding printf gives: PutPadded writes the digits in reverse
 * into a scratch array, then emits the padding, the sign and the digits.
 */
#include "editor/e_numtext.h"

namespace {

// The digits of value, last first; gives their count.
int ReverseDigits(char *digits, unsigned long long value, unsigned base) {
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value > 0);
    return n;
}

char *PutPadded(char *out, unsigned long long value, unsigned base, bool negative, int width, char pad) {
    char digits[24];
    int n = ReverseDigits(digits, value, base);
    int fill = width - n - (negative ? 1 : 0);
    // Space padding goes before the sign and zero padding after it: for example, PutDecimal of -5
    // at width 4 gives a fill of 4-1-1=2, so "-005".
    if (pad == ' ')
        for (; fill > 0; fill--)
            *out++ = ' ';
    if (negative) *out++ = '-';
    for (; fill > 0; fill--)
        *out++ = pad;
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

char *PutDecimal(char *out, int value, int width) {
    // The value is widened before it is negated, so INT_MIN does not overflow.
    long long v = value;
    return PutPadded(out, static_cast<unsigned long long>(v < 0 ? -v : v), 10, v < 0, width, '0');
}

char *PutUnsignedSpaced(char *out, unsigned value, int width) {
    return PutPadded(out, value, 10, false, width, ' ');
}

char *PutHex2(char *out, unsigned value) {
    return PutPadded(out, value, 16, false, 2, '0');
}
