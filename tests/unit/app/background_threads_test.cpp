// Threads that outlive their call: the program waits for them before what they use goes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/core/background_threads.h"
#include "app/engine/engine_client.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/link_trust.h"
#include "common/logging.h"

using namespace voxloom;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kTarget = "app_lib";

TEST(BackgroundThreads, FinishWaitsForRunningWorkAndItsCapturesAreReleasedFirst) {
    app::BackgroundThreads threads;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto held = std::make_shared<int>(7);
    ASSERT_TRUE(threads.start(kTarget, "[Test] worker", [held, released] { released.wait(); }));
    EXPECT_EQ(threads.running(), 1u);

    EXPECT_FALSE(threads.finish(50ms)) << "work still blocked";
    release.set_value();
    ASSERT_TRUE(threads.finish(10s));
    EXPECT_EQ(threads.running(), 0u);
    EXPECT_EQ(held.use_count(), 1) << "the thread let go of what it held before it counted as ended";
}

// What a thread still at work while the program ends reads (a dictation given up telling the
// engine, a write taking its file's lock, a walk asking who else may write, a temporary file, an
// engine started): run after the program's own objects are destroyed, it finds them whole.
void read_what_work_still_running_at_the_end_reads() {
    std::size_t seen = app::auth_token().size();
    std::mutex& file_lock = files::lock_for("/tmp/voxloom-late-work/file.txt");
    if (file_lock.try_lock()) {
        file_lock.unlock();
        ++seen;
    }
    seen += files::system_accounts() != nullptr;
    seen += folders::private_temp().ok();
    seen += engine::program_dir_at_start().value_or("").native().size();
    if (seen < 64) std::_Exit(3);  // the engine's token alone is 64 characters
}

TEST(BackgroundThreads, WorkStillRunningAsTheProgramEndsFindsWhatItReadsWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the first use of each: it runs after they are destroyed, as a
            // thread that goes on past the end of main() may.
            std::atexit(read_what_work_still_running_at_the_end_reads);
            read_what_work_still_running_at_the_end_reads();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BackgroundThreads, NothingStartsOnceTheProgramIsEnding) {
    app::BackgroundThreads threads;
    log::Capture capture;
    threads.refuse_new();
    std::atomic<bool> ran{false};
    EXPECT_FALSE(threads.start(kTarget, "[Test] late", [&ran] { ran = true; }));
    EXPECT_TRUE(threads.finish(1s));
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(capture.count(log::Level::Warn, "[Test] late not started: the program is ending"), 1u);
    EXPECT_FALSE(threads.pause(10min)) << "a pause ends at once when the program is ending";
}

TEST(BackgroundThreads, APauseEndsEarlyWhenTheProgramBeginsToEnd) {
    app::BackgroundThreads threads;
    EXPECT_TRUE(threads.pause(1ms));
    std::promise<bool> outcome;
    std::future<bool> paused = outcome.get_future();
    ASSERT_TRUE(threads.start(kTarget, "[Test] waiter", [&threads, &outcome] { outcome.set_value(threads.pause(10min)); }));
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(threads.finish(10s)) << "the ten-minute pause did not hold up the end";
    EXPECT_FALSE(paused.get());
}

TEST(BackgroundThreads, AFailingThreadIsLoggedAndStillCountsAsEnded) {
    app::BackgroundThreads threads;
    log::Capture capture;
    ASSERT_TRUE(threads.start(kTarget, "[Test] thrower", [] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(threads.finish(10s));
    EXPECT_EQ(capture.count(log::Level::Error, "[Test] thrower failed: boom"), 1u);
}

}  // namespace
