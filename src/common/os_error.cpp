/*
 * Formats operating-system errors as the system message plus "(os error N)"; codes outside the
 * system and generic categories carry no errno and keep their own message.
 */
#include "common/os_error.h"

#include <cstring>

namespace voxloom {

std::string os_error_text(int errno_value) {
    return std::string(std::strerror(errno_value)) + " (os error " + std::to_string(errno_value) + ")";
}

std::string os_error_text(const std::error_code& ec) {
    if (ec.category() == std::system_category() || ec.category() == std::generic_category())
        return os_error_text(ec.value());
    return ec.message();
}

}  // namespace voxloom
