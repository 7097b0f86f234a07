#pragma once
// The error text of a file step of an install: what failed, the path and the system's error.
#include <filesystem>
#include <string>

#include "common/result.h"

namespace voxloom::app {

// "{what} {path}: {the system's error}"; callers pass errno read right after the failed
// call, before any text is built.
Status path_error(const std::string& what, const std::filesystem::path& path, int error);

}  // namespace voxloom::app
