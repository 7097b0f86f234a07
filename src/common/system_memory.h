#pragma once
// The machine's total physical memory, as the kernel reports it (sysinfo).
#include <cstdint>
#include <optional>

namespace voxloom::sys {

// Nothing when the query fails.
std::optional<std::uint64_t> total_memory_bytes();

}  // namespace voxloom::sys
