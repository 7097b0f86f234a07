#pragma once

namespace voxloom {
// The programs' version (MAJOR.MINOR.PATCH). It is defined in an object of its own
// (version.cpp.in, configured by the build), so that the same programs can be linked under
// another version without compiling them again.
extern const char* const kVersion;
}  // namespace voxloom
