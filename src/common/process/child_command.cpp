/*
 * Answers which value a started child would see for an environment variable.
 */
#include "common/process/child_command.h"

#include <cstdlib>

namespace voxloom {

std::optional<std::string> ChildCommand::effective_env(const std::string& name) const {
    // A recorded edit wins, even one that removes the variable.
    if (auto it = env_changes.find(name); it != env_changes.end()) return it->second;
    if (const char* inherited = std::getenv(name.c_str())) return std::string(inherited);
    return std::nullopt;
}

}  // namespace voxloom
