#pragma once
// What our processes run. Two ways to see it: the executables in /proc/*/exe, where a
// process whose link cannot be read (another user's, a kernel thread) is not seen; and a
// shared lock each of our programs holds on the folder it started from, which any user's
// program takes and any user can test.
#include <filesystem>
#include <functional>

namespace voxloom {

// Whether a process runs an executable whose path (as its /proc/PID/exe link names it:
// the file's path now, after renames of it or its folders; without the " (deleted)" mark
// of a removed file) matches. `proc` is the /proc folder (tests hand in their own).
bool any_process_runs(const std::function<bool(const std::filesystem::path& exe)>& matches,
                      const std::filesystem::path& proc = "/proc");

// Takes a shared lock on `folder` (the folder itself, which follows it through renames)
// and keeps it until the process ends or replaces its program. A folder this process
// cannot open goes unmarked.
void hold_folder_while_running(const std::filesystem::path& folder);

// Whether some process, of any user, holds `folder` through hold_folder_while_running.
bool folder_held_by_a_program(const std::filesystem::path& folder);

}  // namespace voxloom
