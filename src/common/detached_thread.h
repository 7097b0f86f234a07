#pragma once
// Threads that nobody joins, started detached.
//
// `std::thread(work).detach()` lets the thread go only after it has started, and the C
// library's detach reads the thread's descriptor after marking it detached: a thread that
// ends in that instant frees the descriptor (and its stack, which may be reused by the next
// thread or unmapped), and the detach then reads freed memory. A thread started detached
// has no such instant. Every thread of the programs that nothing waits for starts here.
//
//   voxloom::start_detached_thread([fd = std::move(fd)]() mutable { serve(std::move(fd)); });
#include <memory>
#include <utility>

namespace voxloom {
namespace detached_thread_internal {

// The work of one thread, owned by that thread from its start and destroyed on it.
struct Work {
    virtual ~Work() = default;
    virtual void run() = 0;
};

template <class Callable>
struct WorkOf final : Work {
    explicit WorkOf(Callable callable) : callable(std::move(callable)) {}
    void run() override { callable(); }
    Callable callable;
};

// Starts `work` on a new detached thread; throws std::system_error when no thread can be
// had (`work` is then destroyed here).
void start(std::unique_ptr<Work> work);

}  // namespace detached_thread_internal

// Runs `callable` (moved in, as std::thread takes it) on a new thread that is detached from
// its start. Throws std::system_error, as std::thread does, when no thread can be had. An
// exception that leaves `callable` ends the program, as on a std::thread.
template <class Callable>
void start_detached_thread(Callable callable) {
    detached_thread_internal::start(
        std::make_unique<detached_thread_internal::WorkOf<Callable>>(std::move(callable)));
}

}  // namespace voxloom
