#pragma once
// Restarting the program after an installed update: the running program ends as on any
// quit (the engine and every child with it), then the program file at its path, which
// is now the installed one, starts in this process with the same arguments.
#include <string>
#include <vector>

namespace voxloom::shell {

// Takes the running program's path; called at start, before an update can move the tree.
void note_program_path();

// Marks the restart and asks the application to quit (from any thread).
void request_restart();

bool restart_requested();

// Replaces this process with the program at the running program's path and `args`
// (args[0] included). Returns only when that fails, with the system's error text.
std::string restart_in_place(const std::vector<std::string>& args);

}  // namespace voxloom::shell
