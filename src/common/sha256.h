#pragma once
// SHA-256 of a byte string, for names that must stay distinct whatever their input.
#include <string>
#include <string_view>

namespace voxloom {

// The digest as 64 lowercase hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace voxloom
