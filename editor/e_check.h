#pragma once

// Internal consistency checks. A check that fails is a programming error: it prints
// "Assertion failed: <condition>, file <unit>, line <n>" on the standard error stream and aborts.
// Each .cpp that checks defines kCheckUnit, the unit name.

[[noreturn]] void CheckFailed(const char *condition, const char *unit, unsigned line);

// The condition as written in the source is the text printed.
#define E_CHECK(cond) ((cond) ? void(0) : CheckFailed(#cond, kCheckUnit, __LINE__))
// For checks whose printed text is fixed and differs from the expression.
#define E_CHECK_TEXT(cond, text) ((cond) ? void(0) : CheckFailed(text, kCheckUnit, __LINE__))
