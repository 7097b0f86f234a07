#include "app/updates/traced_process.h"

#include <linux/securebits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/files.h"

using namespace voxloom::app;

namespace {

constexpr uid_t kUser = 4242;

// How a process of kUser's is traced by children of its own: not at all; by one that holds
// it; or by one after another, each ending at once and reaped by it, as a leak checker's
// tracer comes and goes as the program ends.
enum class OwnTracers { none, one_holds, passing };

// A process of kUser's that waits to be killed, open to its user (dumpable) or not, traced
// by its own children as `tracers` says, and keeping root's capabilities across its change
// of user (as the securebit no_setuid_fixup makes a process do) or not.
pid_t start_as_user(bool open_to_user, OwnTracers tracers = OwnTracers::none, bool keeps_roots_capabilities = false) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (keeps_roots_capabilities && ::prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP) != 0) ::_exit(1);
        if (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0) ::_exit(1);
        // As a program started afresh is open, and one that closes itself is not.
        if (::prctl(PR_SET_DUMPABLE, open_to_user ? 1 : 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ::_exit(1);
        // Where Yama restricts tracing to ancestors, let any of its user's processes in.
        (void)::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
        if (tracers == OwnTracers::one_holds && ::fork() == 0) {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::ptrace(PTRACE_SEIZE, ::getppid(), nullptr, nullptr) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            for (;;) ::pause();
        }
        if (tracers != OwnTracers::one_holds) (void)!::write(ready[1], "r", 1);
        while (tracers == OwnTracers::passing) {
            const pid_t tracer = ::fork();
            if (tracer == 0) {
                if (::ptrace(PTRACE_SEIZE, ::getppid(), nullptr, nullptr) != 0) ::_exit(1);
                const struct timespec holding {0, 300'000};
                (void)::nanosleep(&holding, nullptr);
                ::_exit(0);
            }
            int status = 0;
            if (tracer < 0 || ::waitpid(tracer, &status, 0) != tracer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ::_exit(3);
        }
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char mark = 0;
    const bool started = child > 0 && ::read(ready[0], &mark, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

void end(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    (void)::waitpid(pid, &status, 0);
}

// Waits for `condition`; false after a bound no working machine comes near.
template <typename Condition>
bool comes_true(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

TEST(traced_process, a_tracer_of_the_users_holds_it_roots_own_does_not) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
    const pid_t task = start_as_user(true);
    ASSERT_GT(task, 0);
    EXPECT_FALSE(traced_by_another_user(task));
    EXPECT_FALSE(closed_to_its_user(task));

    // The user attaches and holds it stopped, as a debugger does.
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        if (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0) ::_exit(1);
        if (::ptrace(PTRACE_SEIZE, task, nullptr, nullptr) != 0 || ::ptrace(PTRACE_INTERRUPT, task, nullptr, nullptr) != 0)
            ::_exit(2);
        for (;;) ::pause();
    }
    ASSERT_GT(tracer, 0);
    EXPECT_TRUE(comes_true([&] { return traced_by_another_user(task); }));
    end(tracer);  // its tracee goes free
    EXPECT_TRUE(comes_true([&] { return !traced_by_another_user(task); }));

    // A child of its own that traces it (as a leak checker does) is its own business.
    const pid_t self_looking = start_as_user(true, OwnTracers::one_holds);
    ASSERT_GT(self_looking, 0);
    EXPECT_FALSE(traced_by_another_user(self_looking));
    end(self_looking);

    // Root tracing it is root's own business.
    ASSERT_EQ(::ptrace(PTRACE_SEIZE, task, nullptr, nullptr), 0);
    EXPECT_FALSE(traced_by_another_user(task));
    end(task);
}

TEST(traced_process, a_child_of_its_own_that_traces_it_and_ends_never_counts_as_another_users) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
    const pid_t task = start_as_user(true, OwnTracers::passing);
    ASSERT_GT(task, 0);
    // Each look may fall between the tracee naming its tracer and the tracer's end.
    int looks_while_traced = 0, held_at_look = -1;
    for (int look = 0; look < 20000 && looks_while_traced < 2000 && held_at_look < 0; ++look) {
        const auto status = voxloom::files::read_all("/proc/" + std::to_string(task) + "/status");
        if (status && status->find("TracerPid:\t0\n") == std::string::npos) ++looks_while_traced;
        if (traced_by_another_user(task)) held_at_look = look;
    }
    int status = 0;
    const bool still_running = ::waitpid(task, &status, WNOHANG) == 0;
    end(task);
    ASSERT_TRUE(still_running) << "its children could not trace it";
    EXPECT_EQ(held_at_look, -1) << "seen held by another user";
    EXPECT_GT(looks_while_traced, 0);
}

TEST(traced_process, a_process_that_closed_itself_is_seen_closed) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
    const pid_t closed = start_as_user(false);
    ASSERT_GT(closed, 0);
    EXPECT_TRUE(closed_to_its_user(closed));
    end(closed);
}

TEST(traced_process, a_process_that_kept_roots_capabilities_across_its_change_of_user_is_seen_holding_them) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
    EXPECT_FALSE(holds_no_capability(::getpid()));
    const pid_t plain = start_as_user(false);
    ASSERT_GT(plain, 0);
    EXPECT_TRUE(holds_no_capability(plain));
    end(plain);
    const pid_t keeping = start_as_user(false, OwnTracers::none, true);
    ASSERT_GT(keeping, 0);
    EXPECT_FALSE(holds_no_capability(keeping));
    end(keeping);
    EXPECT_FALSE(holds_no_capability(keeping)) << "a process that is gone is not taken for one that holds nothing";
}
