#pragma once

// Milliseconds of a monotonic clock: only differences of two readings mean anything.
long long MonotonicMs();
