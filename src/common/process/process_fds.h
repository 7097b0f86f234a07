#pragma once
// Descriptor helpers of the process layer (internal), used before and after fork.

namespace voxloom::process_internal {

// Gives a close-on-exec duplicate of `fd` numbered 3 or above and closes `fd`, or `fd`
// itself when it is already above the standard ones; -1 (and `fd` closed) on failure.
// A descriptor that a fork child moves onto 0, 1 or 2 must not already sit there.
int move_above_standard_fds(int fd);

// Async-signal-safe: closes every descriptor numbered `first` or above, except `keep`
// (-1 keeps none).
void close_fds_from(int first, int keep = -1);

}  // namespace voxloom::process_internal
