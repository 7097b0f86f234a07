#pragma once
// A pool of threads that runs posted tasks in the order they were posted. Threads are
// started on demand, when a task finds none idle, up to `max_threads`; beyond that tasks
// wait their turn. With one thread the tasks run strictly one after another.
//
// A task must not throw: it is the caller's to catch what its work throws.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace voxloom::app {

class TaskPool {
public:
    explicit TaskPool(std::size_t max_threads);
    // Waits until every posted task has run, then ends the threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void post(std::function<void()> task);

private:
    void work();

    const std::size_t max_threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace voxloom::app
