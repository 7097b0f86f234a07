#pragma once
// The process layer's spawner thread (internal to the layer).
//
// A child asks the kernel for SIGKILL when the thread that forked it ends, not when the
// program ends, so every fork of the layer happens on this one thread, which lives as
// long as the program. The thread keeps every signal blocked, so that no handler of the
// program can run in a fresh child before the child has reset its dispositions.
#include <functional>

namespace voxloom::process_internal {

// Runs `task` on the spawner thread (starting the thread at the first call) and waits for
// it; an exception thrown by the task is thrown here. Called on the spawner thread
// itself, it runs the task at once. The first call also makes the program ignore SIGPIPE
// unless the program has installed a handler of its own.
void run_on_spawner_thread(const std::function<void()>& task);

// True on the spawner thread.
bool on_spawner_thread();

}  // namespace voxloom::process_internal
