#pragma once
#include <string>

namespace voxl {

// "voxl <version>", as `voxl --version` prints it.
std::string version_line();

}  // namespace voxl
