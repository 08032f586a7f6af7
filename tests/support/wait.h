#pragma once
// Waiting on the real clock for what another thread or the simulator does.

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// True as soon as `done` holds; false once `seconds` of real time have passed without it.
inline bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testsupport
