#pragma once
// Wall-clock readings since the Unix epoch; 0 when the system clock reads earlier.
#include <cstdint>

namespace voxloom {

// Milliseconds: whole seconds times 1000 plus the milliseconds of the fraction.
std::uint64_t now_ms();
// Whole seconds.
std::uint64_t now_seconds();

}  // namespace voxloom
