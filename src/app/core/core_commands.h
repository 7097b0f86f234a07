#pragma once
// The bodies of the core commands: the save path, the network settings and
// `file_exists`.
#include <string>

#include "app/core/command_api.h"

namespace voxloom::app {

CommandBodies core_command_bodies();

// Whether `path` names a regular file, links followed (a relative path from our working
// folder). False for a folder, a missing or unreadable entry and the empty path.
bool file_exists(const std::string& path);

}  // namespace voxloom::app
