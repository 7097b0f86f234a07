#pragma once
// The system's part of a start failure, for callers that name the program in their own
// words rather than by the path spawn_child was given.
#include <string>

namespace voxloom {

// spawn_child's error "failed to start {program}: {system error}" gives the system error;
// any other text comes back unchanged.
std::string start_error_cause(const std::string& spawn_error, const std::string& program);

}  // namespace voxloom
