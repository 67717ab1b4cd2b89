/*
 * Decodes the UTF-8 sequence at the front of a byte string to judge its length and validity. It
 * classifies single bytes and two-byte C1 codes as controls. It then rewrites text so that control
 * and invalid bytes become hex escapes.
 */
#include "platform/utf8.h"

#include <cstdio>

int Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    int n;
    char32_t ch;
    // Leads C0 and C1 could only start overlong two-byte forms, and F5 and above start values past
    // U+10FFFF, so they are rejected here. Longer overlong forms are caught after decoding: E0 80
    // 80 decodes to 0, below 0x800, so it gives 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        ch = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off at the end of text counts as invalid.
    if (text.size() < std::size_t(n)) return 0;
    for (int i = 1; i < n; i++) {
        if ((byte(std::size_t(i)) & 0xC0) != 0x80) return 0;
        ch = ch << 6 | (byte(std::size_t(i)) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    if ((n == 3 && ch < 0x800) || (n == 4 && ch < 0x10000) || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return 0;
    return n;
}

bool IsControlSequence(std::string_view sequence) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
    return sequence.size() == 2 && byte(0) == 0xC2 && byte(1) < 0xA0;
}

std::string EscapedForTerminal(std::string_view text, bool keepLineEnds) {
    std::string out;
    while (!text.empty()) {
        std::size_t n = std::size_t(Utf8SequenceLength(text));
        bool plain = n > 0 && (!IsControlSequence(text.substr(0, n)) || (keepLineEnds && text[0] == '\n'));
        if (plain && text[0] != '\\') {
            out.append(text.substr(0, n));
        } else {
            // Only the invalid lead byte is escaped. Each following byte is judged again on its
            // own, so "\xC3(" becomes \xC3 followed by "(".
            if (n == 0) n = 1;
            for (std::size_t i = 0; i < n; i++) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
                // The backslash is doubled so that a real \xHH in the text cannot be mistaken for
                // an escape.
                out += text[i] == '\\' ? "\\\\" : hex;
            }
        }
        text.remove_prefix(n);
    }
    return out;
}
