#pragma once
// Some of the program's state is made once per process: the model manager's state takes
// the engine folder of its first use, and the registry of background work ends with the
// program. A case about such state runs its checks in a process of its own: the test
// program started anew for that case alone, so every run checks for real, whatever ran
// before it in this process (a repeated or shuffled run included).
#include <functional>

namespace voxloom::testkit {

// In the process started for the current case: runs `checks`. Elsewhere: starts this
// test program for the current case alone (which comes back here) and fails the case
// unless it passed there, showing that run's output.
void in_fresh_process(const std::function<void()>& checks);

}  // namespace voxloom::testkit
