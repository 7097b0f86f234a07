/*
 * Wraps getenv so that callers get an owned copy of the value, or nothing when it is unset or not
 * UTF-8.
 */
#include "common/env.h"

#include <cstdlib>

#include "common/text.h"

namespace voxloom::env {

std::optional<std::string> get(const char* name) {
    const char* raw = std::getenv(name);
    if (raw == nullptr) return std::nullopt;
    std::string value(raw);
    // The check runs on the copy, so an ill-formed value reads as unset rather than as an error.
    if (!text::is_valid_utf8(value)) return std::nullopt;
    return value;
}

std::optional<std::string> get_nonblank(const char* name) {
    auto value = get(name);
    if (!value || text::is_blank(*value)) return std::nullopt;
    return value;
}

}  // namespace voxloom::env
