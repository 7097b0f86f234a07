/*
 * Builds the version line from the shared version constant.
 */
#include "voxl/usage.h"

#include "common/version.h"

namespace voxl {

std::string version_line() { return std::string("voxl ") + voxloom::kVersion; }

}  // namespace voxl
