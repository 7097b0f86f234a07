#include "common/process/process_guardian.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "common/process/process_fds.h"
#include "common/process/process_spawner.h"
#include "common/process/unique_fd.h"

namespace voxloom::process_internal {
namespace {

enum : std::int32_t { kWatch = 1, kUnwatch = 2 };

// One message on the pipe; 8 bytes, so a write is atomic and messages never interleave.
struct Message {
    std::int32_t op;
    std::int32_t pgid;
};

// ---- Guardian process side. After the fork only async-signal-safe calls are made and
// ---- nothing is allocated: the groups live in a fixed array.

pid_t g_groups[kGuardianCapacity];
std::size_t g_group_count = 0;

void apply(const Message& m) {
    std::size_t at = 0;
    while (at < g_group_count && g_groups[at] != m.pgid) ++at;
    if (m.op == kWatch) {
        if (at == g_group_count && g_group_count < kGuardianCapacity) g_groups[g_group_count++] = m.pgid;
    } else if (m.op == kUnwatch) {
        if (at < g_group_count) g_groups[at] = g_groups[--g_group_count];
    }
}

[[noreturn]] void guardian_main(int read_fd, int devnull) {
    ::setpgid(0, 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) {
        if (s == SIGKILL || s == SIGSTOP) continue;
        const bool ignored = s == SIGINT || s == SIGTERM || s == SIGHUP || s == SIGQUIT || s == SIGPIPE;
        ::sigaction(s, ignored ? &ignore : &deflt, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_NAME, "voxloom-guard", 0, 0, 0);

    for (int fd = 0; fd < 3; ++fd) ::dup2(devnull, fd);
    constexpr int kPipeFd = 3;
    if (read_fd != kPipeFd) ::dup2(read_fd, kPipeFd);
    close_fds_from(kPipeFd + 1);

    alignas(Message) unsigned char buffer[sizeof(Message) * 64];
    std::size_t have = 0;
    for (;;) {
        const ssize_t n = ::read(kPipeFd, buffer + have, sizeof buffer - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
        std::size_t used = 0;
        for (; have - used >= sizeof(Message); used += sizeof(Message)) {
            Message m;
            std::memcpy(&m, buffer + used, sizeof m);
            apply(m);
        }
        std::memmove(buffer, buffer + used, have - used);
        have -= used;
    }
    // Our program is gone.
    for (std::size_t i = 0; i < g_group_count; ++i) ::kill(-g_groups[i], SIGKILL);
    ::_exit(0);
}

// ---- Our side.

struct State {
    std::mutex mutex;
    pid_t pid = -1;
    UniqueFd pipe;
    std::set<pid_t> watched;
};

State& state() {
    static State* instance = new State();  // used until the program ends; never destroyed
    return *instance;
}

bool send(State& s, std::int32_t op, pid_t pgid) {
    if (!s.pipe) return false;
    const Message m{op, static_cast<std::int32_t>(pgid)};
    for (;;) {
        const ssize_t n = ::write(s.pipe.get(), &m, sizeof m);
        if (n == static_cast<ssize_t>(sizeof m)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// The guardian stopped reading (it was killed): forget it, reaping it if it has ended.
void forget_guardian(State& s) {
    s.pipe.reset();
    if (s.pid > 0) {
        int status;
        (void)::waitpid(s.pid, &status, WNOHANG);  // still running: it ends on the closed pipe
    }
    s.pid = -1;
}

bool start_locked(State& s) {
    if (s.pipe) return true;
    UniqueFd devnull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    int ends[2];
    if (!devnull || ::pipe2(ends, O_CLOEXEC) != 0) return false;
    UniqueFd read_end(move_above_standard_fds(ends[0]));
    UniqueFd write_end(move_above_standard_fds(ends[1]));
    if (!read_end || !write_end) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) guardian_main(read_end.get(), devnull.get());
    s.pid = pid;
    s.pipe = std::move(write_end);
    for (pid_t pgid : s.watched) {
        if (!send(s, kWatch, pgid)) {
            forget_guardian(s);
            return false;
        }
    }
    return true;
}

}  // namespace

// The guardian is forked on the spawner thread, whose signals are blocked: no handler of
// the program can run in the fresh guardian before it has set its own dispositions.
bool guardian_start() {
    bool started = false;
    run_on_spawner_thread([&] {
        State& s = state();
        std::lock_guard lock(s.mutex);
        started = start_locked(s);
    });
    return started;
}

void guardian_watch(pid_t pgid) {
    run_on_spawner_thread([&] {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.watched.insert(pgid);
        if (s.pipe) {
            if (send(s, kWatch, pgid)) return;
            forget_guardian(s);
        }
        // A fresh guardian is told every watched group, this one included. Without a
        // guardian the children still have their parent-death signal.
        (void)start_locked(s);
    });
}

void guardian_unwatch(pid_t pgid) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.watched.erase(pgid) == 0) return;
    if (s.pipe && !send(s, kUnwatch, pgid)) forget_guardian(s);
}

}  // namespace voxloom::process_internal
