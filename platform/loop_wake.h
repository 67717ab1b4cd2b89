#pragma once

// Wakes the event loop from a signal handler or another thread (a child's pipe reader): a byte on
// a self-pipe that the loop's poll() watches. Safe in signal handlers and from any thread.
void LoopWake();
// The end the loop polls; -1 before the first LoopWakeOpen.
int LoopWakeFd();
// Creates the pipe once; false when it cannot be made.
bool LoopWakeOpen();
// Empties the pipe after a wake-up.
void LoopWakeDrain();
