#pragma once
// Reading the program's own environment.
#include <optional>
#include <string>

namespace voxloom::env {

// The variable's value when it is set and valid UTF-8; a value that is not valid
// Unicode counts as unset.
std::optional<std::string> get(const char* name);

// The value, untrimmed, when it is set, valid UTF-8 and not blank.
std::optional<std::string> get_nonblank(const char* name);

}  // namespace voxloom::env
