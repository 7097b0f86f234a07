#include "common/detached_thread.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Whether the calling thread is detached, as the C library sees it.
bool calling_thread_is_detached() {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return false;
    int state = PTHREAD_CREATE_JOINABLE;
    (void)::pthread_attr_getdetachstate(&attributes, &state);
    ::pthread_attr_destroy(&attributes);
    return state == PTHREAD_CREATE_DETACHED;
}

// Sets `on` to the thread that destroys it.
class NotesWhereItEnds {
public:
    explicit NotesWhereItEnds(std::promise<std::thread::id>& on) : on_(on) {}
    NotesWhereItEnds(const NotesWhereItEnds&) = delete;
    NotesWhereItEnds& operator=(const NotesWhereItEnds&) = delete;
    ~NotesWhereItEnds() { on_.set_value(std::this_thread::get_id()); }

private:
    std::promise<std::thread::id>& on_;
};

}  // namespace

TEST(detached_thread, runs_the_work_on_a_detached_thread_that_owns_it) {
    struct Seen {
        std::thread::id thread;
        bool detached = false;
        int value = 0;
    };
    std::promise<Seen> seen;
    std::promise<std::thread::id> destroyed;
    // A callable that can only be moved, as std::thread takes one.
    auto value = std::make_unique<int>(42);
    auto guard = std::make_unique<NotesWhereItEnds>(destroyed);
    voxloom::start_detached_thread([&seen, value = std::move(value), guard = std::move(guard)] {
        seen.set_value({std::this_thread::get_id(), calling_thread_is_detached(), *value});
    });
    auto seen_future = seen.get_future();
    auto destroyed_future = destroyed.get_future();
    ASSERT_EQ(seen_future.wait_for(60s), std::future_status::ready) << "the work never ran";
    ASSERT_EQ(destroyed_future.wait_for(60s), std::future_status::ready) << "what the work held was never destroyed";
    const Seen got = seen_future.get();
    EXPECT_NE(got.thread, std::this_thread::get_id());
    EXPECT_TRUE(got.detached) << "the thread is joinable";
    EXPECT_EQ(got.value, 42);
    EXPECT_EQ(destroyed_future.get(), got.thread) << "what the work held is destroyed on its own thread";
}

TEST(detached_thread, threads_that_end_at_once_while_others_start_from_several_threads_all_run) {
    // Each thread ends as soon as it has started, while other threads start new ones and
    // end theirs: a starter that touched a thread after starting it would read a freed
    // descriptor now and then (the sanitized build and the C library tell).
    constexpr int kStarters = 4;
    constexpr int kEach = 300;
    std::mutex mutex;
    std::condition_variable changed;
    int ended = 0;
    std::vector<std::thread> starters;
    for (int s = 0; s < kStarters; ++s)
        starters.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                voxloom::start_detached_thread([&] {
                    std::lock_guard lock(mutex);
                    ++ended;
                    changed.notify_all();
                });
        });
    for (auto& starter : starters) starter.join();
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, 300s, [&] { return ended == kStarters * kEach; })) << ended;
}
