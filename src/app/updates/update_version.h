#pragma once
// Comparing dotted version texts ("0.1.25").
#include <string_view>

namespace voxloom::app {

// True when `candidate` is newer than `reference`: both split at every ".", each piece
// trimmed and read as an unsigned 64-bit decimal (a leading "+" allowed; anything else,
// an empty piece or an overflow counts 0), compared position by position with missing
// positions as 0.
bool is_newer_version(std::string_view candidate, std::string_view reference);

}  // namespace voxloom::app
