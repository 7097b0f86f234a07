#pragma once
// What our processes run, read from /proc/*/exe. A process whose link cannot be read
// (another user's, a kernel thread) is not seen.
#include <filesystem>
#include <functional>

namespace voxloom {

// Whether a process runs an executable whose path (as its /proc/PID/exe link names it:
// the file's path now, after renames of it or its folders; without the " (deleted)" mark
// of a removed file) matches. `proc` is the /proc folder (tests hand in their own).
bool any_process_runs(const std::function<bool(const std::filesystem::path& exe)>& matches,
                      const std::filesystem::path& proc = "/proc");

}  // namespace voxloom
