#include "common/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/detached_thread.h"
#include "common/os_error.h"
#include "common/process/child_signals.h"
#include "common/process/process_fds.h"
#include "common/process/process_guardian.h"
#include "common/process/process_spawner.h"

extern char** environ;

namespace voxloom {
namespace {

namespace fs = std::filesystem;
using namespace process_internal;

// glibc's own default when PATH is unset.
constexpr const char* kDefaultPath = "/bin:/usr/bin";

// Everything the fork child needs, built before the fork: the child only reads it.
struct ExecPlan {
    std::vector<std::string> candidates;  // paths to try in order
    std::vector<std::string> arg_storage;
    std::vector<char*> argv;
    std::vector<std::string> env_storage;
    std::vector<char*> envp;
    std::string working_dir;  // empty: inherited
    int working_dir_fd = -1;  // a held folder, taking the place of working_dir
};

std::string absolute_from_here(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

std::vector<std::string> program_candidates(const ChildCommand& command) {
    const std::string& program = command.program;
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return {absolute_from_here(program)};
    const std::string path = command.effective_env("PATH").value_or(kDefaultPath);
    std::vector<std::string> candidates;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        const std::string entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry means the current folder, as in every shell.
        candidates.push_back(absolute_from_here(entry.empty() ? "." : entry) + "/" + program);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return candidates;
}

std::vector<std::string> child_environment(const ChildCommand& command) {
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string name(text.substr(0, text.find('=')));
        if (command.env_changes.count(name) == 0) result.emplace_back(text);
    }
    for (const auto& [name, value] : command.env_changes)
        if (value) result.push_back(name + "=" + *value);
    return result;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

ExecPlan make_plan(const ChildCommand& command) {
    ExecPlan plan;
    plan.candidates = program_candidates(command);
    plan.arg_storage.push_back(command.program);
    plan.arg_storage.insert(plan.arg_storage.end(), command.args.begin(), command.args.end());
    plan.argv = pointers_to(plan.arg_storage);
    plan.env_storage = child_environment(command);
    plan.envp = pointers_to(plan.env_storage);
    if (command.working_dir) plan.working_dir = command.working_dir->string();
    plan.working_dir_fd = command.working_dir_fd;
    return plan;
}

// The descriptors the child puts on 0, 1 and 2 (-1: keep what it inherited).
struct ChildStreams {
    int source[3] = {-1, -1, -1};
};

// ---- In the fork child: async-signal-safe calls only, nothing allocated. ----

[[noreturn]] void report_and_exit(int report_fd, int error) {
    (void)!::write(report_fd, &error, sizeof error);  // the parent sees EOF if this fails
    ::_exit(127);
}

// Resets the signal dispositions, puts the streams in place, closes every other
// descriptor, changes folder and runs the program; reports the errno on `report_fd` and
// exits when any of it fails.
[[noreturn]] void reset_and_exec(const ExecPlan& plan, const ChildStreams& streams, int devnull, int report_fd) {
    reset_signals_for_exec();

    // Before the streams are put in place and the other descriptors closed, either of
    // which may take the folder's number.
    if (plan.working_dir_fd >= 0 && ::fchdir(plan.working_dir_fd) != 0) report_and_exit(report_fd, errno);

    for (int fd = 0; fd < 3; ++fd) {
        if (streams.source[fd] >= 0) {
            if (::dup2(streams.source[fd], fd) < 0) report_and_exit(report_fd, errno);
        } else if (::fcntl(fd, F_SETFD, 0) < 0) {
            // Our program runs without this standard stream; the child gets /dev/null rather
            // than a free number that its first open() would take.
            if (::dup2(devnull, fd) < 0) report_and_exit(report_fd, errno);
        }
    }
    close_fds_from(3, report_fd);

    if (plan.working_dir_fd < 0 && !plan.working_dir.empty() && ::chdir(plan.working_dir.c_str()) != 0)
        report_and_exit(report_fd, errno);

    // The search of execvp: a candidate that is missing or not allowed lets the next one
    // try; any other failure is final. After the last candidate the error reported is
    // "not allowed" when some candidate was, else the last one.
    int error = ENOENT;
    bool saw_eacces = false;
    for (const std::string& candidate : plan.candidates) {
        ::execve(candidate.c_str(), plan.argv.data(), plan.envp.data());
        error = errno;
        if (error == EACCES) {
            saw_eacces = true;
            continue;
        }
        const bool try_next = error == ENOENT || error == ENOTDIR || error == ESTALE || error == ENODEV ||
                              error == ETIMEDOUT || error == ELOOP || error == ENAMETOOLONG;
        if (!try_next) report_and_exit(report_fd, error);
    }
    report_and_exit(report_fd, saw_eacces ? EACCES : error);
}

[[noreturn]] void exec_in_child(const ExecPlan& plan, const ChildStreams& streams, int devnull, int report_fd,
                                pid_t parent) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the death signal was asked for.
    if (::getppid() != parent) ::_exit(127);
    reset_and_exec(plan, streams, devnull, report_fd);
}

// What the middle process of a detached start tells the parent, after which the program
// itself may add an exec failure (an errno, as in the attached start).
struct DetachedReport {
    pid_t pid;
    int fork_error;
};

// The middle process: a session of its own, then the program as its child, which the
// system's reaper adopts once the middle process is gone. The middle process reports on
// `report_fd`, the program's failure to run comes on `exec_error_fd`: two pipes, as the
// two writers race.
[[noreturn]] void detach_and_exec(const ExecPlan& plan, const ChildStreams& streams, int devnull, int report_fd,
                                  int exec_error_fd) {
    ::setsid();
    const pid_t pid = ::fork();
    if (pid == 0) reset_and_exec(plan, streams, devnull, exec_error_fd);
    const DetachedReport report{pid, pid < 0 ? errno : 0};
    (void)!::write(report_fd, &report, sizeof report);  // the parent sees EOF if this fails
    ::_exit(0);
}

// ---- In the parent. ----

Error start_error(const ChildCommand& command, int error) {
    return make_error("failed to start " + command.program + ": " + os_error_text(error));
}

// A close-on-exec pipe with both ends above the standard descriptors.
bool make_pipe(UniqueFd& read_end, UniqueFd& write_end) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_end.reset(move_above_standard_fds(ends[0]));
    write_end.reset(move_above_standard_fds(ends[1]));
    return read_end && write_end;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ExitStatus

ExitStatus ExitStatus::from_wait_status(int status) {
    ExitStatus result;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::string ExitStatus::describe() const {
    if (exit_code) return "exit code " + std::to_string(*exit_code);
    if (signal) {
        const char* name = ::sigdescr_np(*signal);  // unlike strsignal, safe on any thread
        return "killed by signal " + std::to_string(*signal) + (name ? std::string(" (") + name + ")" : "");
    }
    return "exit status unknown";
}

// ---------------------------------------------------------------------------------------
// ChildProcess

ChildProcess::ChildProcess(pid_t pid, UniqueFd pidfd, UniqueFd in, UniqueFd out, UniqueFd err)
    : pid_(pid), pidfd_(std::move(pidfd)), stdin_(std::move(in)), stdout_(std::move(out)), stderr_(std::move(err)) {}

ChildProcess::~ChildProcess() {
    if (try_wait()) return;
    // Dropped while it runs: it may go on running (the job, if any, still ends it), but
    // it must not stay a zombie once it ends. No other waiter can exist any more.
    const pid_t pid = pid_;
    try {
        start_detached_thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the child stays a zombie after it ends; nothing worse.
    }
}

UniqueFd ChildProcess::take_stdin() { return std::move(stdin_); }
UniqueFd ChildProcess::take_stdout() { return std::move(stdout_); }
UniqueFd ChildProcess::take_stderr() { return std::move(stderr_); }

bool ChildProcess::reap_if_ended_locked() {
    if (status_) return true;
    int status = 0;
    pid_t reaped;
    do reaped = ::waitpid(pid_, &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped == pid_) {
        status_ = ExitStatus::from_wait_status(status);
        return true;
    }
    if (reaped < 0) {
        // ECHILD: someone outside this layer reaped it.
        status_ = ExitStatus{};
        return true;
    }
    return false;
}

std::optional<ExitStatus> ChildProcess::try_wait() {
    std::lock_guard lock(mutex_);
    if (reap_if_ended_locked()) return status_;
    return std::nullopt;
}

ExitStatus ChildProcess::wait() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (reap_if_ended_locked()) return *status_;
        }
        // Waits for the end without reaping, so that reaping stays under the lock and
        // kill_group never signals a group id that is free again.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno != EINTR &&
            errno != ECHILD)
            return ExitStatus{};
    }
}

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (auto status = try_wait()) return status;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (pidfd_) {
            pollfd p{pidfd_.get(), POLLIN, 0};
            // Rounded up, so that the last pass does not spin on a sub-millisecond rest.
            (void)::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 60'000)));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
}

