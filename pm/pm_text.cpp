/*
 * Turns the editor's bytes into valid UTF-8 for GTK, and cuts UTF-8 text to a byte limit without
 * splitting a character. Both walk the text one sequence at a time with Utf8SequenceLength.
 */
#include "pm/pm_text.h"

#include "editor/e_cell.h"
#include "platform/term_screen.h"

std::string DisplayUtf8(std::string_view bytes, bool controlsAsGlyphs) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        int n = Utf8SequenceLength(bytes);
        if (n > 0 && controlsAsGlyphs && IsControlSequence(bytes.substr(0, std::size_t(n)))) {
            for (int i = 0; i < n; i++)
                AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(bytes[std::size_t(i)])));
        } else if (n > 0) {
            out.append(bytes.substr(0, std::size_t(n)));
        } else {
            // A length of zero or less marks a byte outside any valid sequence: exactly one byte
            // is taken and drawn as its code page 437 glyph, so the loop always advances.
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
