#include "app/updates/owner_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// The helper mode's command line: the program, kHelperFlag, the task's name, the tree and
// the version; the answer goes to descriptor kAnswerFd, the package comes as kPackageFd.
constexpr std::string_view kHelperFlag = "--voxloom-owner-task";
constexpr int kAnswerFd = 3;
constexpr int kPackageFd = 4;
// How long root waits for the owner's process.
constexpr auto kInstallLimit = std::chrono::hours(1);
constexpr auto kOtherWorkLimit = std::chrono::minutes(10);
// The answer: a line "S<step>" per step taken, then "A" and the task's answer to the end.
constexpr char kStepMark = 'S';
constexpr char kAnswerMark = 'A';

std::atomic<bool> g_helper_mode_known{false};

// The child's side between fork and exec: nothing but system calls. Groups first, then the
// group, then the user: each later step gives up the power the earlier ones need.
[[noreturn]] void become_owner_and_exec(const Credentials& who, pid_t parent, int self, int answer, int package,
                                        char* const argv[]) {
    if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setresgid(who.gid, who.gid, who.gid) != 0 ||
        ::setresuid(who.uid, who.uid, who.uid) != 0 || ::geteuid() != who.uid || ::getegid() != who.gid)
        ::_exit(120);
    // The change of credentials clears the parent-death signal, so it is set after it; a
    // parent that ended before is seen as another parent now.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(121);
    // Only the answer's pipe and the package go along, at their own numbers.
    const int moved_answer = ::fcntl(answer, F_DUPFD_CLOEXEC, 10);
    const int moved_package = package >= 0 ? ::fcntl(package, F_DUPFD_CLOEXEC, 10) : -1;
    const int moved_self = ::fcntl(self, F_DUPFD_CLOEXEC, 10);
    if (moved_answer < 0 || moved_self < 0 || (package >= 0 && moved_package < 0) ||
        ::dup2(moved_answer, kAnswerFd) != kAnswerFd || (package >= 0 && ::dup2(moved_package, kPackageFd) != kPackageFd))
        ::_exit(122);
    // Root's other open files stay behind, whether or not it marked them close-on-exec.
    if (package < 0) (void)::close(kPackageFd);
    const unsigned first = kPackageFd + 1, self_fd = static_cast<unsigned>(moved_self);
    if (::close_range(first, self_fd - 1, 0) != 0 || ::close_range(self_fd + 1, ~0U, 0) != 0)
        for (int fd = static_cast<int>(first); fd < 65536; ++fd)
            if (fd != moved_self) (void)::close(fd);
    ::execveat(moved_self, "", argv, environ, AT_EMPTY_PATH);
    ::_exit(127);
}

std::string ended_text(const std::string& user, int status) {
    if (WIFSIGNALED(status))
        return "the work as the user " + user + " ended before it finished: it was killed (signal " +
               std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "the work as the user " + user + " ended without an answer (exit code " +
               std::to_string(WEXITSTATUS(status)) + ")";
    return "the work as the user " + user + " ended without an answer";
}

// Ends the owner's process that root gives up on, and waits for its end.
void end_owner_process(pid_t child) {
    (void)::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Reads the owner's process's answer: step lines go to `step`, the answer gathers in `answer`.
class AnswerReader {
public:
    explicit AnswerReader(const InstallStepHook& step) : step_(step) {}

    void take(std::string_view bytes) {
        if (answered_) {
            answer_.append(bytes);
            return;
        }
        pending_.append(bytes);
        while (!pending_.empty() && !answered_) {
            if (pending_[0] == kAnswerMark) {
                answered_ = true;
                answer_ = pending_.substr(1);
                pending_.clear();
            } else if (pending_[0] == kStepMark) {
                const std::size_t end = pending_.find('\n');
                if (end == std::string::npos) break;
                if (step_) step_(std::string_view(pending_).substr(1, end - 1));
                pending_.erase(0, end + 1);
            } else {
                garbled_ = true;
                pending_.clear();
            }
        }
    }

    bool answered() const { return answered_ && !garbled_; }
    std::string& answer() { return answer_; }

private:
    const InstallStepHook& step_;
    std::string pending_, answer_;
    bool answered_ = false, garbled_ = false;
};

// Reads what the pipe `fd` holds now, or within `wait`; false at its end.
bool read_some(int fd, AnswerReader& reader, std::chrono::milliseconds wait) {
    struct pollfd ready {fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
    if (polled <= 0) return true;
    char block[4096];
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got > 0) reader.take(std::string_view(block, static_cast<std::size_t>(got)));
    return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

}  // namespace

Result<Credentials> credentials_of(uid_t uid, gid_t path_group) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        Credentials who{uid, found->pw_gid, {}};
        int count = 64;
        for (int tries = 0; tries < 8; ++tries) {
            who.groups.resize(static_cast<std::size_t>(count));
            int got = count;
            if (::getgrouplist(found->pw_name, found->pw_gid, who.groups.data(), &got) >= 0) {
                who.groups.resize(static_cast<std::size_t>(got));
                return who;
            }
            count = got > count ? got : count * 2;
        }
        return make_error("cannot read the groups of the user " + std::to_string(uid));
    }
    std::vector<char> group_buffer(16384);
    struct group group_entry {};
    struct group* named = nullptr;
    if (::getgrgid_r(path_group, &group_entry, group_buffer.data(), group_buffer.size(), &named) == 0 && named != nullptr)
        return make_error("the owner (user " + std::to_string(uid) + ") is not a user this system lists, and its group " +
                          std::to_string(path_group) + " is one the system names: root updates a tree as its owner, "
                          "with the owner's own groups, and cannot tell this owner's");
    return Credentials{uid, path_group, {}};
}

