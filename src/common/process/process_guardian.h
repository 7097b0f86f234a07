#pragma once
// The guardian: a small process that kills the job's process groups when our program
// dies (internal to the process layer).
//
// A child's parent-death signal reaches only the child itself; what the child started
// lives on. The guardian is forked once, sits in a process group of its own, ignores the
// usual termination signals and reads "watch" and "unwatch" messages from a pipe whose
// only writer is our program. When that pipe reaches its end (our program ended, however
// it ended) it sends SIGKILL to every group it watches and exits.
//
// It holds at most kGuardianCapacity groups; groups beyond that are not covered after our
// program dies (close() of their job still ends them).
#include <sys/types.h>

#include <cstddef>

namespace voxloom::process_internal {

inline constexpr std::size_t kGuardianCapacity = 1024;

// Starts the guardian unless it runs. False when it cannot be started (the children then
// only have their parent-death signal).
bool guardian_start();

// The guardian watches `pgid` from now on (starting or restarting the guardian as
// needed; a restarted guardian is told every group again).
void guardian_watch(pid_t pgid);

// The group is gone; the guardian forgets it, so that a later group that
// happens to get the same id is never killed by it.
void guardian_unwatch(pid_t pgid);

}  // namespace voxloom::process_internal
