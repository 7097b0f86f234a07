/*
 * Runs callables on one thread that lives as long as the program and blocks every signal. run()
 * queues the address of a Task that lives on the caller's stack, wakes the thread, and waits on
 * the Task's promise; loop() takes tasks in order and hands back either completion or the thrown
 * exception. spawner() builds the Spawner on first use. Building it starts the thread and may
 * switch SIGPIPE to ignored.
 */
#include "common/process/process_spawner.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>

#include "common/detached_thread.h"

namespace voxloom::process_internal {
namespace {

// True on the spawner's thread only.
thread_local bool t_on_spawner_thread = false;

struct Task {
    const std::function<void()>* body;
    std::promise<void> done;
};

class Spawner {
public:
    Spawner() {
        ignore_sigpipe_unless_handled();
        // The thread lives as long as the program; nothing ever joins it.
        start_detached_thread([this] { loop(); });
    }

    void run(const std::function<void()>& body) {
        Task task{&body, {}};
        std::future<void> result = task.done.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(&task);
        }
        wake_.notify_one();
        // This wait keeps `task` alive while the queue holds only its address; returning earlier
        // would leave loop() with a dangling pointer.
        result.get();
    }

private:
    // Only the default disposition is replaced; a handler installed by the program, or an existing
    // SIG_IGN, stays as it is.
    static void ignore_sigpipe_unless_handled() {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) != 0) return;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
    }

    void loop() {
        t_on_spawner_thread = true;
        sigset_t all;
        sigfillset(&all);
        // The mask is set before the first task runs, so every fork made by a task starts from a
        // fully blocked mask.
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        for (;;) {
            Task* task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                task = queue_.front();
                queue_.pop_front();
            }
            try {
                (*task->body)();
                task->done.set_value();
            } catch (...) {
                task->done.set_exception(std::current_exception());
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task*> queue_;
};

// Never destroyed: the detached thread uses it until the program ends.
Spawner& spawner() {
    static Spawner* instance = new Spawner();
    return *instance;
}

}  // namespace

bool on_spawner_thread() { return t_on_spawner_thread; }

// A task that itself calls this function runs inline; queuing it would leave the spawner thread
// waiting for itself forever.
void run_on_spawner_thread(const std::function<void()>& task) {
    if (on_spawner_thread()) {
        task();
        return;
    }
    spawner().run(task);
}

}  // namespace voxloom::process_internal
