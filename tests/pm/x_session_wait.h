/*
 * Polls check every 50 ms on the steady clock; it always runs at least once, even when ms is zero.
 */
#pragma once

#include <chrono>
#include <thread>

template <class F> bool WaitUntil(int ms, F check) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
