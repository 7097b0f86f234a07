#pragma once
// Threads that outlive the call that started them (model downloads and moves, the start-up
// model check) and report to the page through the Host. The program waits for them before
// the Host and the window go away, so none of them reports into a freed window at exit.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/detached_thread.h"

namespace voxloom::app {

class BackgroundThreads {
public:
    // Runs `work` on a detached thread with one exception filter: a failure is logged to
    // `target` (a constant) as "{name} failed: {what}". Refused once the program is ending: `work` does
    // not run; false. Throws std::system_error when no thread can be had (`work` does not run).
    template <class Work>
    bool start(std::string_view target, const std::string& name, Work work) {
        if (!enter(target, name)) return false;
        try {
            start_detached_thread([this, target, name, held = std::optional<Work>(std::move(work))]() mutable {
                run_guarded(target, name, [&held] { (*held)(); });
                held.reset();  // what the work holds is released before the thread counts as ended
                leave();
            });
        } catch (...) {
            leave();  // never started: finish() does not wait for it
            throw;
        }
        return true;
    }

    // Waits `delay`, or less when the program begins to end meanwhile; true when the whole
    // delay passed and the program is not ending.
    bool pause(std::chrono::milliseconds delay);

    // Refuses new threads from now on (and ends every pause).
    void refuse_new();

    // Refuses new threads and waits up to `limit` for the running ones to end; true when
    // none is left.
    bool finish(std::chrono::milliseconds limit);

    std::size_t running() const;

private:
    bool enter(std::string_view target, const std::string& name);
    void leave();
    static void run_guarded(std::string_view target, const std::string& name, const std::function<void()>& work);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    bool ending_ = false;
};

// The program's one registry.
BackgroundThreads& background_threads();

}  // namespace voxloom::app
