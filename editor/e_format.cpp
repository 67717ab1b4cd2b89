/*
 * Formats printf-style text into a std::string in two passes: one vsnprintf measures the length, a
 * second writes the text.
 */
#include "editor/e_format.h"

#include <cstdio>

std::string FormatV(const char *fmt, va_list args) {
    if (!fmt) return {};
    va_list sizing;
    // The measuring pass consumes only this copy, so args is still unused for the write.
    va_copy(sizing, args);
    int n = std::vsnprintf(nullptr, 0, fmt, sizing);
    va_end(sizing);
    if (n <= 0) return {};
    std::string text(std::size_t(n), '\0');
    // The size + 1 covers vsnprintf's terminating null, which std::string keeps room for past its
    // size.
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}
