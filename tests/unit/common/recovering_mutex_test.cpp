#include "common/recovering_mutex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "common/logging.h"
#include "support/quiet_console.h"

using namespace voxloom;
namespace vt = voxloom::testkit;

namespace {

constexpr PoisonWarning kMainWarning{"app_lib", "[Voxloom] Mutex poisoned, recovering (previous holder panicked)"};
constexpr PoisonWarning kModelManagerWarning{"app_lib::model_manager", "[ModelMgr] Mutex poisoned, recovering"};

class RecoveringMutexTest : public ::testing::Test {
protected:
    vt::QuietConsole quiet_console;
};

// A holder that sets the value and then fails while still holding the lock.
template <class T>
void fail_while_holding(RecoveringMutex<T>& mutex, T value) {
    try {
        auto guard = mutex.lock();
        *guard = std::move(value);
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
}

std::size_t warnings(const log::Capture& capture) {
    std::size_t n = 0;
    for (const auto& record : capture.records()) n += record.level == log::Level::Warn;
    return n;
}

}  // namespace

TEST_F(RecoveringMutexTest, a_broken_lock_warns_at_every_later_taking_and_keeps_the_value) {
    struct Case {
        const char* name;
        PoisonWarning warning;
        std::size_t warnings_per_take;
    };
    const Case cases[] = {{"main module", kMainWarning, 1},
                          {"model manager", kModelManagerWarning, 1},
                          {"translation server", kSilentRecovery, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecoveringMutex<std::string> mutex(c.warning, "before");
        log::Capture capture;
        fail_while_holding(mutex, std::string("left by the failed holder"));
        EXPECT_TRUE(mutex.is_broken());
        EXPECT_EQ(warnings(capture), 0u);  // the failure itself logs nothing

        for (std::size_t take = 1; take <= 3; ++take) {
            auto guard = mutex.lock();
            EXPECT_EQ(*guard, "left by the failed holder");
            EXPECT_EQ(warnings(capture), take * c.warnings_per_take);
        }
        EXPECT_TRUE(mutex.is_broken());  // the mark is never cleared
        if (c.warnings_per_take > 0) {
            for (const auto& record : capture.records()) {
                EXPECT_EQ(record.target, c.warning.target);
                EXPECT_EQ(record.message, c.warning.message);
            }
        }
    }
}

TEST_F(RecoveringMutexTest, holders_that_end_normally_leave_the_lock_whole) {
    RecoveringMutex<int> mutex(kMainWarning, 1);
    log::Capture capture;
    {
        auto guard = mutex.lock();
        *guard += 1;
    }
    {
        // An exception thrown and caught inside the holder's scope is not a failed holder.
        auto guard = mutex.lock();
        try {
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
            *guard += 1;
        }
    }
    EXPECT_EQ(*mutex.lock(), 3);
    EXPECT_FALSE(mutex.is_broken());
    EXPECT_EQ(warnings(capture), 0u);
}

TEST_F(RecoveringMutexTest, a_lock_taken_during_unwinding_is_marked_only_by_its_own_failure) {
    RecoveringMutex<int> mutex(kMainWarning, 0);
    // A destructor that runs while another exception unwinds takes the lock and ends
    // normally: that exception was not its failure.
    struct TakesLockOnUnwind {
        RecoveringMutex<int>& mutex;
        ~TakesLockOnUnwind() { *mutex.lock() = 7; }
    };
    try {
        TakesLockOnUnwind taker{mutex};
        throw std::runtime_error("unrelated");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(mutex.is_broken());
    EXPECT_EQ(*mutex.lock(), 7);
}

TEST_F(RecoveringMutexTest, a_holder_failing_on_another_thread_breaks_the_lock_for_all) {
    RecoveringMutex<int> mutex(kMainWarning, 0);
    log::Capture capture;
    // The thread's own boundary catches the failure, as every thread entry does.
    std::thread([&] { fail_while_holding(mutex, 42); }).join();

    std::thread([&] { EXPECT_EQ(*mutex.lock(), 42); }).join();
    EXPECT_EQ(*mutex.lock(), 42);
    EXPECT_EQ(capture.count(log::Level::Warn, kMainWarning.message), 2u);

    // A second failure on the broken lock changes nothing but the value.
    fail_while_holding(mutex, 43);
    EXPECT_EQ(*mutex.lock(), 43);
    EXPECT_TRUE(mutex.is_broken());
}