bool ChildProcess::kill_group(int signal) {
    std::lock_guard lock(mutex_);
    return ::kill(-pid_, signal) == 0;
}

// ---------------------------------------------------------------------------------------
// Starting

class ChildLauncher {
public:
    // Runs on the spawner thread.
    static Result<std::shared_ptr<ChildProcess>> launch(const ChildCommand& command, const ExecPlan& plan,
                                                        const SpawnOptions& options) {
        UniqueFd devnull(move_above_standard_fds(::open("/dev/null", O_RDWR | O_CLOEXEC)));
        if (!devnull) return start_error(command, errno);

        ChildStreams streams;
        UniqueFd parent_in, child_in, parent_out, child_out, parent_err, child_err;
        if (options.stdin_mode == InputMode::Pipe) {
            if (!make_pipe(child_in, parent_in)) return start_error(command, errno);
            streams.source[0] = child_in.get();
        } else {
            streams.source[0] = devnull.get();
        }
        struct Output {
            OutputMode mode;
            UniqueFd& parent_end;
            UniqueFd& child_end;
            int& source;
        };
        for (Output out : {Output{options.stdout_mode, parent_out, child_out, streams.source[1]},
                           Output{options.stderr_mode, parent_err, child_err, streams.source[2]}}) {
            if (out.mode == OutputMode::Pipe) {
                if (!make_pipe(out.parent_end, out.child_end)) return start_error(command, errno);
                out.source = out.child_end.get();
            } else if (out.mode == OutputMode::Null) {
                out.source = devnull.get();
            }
        }

        UniqueFd report_read, report_write;
        if (!make_pipe(report_read, report_write)) return start_error(command, errno);

        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) return start_error(command, errno);
        if (pid == 0) exec_in_child(plan, streams, devnull.get(), report_write.get(), parent);

