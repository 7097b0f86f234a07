#pragma once
#include <string>
#include <system_error>

namespace voxloom {

// An operating-system error as the programs show it: the system's message, a blank, and
// "(os error N)".
std::string os_error_text(int errno_value);
std::string os_error_text(const std::error_code& ec);

}  // namespace voxloom
