#pragma once

// Text formatted printf-style into a std::string, whatever its length. Formats are literals (the
// messages' own texts); outside text goes in as an argument, never as the format.

#include <cstdarg>
#include <string>

// The text of fmt with args; empty for no format or a failed conversion. args is used up.
std::string FormatV(const char *fmt, va_list args) __attribute__((format(printf, 1, 0)));