        report_write.reset();
        child_in.reset();
        child_out.reset();
        child_err.reset();
        // Also done by the child; doing it here too means the group exists before the job
        // can try to kill it. Fails harmlessly once the child has run the program.
        (void)::setpgid(pid, pid);
        if (options.job) options.job->add_group(pid);

        int error = 0;
        ssize_t n;
        do n = ::read(report_read.get(), &error, sizeof error);
        while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof error)) {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (options.job) options.job->drop_group(pid);
            return start_error(command, error);
        }

        // Invalid on kernels before 5.3; waits then poll. Called through syscall(): the
        // declaration in glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
        UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
        std::shared_ptr<ChildProcess> child(new ChildProcess(pid, std::move(pidfd), std::move(parent_in),
                                                             std::move(parent_out), std::move(parent_err)));
        if (options.job) options.job->attach_leader(pid, child);
        return child;
    }
};

Result<std::shared_ptr<ChildProcess>> spawn_child(const ChildCommand& command, const SpawnOptions& options) {
    const ExecPlan plan = make_plan(command);
    std::optional<Result<std::shared_ptr<ChildProcess>>> result;
    try {
        run_on_spawner_thread([&] { result.emplace(ChildLauncher::launch(command, plan, options)); });
    } catch (const std::system_error& e) {
        return start_error(command, e.code().value());  // no spawner thread could be made
    }
    return std::move(*result);
}

namespace {

// Everything a pipe gives until its end.
std::string read_to_end(int fd) {
    std::string bytes;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

Result<pid_t> launch_detached(const ChildCommand& command, const ExecPlan& plan) {
    UniqueFd devnull(move_above_standard_fds(::open("/dev/null", O_RDWR | O_CLOEXEC)));
    if (!devnull) return start_error(command, errno);
    ChildStreams streams;
    for (int& source : streams.source) source = devnull.get();
    UniqueFd report_read, report_write, exec_error_read, exec_error_write;
    if (!make_pipe(report_read, report_write) || !make_pipe(exec_error_read, exec_error_write))
        return start_error(command, errno);

    const pid_t middle = ::fork();
    if (middle < 0) return start_error(command, errno);
    if (middle == 0) detach_and_exec(plan, streams, devnull.get(), report_write.get(), exec_error_write.get());
    report_write.reset();
    exec_error_write.reset();

    // The middle process's report; then, only when the program could not be run, the
    // errno of the failure (that stream ends once the program runs).
    const std::string bytes = read_to_end(report_read.get());
    const std::string exec_error = read_to_end(exec_error_read.get());
    int status;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    DetachedReport report{};
    if (bytes.size() < sizeof report) return start_error(command, ECHILD);
    std::memcpy(&report, bytes.data(), sizeof report);
    if (report.fork_error != 0) return start_error(command, report.fork_error);
    if (exec_error.size() >= sizeof(int)) {
        int error = 0;
        std::memcpy(&error, exec_error.data(), sizeof error);
        return start_error(command, error);
    }
    return report.pid;
}

}  // namespace

Result<pid_t> spawn_detached(const ChildCommand& command) {
    const ExecPlan plan = make_plan(command);
    std::optional<Result<pid_t>> result;
    try {
        run_on_spawner_thread([&] { result.emplace(launch_detached(command, plan)); });
    } catch (const std::system_error& e) {
        return start_error(command, e.code().value());
    }
    return std::move(*result);
}

void prepare_process_layer() { (void)guardian_start(); }  // failure: retried at the first job child

}  // namespace voxloom
