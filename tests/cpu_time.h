#pragma once

#include <time.h>

// The CPU time the calling thread has used since the stopwatch was made. Tests that bound a cost
// measure this rather than the wall clock, so that a machine loaded by other tests does not fail
// them while a cost that grows too fast still does.
class CpuStopwatch {
  public:
    CpuStopwatch() : Start(Now()) {}
    double Seconds() const { return Now() - Start; }
    double Ms() const { return Seconds() * 1000; }

  private:
    static double Now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    double Start;
};

// How many times the sanitizer builds slow the same code down: a cost limit set for the plain build is
// scaled by it, still far below what a cost of the wrong order would take.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kCostScale = 3;
#else
inline constexpr double kCostScale = 1;
#endif
