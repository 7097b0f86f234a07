/*
 * Strips spawn_child's prefix for `program` when it is there; with program "x", "failed to start
 * x: denied" gives "denied".
 */
#include "common/process/start_error.h"

namespace voxloom {

std::string start_error_cause(const std::string& spawn_error, const std::string& program) {
    const std::string prefix = "failed to start " + program + ": ";
    return spawn_error.starts_with(prefix) ? spawn_error.substr(prefix.size()) : spawn_error;
}

}  // namespace voxloom
