/*
 * Reads the system clock since the epoch and truncates it to milliseconds or whole seconds; a
 * reading before the epoch becomes zero, so the unsigned casts never wrap.
 */
#include "common/clock.h"

#include <chrono>

namespace voxloom {
namespace {

std::chrono::system_clock::duration since_epoch() {
    const auto elapsed = std::chrono::system_clock::now().time_since_epoch();
    return elapsed.count() < 0 ? std::chrono::system_clock::duration::zero() : elapsed;
}

}  // namespace

std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch()).count());
}

std::uint64_t now_seconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch()).count());
}

}  // namespace voxloom
