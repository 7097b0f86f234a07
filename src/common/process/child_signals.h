#pragma once
// Signal handling of a fork child about to run another program (internal to the process
// layer and to whoever forks to exec).

namespace voxloom::process_internal {

// Async-signal-safe: every signal back to its default action and none blocked, so that the
// program started next begins with nothing of this process's handlers or mask.
void reset_signals_for_exec();

}  // namespace voxloom::process_internal
