#pragma once
// Waiting for what another thread or process does: the condition is polled, so a quick
// machine goes on at once and a loaded one gets the whole limit (a hang, not a speed goal).
#include <chrono>
#include <thread>

namespace voxloom::testkit {

// Whether `done()` came true within `limit`.
template <class Predicate>
bool eventually(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace voxloom::testkit
