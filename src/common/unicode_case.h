#pragma once
// Lower-casing of any Unicode text (simple case mapping of each scalar value), for
// comparisons that must not depend on the process locale.
#include <string>
#include <string_view>

namespace voxloom::text {

// Every scalar value mapped to its lower-case form; ill-formed bytes become U+FFFD.
std::string unicode_lower(std::string_view s);

}  // namespace voxloom::text
