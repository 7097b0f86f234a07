#pragma once
// From the words of the command line to the exit code: the global flags are taken out,
// the first remaining word chooses the command, and the command runs.
#include <string>
#include <vector>

namespace voxl {

// `args` are the process arguments without the program path. Prints the usage text (no
// words, or only global flags: exit 2) or the unknown-command error (exit 2) itself.
int run_command_line(const std::vector<std::string>& args);

}  // namespace voxl
