#pragma once
#include <string>

namespace voxl {

// "voxl <version>", as `voxl --version` prints it.
std::string version_line();

// The general usage text that `voxl`, `voxl help` and `voxl --help` print: every line
// ends with a line feed and one empty line closes it.
std::string usage_text();

}  // namespace voxl
