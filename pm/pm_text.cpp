#include "pm/pm_text.h"

#include "editor/e_cell.h"
#include "platform/term_screen.h"

int Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    int n;
    char32_t ch;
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

namespace {

// C0 codes, DEL, and the two bytes of a C1 code (U+0080 to U+009F).
bool IsControl(std::string_view sequence) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
    return sequence.size() == 2 && byte(0) == 0xC2 && byte(1) < 0xA0;
}

} // namespace

std::string DisplayUtf8(std::string_view bytes, bool controlsAsGlyphs) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        int n = Utf8SequenceLength(bytes);
        if (n > 0 && controlsAsGlyphs && IsControl(bytes.substr(0, std::size_t(n)))) {
            for (int i = 0; i < n; i++)
                AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(bytes[std::size_t(i)])));
        } else if (n > 0) {
            out.append(bytes.substr(0, std::size_t(n)));
        } else {
            n = 1;
            AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(bytes[0])));
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return out;
}

std::string_view Utf8Head(std::string_view utf8, std::size_t maxBytes) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        int n = Utf8SequenceLength(utf8.substr(at));
        if (n == 0) n = 1;
        if (at + std::size_t(n) > maxBytes) break;
        at += std::size_t(n);
    }
    return utf8.substr(0, at);
}
