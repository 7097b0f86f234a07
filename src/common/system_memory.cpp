/*
 * Multiplies sysinfo's totalram by mem_unit, its unit size in bytes; a zero unit is taken as one
 * byte.
 */
#include "common/system_memory.h"

#include <sys/sysinfo.h>

namespace voxloom::sys {

std::optional<std::uint64_t> total_memory_bytes() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.totalram) * (info.mem_unit == 0 ? 1 : info.mem_unit);
}

}  // namespace voxloom::sys