Result<std::string> run_as_owner(const Credentials& who, const OwnerTask& task, const std::filesystem::path& where,
                                 const InstallStepHook& step) {
    const std::string user = std::to_string(who.uid);
    const auto cannot_start = [&](int error) {
        return make_error("cannot start the work as the user " + user + ": " + os_error_text(error));
    };
    if (!g_helper_mode_known.load())
        return make_error("cannot start the work as the user " + user + ": this program has no helper mode");
    // All the child needs is made before the fork; after it, only system calls.
    UniqueFd self(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
    if (!self) return cannot_start(errno);
    std::vector<std::string> args = {"voxloom-owner-task", std::string(kHelperFlag),
                                     std::string(owner_task_name(task.kind)), where.string(), task.version};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return cannot_start(errno);
    UniqueFd read_end(pipe_ends[0]), write_end(pipe_ends[1]);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return cannot_start(errno);
    if (child == 0) become_owner_and_exec(who, parent, self.get(), write_end.get(), task.package, argv.data());
    write_end.reset();

    const std::chrono::steady_clock::duration limit =
        task.kind == OwnerTaskKind::install ? std::chrono::steady_clock::duration(kInstallLimit) : kOtherWorkLimit;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    AnswerReader reader(step);
    bool open = true;
    int status = 0;
    for (;;) {
        const pid_t waited = ::waitpid(child, &status, WNOHANG | WUNTRACED);
        if (waited == child && WIFSTOPPED(status)) {
            // Its owner may stop it; root does not wait on a process its owner holds.
            end_owner_process(child);
            return make_error("the work as the user " + user + " was stopped before it finished, and root ended it");
        }
        if (waited == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            end_owner_process(child);
            return make_error("the work as the user " + user + " did not end in time, and root ended it");
        }
        if (open) {
            open = read_some(read_end.get(), reader, std::chrono::milliseconds(250));
        } else {
            const struct timespec pause {0, 50'000'000};
            (void)::nanosleep(&pause, nullptr);
        }
    }
    // What it wrote before it ended; anything that keeps the pipe open after it is not waited for.
    while (open) {
        struct pollfd ready {read_end.get(), POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) break;
        open = read_some(read_end.get(), reader, std::chrono::milliseconds(0));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !reader.answered()) return make_error(ended_text(user, status));
    return std::move(reader.answer());
}

std::optional<int> owner_helper_main(int argc, char** argv) {
    g_helper_mode_known.store(true);
    if (argc < 2 || std::string_view(argv[1]) != kHelperFlag) return std::nullopt;
    // The owner may not look into it while it holds root's package.
    (void)::prctl(PR_SET_DUMPABLE, 0);
    const auto kind = argc == 5 ? owner_task_kind(argv[2]) : std::nullopt;
    if (!kind) return 2;
    const OwnerTask task{*kind, argv[4], *kind == OwnerTaskKind::install ? kPackageFd : -1};
    const InstallStepHook step = [](std::string_view name) {
        (void)files::write_all(kAnswerFd, std::string(1, kStepMark) + std::string(name) + "\n");
    };
    const std::string answer = perform_owner_task(task, argv[3], step);
    const bool written = files::write_all(kAnswerFd, std::string(1, kAnswerMark) + answer).ok();
    (void)::close(kAnswerFd);
    if (task.package >= 0) (void)::close(task.package);
    return written ? 0 : 3;
}

}  // namespace voxloom::app
