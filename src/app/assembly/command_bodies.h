#pragma once
// Every command body of the build, gathered from the areas that write them.
#include <string>
#include <vector>

#include "app/core/command_api.h"

namespace voxloom::app {

// The bodies of each area, as that area registers them. The window commands are not
// among them: whoever owns the window adds window_command_bodies() (window_commands.h).
std::vector<CommandBodies> area_command_bodies();

struct MergedBodies {
    CommandBodies bodies;
    // Names registered twice (the first registration is kept) and names that are not
    // commands of the table (dropped).
    std::vector<std::string> problems;
};

MergedBodies merge_bodies(std::vector<CommandBodies> areas);

// The merged bodies of every area; problems are logged as errors.
CommandBodies all_command_bodies();

}  // namespace voxloom::app
