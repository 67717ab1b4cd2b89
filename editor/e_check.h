#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Internal consistency checks and the fatal end of an allocation that failed. A check that fails
// is a programming error: it prints "Assertion failed: <condition>, file <unit>, line <n>" on the
// standard error stream and aborts. Each .cpp that checks defines kCheckUnit, the unit name.

[[noreturn]] void CheckFailed(const char *condition, const char *unit, unsigned line);

// Out of memory ends the program: no half-changed line or undo record is ever left behind.
[[noreturn]] void FatalOutOfMemory();

// The condition as written in the source is the text printed.
#define E_CHECK(cond) ((cond) ? void(0) : CheckFailed(#cond, kCheckUnit, __LINE__))
// For checks whose printed text is fixed and differs from the expression.
#define E_CHECK_TEXT(cond, text) ((cond) ? void(0) : CheckFailed(text, kCheckUnit, __LINE__))

// An array of n entries, left uninitialised for plain types; never null.
template <class T> std::unique_ptr<T[]> NewArray(std::size_t n) {
    T *p = new (std::nothrow) T[n];
    if (!p) FatalOutOfMemory();
    return std::unique_ptr<T[]>(p);
}
