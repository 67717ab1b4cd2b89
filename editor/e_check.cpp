/*
 * Prints a failed consistency check or an allocation failure on standard error, then aborts, never
 * returning.
 */
#include "editor/e_check.h"

#include <cstdio>
#include <cstdlib>

void CheckFailed(const char *condition, const char *unit, unsigned line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %u", condition, unit, line);
    std::fputc('\n', stderr);
    std::abort();
}

void FatalOutOfMemory() {
    std::fputs("Out of memory.\n", stderr);
    std::abort();
}
