/*
 * Keeps a count of running background threads and an ending flag under one mutex, with one
 * condition variable woken whenever either changes. start() in the header calls enter() before it
 * spawns a thread and leave() when the thread ends, so pause() wakes on refuse_new() and finish()
 * wakes on the last leave().
 */
#include "app/core/background_threads.h"

#include <exception>

#include "common/logging.h"

namespace voxloom::app {

bool BackgroundThreads::enter(std::string_view target, const std::string& name) {
    std::lock_guard lock(mutex_);
    // The flag is checked under the same lock that raises the count, so a thread admitted here is
    // always counted before finish() can read zero.
    if (ending_) {
        log::warn(target, name + " not started: the program is ending");
        return false;
    }
    ++running_;
    return true;
}

void BackgroundThreads::leave() {
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
}

void BackgroundThreads::run_guarded(std::string_view target, const std::string& name,
                                    const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        log::error(target, name + " failed: " + error.what());
    } catch (...) {
        log::error(target, name + " failed");
    }
}

bool BackgroundThreads::pause(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // With a predicate, wait_for returns the predicate's value, so a return of true means the
    // program is ending. For example, refuse_new() called two seconds into a five-second pause
    // returns false at once.
    return !changed_.wait_for(lock, delay, [this] { return ending_; });
}

void BackgroundThreads::refuse_new() {
    std::lock_guard lock(mutex_);
    ending_ = true;
    changed_.notify_all();
}

bool BackgroundThreads::finish(std::chrono::milliseconds limit) {
    refuse_new();
    std::unique_lock lock(mutex_);
    // Returns true as soon as the count reaches zero, or false when `limit` runs out first.
    return changed_.wait_for(lock, limit, [this] { return running_ == 0; });
}

std::size_t BackgroundThreads::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

BackgroundThreads& background_threads() {
    // Never destroyed: a thread still running at exit may touch it.
    static auto* threads = new BackgroundThreads();
    return *threads;
}

}  // namespace voxloom::app
