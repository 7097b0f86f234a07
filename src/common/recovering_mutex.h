#pragma once
// A value behind a mutex that is taken over, not refused, after a holder failed.
//
// A holder fails when its guard's scope is left by an exception. The lock is then marked
// broken for good: every later lock() still gets the value as the failed holder left it,
// and logs the lock's warning (if it has one) each time. A holder that fails on a broken
// lock changes nothing further.
//
//   RecoveringMutex<std::string> path(kSomeWarning, "");
//   { auto guard = path.lock(); *guard = "x"; }
#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <utility>

#include "common/logging.h"

namespace voxloom {

// What a taker of a broken lock logs at warn level; an empty message logs nothing.
struct PoisonWarning {
    std::string_view target;
    std::string_view message;
};

inline constexpr PoisonWarning kSilentRecovery{};

template <class T>
class RecoveringMutex {
public:
    class Guard {
    public:
        explicit Guard(RecoveringMutex& owner)
            : owner_(owner), lock_(owner.mutex_), exceptions_at_start_(std::uncaught_exceptions()) {
            if (owner_.broken_.load() && !owner_.warning_.message.empty())
                log::warn(owner_.warning_.target, owner_.warning_.message);
        }
        // Runs before lock_ is released, so the mark is set while the lock is still held.
        ~Guard() {
            if (std::uncaught_exceptions() > exceptions_at_start_) owner_.broken_.store(true);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        T& operator*() { return owner_.value_; }
        T* operator->() { return &owner_.value_; }

    private:
        RecoveringMutex& owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_start_;
    };

    explicit RecoveringMutex(PoisonWarning warning, T value = T{})
        : warning_(warning), value_(std::move(value)) {}
    RecoveringMutex(const RecoveringMutex&) = delete;
    RecoveringMutex& operator=(const RecoveringMutex&) = delete;

    // Blocks until the lock is free. Never fails on a broken lock: it warns and goes on.
    [[nodiscard]] Guard lock() { return Guard(*this); }

    // Whether a holder has failed while holding the lock.
    bool is_broken() const { return broken_.load(); }

private:
    PoisonWarning warning_;
    std::mutex mutex_;
    std::atomic<bool> broken_{false};
    T value_;
};

}  // namespace voxloom
