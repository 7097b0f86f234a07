#pragma once
// Every hop to the window's main thread goes through here. Work posted from other threads
// runs in the GLib main loop; a thread may wait for an answer that the main thread gives
// later (a dialog closing), and is released with nothing once the shell closes, so no
// command waits for a loop that has ended.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace voxloom::shell {

// One pass of the main loop, blocking until something is ready (main thread only).
void iterate_main_loop_once();

// Every GTK, WebKit and JavaScriptCore call is made on the main thread: the places that make
// them say so with this check. Called on any other thread (or before the main thread is
// bound), it writes the place that was reached there to the log and the standard error and
// aborts the program, so a window test that takes such a road fails at once instead of
// corrupting the toolkit's state for a crash much later. Compiled to nothing when the build
// sets VOXLOOM_MAIN_THREAD_CHECK off.
// (The call site comes from the compiler's builtins: clang 14 has no std::source_location.)
void assert_main_thread(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());

class UiThread;
// The program's one main thread. It lives as long as the process: threads that outlive
// the window (an upload in flight at exit) may still post to it, and are then ignored.
UiThread& ui_thread();

class UiThread {
public:
    // Makes the calling thread the main thread (before the main loop runs).
    void bind_current();
    bool is_current() const;
    bool is_bound() const;

    // Runs `work` on the main thread: at once when called there, else from the main loop.
    // Dropped after close().
    void run(std::function<void()> work);
    // Always from the main loop, also when called there (for answers that must not run
    // inside the caller's stack).
    void post(std::function<void()> work);

    // Starts `start` on the main thread and waits until it has called its `finish` with
    // the answer (at once or later, from a main-loop callback). Nothing when the shell
    // closes first. Called on the main thread, it runs the loop until the answer comes.
    template <class T>
    std::optional<T> await(std::function<void(std::function<void(T)> finish)> start);

    // Releases every waiter with nothing and drops later work.
    void close();
    bool closed() const;

private:
    std::optional<std::thread::id> main_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
};

template <class T>
std::optional<T> UiThread::await(std::function<void(std::function<void(T)> finish)> start) {
    struct Slot {
        std::optional<T> value;
        bool done = false;
    };
    auto slot = std::make_shared<Slot>();
    auto finish = [this, slot](T value) {
        {
            std::lock_guard guard(mutex_);
            if (slot->done) return;
            slot->value = std::move(value);
            slot->done = true;
        }
        changed_.notify_all();
    };
    if (is_current()) {
        start(finish);
        // A nested loop: the main thread must keep serving while it waits.
        auto pending = [&] {
            std::lock_guard guard(mutex_);
            return !slot->done && !closed_;
        };
        while (pending()) iterate_main_loop_once();
    } else {
        run([start = std::move(start), finish] { start(finish); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slot->done || closed_; });
    }
    std::lock_guard guard(mutex_);
    return slot->done ? std::move(slot->value) : std::nullopt;
}

}  // namespace voxloom::shell
