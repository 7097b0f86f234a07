#pragma once
#include <cstddef>
#include <string>

namespace voxloom {

// `bytes` bytes of the system random source as 2*bytes lowercase hexadecimal digits.
// Aborts the program if the kernel's random source cannot be read at all (it never fails
// on a supported kernel; guessing a token instead would be worse).
std::string random_hex(std::size_t bytes);

}  // namespace voxloom
