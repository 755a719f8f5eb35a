#pragma once
// Waiting for something another process or thread does: the test looks at the condition itself
// until it holds, not at the clock. The bound only ends a test that would otherwise wait for ever;
// it is no budget for a slow machine, so it is generous.
#include <chrono>
#include <thread>

namespace testwait {

inline constexpr std::chrono::seconds generousBound{120};

// Looks at `condition` every few milliseconds until it holds (true) or `bound` has passed (false).
template <typename Condition>
bool until(Condition &&condition, std::chrono::milliseconds bound = generousBound) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace testwait
