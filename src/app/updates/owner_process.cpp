#include "app/updates/owner_process.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "app/updates/owner_channel.h"
#include "app/updates/traced_process.h"
#include "common/env.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/child_signals.h"
#include "common/process/process_fds.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// The helper mode's command line: the program, kHelperFlag, the task's name, the tree, the
// version, and the owner's user, group and groups (numbers, the groups joined by commas).
// Its only channel to root is the socket kChannelFd (owner_channel.h); its standard streams
// lead to /dev/null.
constexpr std::string_view kHelperFlag = "--voxloom-owner-task";
constexpr int kHelperArgs = 8;
constexpr int kChannelFd = 3;
// How long root waits for the owner's process.
constexpr auto kInstallLimit = std::chrono::hours(1);
constexpr auto kOtherWorkLimit = std::chrono::minutes(10);

std::atomic<bool> g_helper_mode_known{false};

// The task's whole environment: nothing of root's but what a sanitized build's processes
// need to report where the build's other processes do.
std::vector<std::string> owner_environment() {
    std::vector<std::string> variables = {"PATH=/usr/bin:/bin"};
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kSanitized = true;
#elif defined(__has_feature)
    constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
    constexpr bool kSanitized = false;
#endif
    if (kSanitized)
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (auto value = env::get(name)) variables.push_back(std::string(name) + "=" + *value);
    return variables;
}

// Where the kernel shows this process's environment from (/proc/PID/environ): the area the
// strings it started with lie in, or an empty one when that cannot be read.
struct MemoryArea {
    std::uintptr_t start = 0, end = 0;
};
MemoryArea environment_area() {
    const auto stat = files::read_all("/proc/self/stat");
    const std::size_t name_end = stat ? stat->rfind(')') : std::string::npos;
    if (name_end == std::string::npos) return {};
    // After the name come the fields from the third on; the area's ends are the 50th and 51st.
    std::istringstream fields(stat->substr(name_end + 1));
    std::string field;
    MemoryArea area;
    for (int number = 3; number <= 51 && fields >> field; ++number) {
        if (number == 50) area.start = std::strtoull(field.c_str(), nullptr, 10);
        if (number == 51) area.end = std::strtoull(field.c_str(), nullptr, 10);
    }
    return area.end > area.start ? area : MemoryArea{};
}

// The child's side between fork and exec: nothing but system calls. It lets go of all of
// root's it holds (session, terminal, descriptors, environment), so that the program it
// starts holds none of them, and starts that program still as root: its owner cannot look
// into a process of root's, and the program takes the owner's credentials as its first
// step (take_credentials), which closes it to them. Started as the owner, it would stand
// open to the owner (who could copy its channel or take it over) from its exec until it
// closed itself.
[[noreturn]] void leave_roots_and_exec(pid_t parent, int self, int channel, int devnull, MemoryArea environment,
                                       char* const argv[], char* const envp[]) {
    process_internal::reset_signals_for_exec();
    // A session of its own: no terminal of root's is its controlling terminal, and what a
    // terminal sends root's process group does not reach it.
    if (::setsid() < 0) ::_exit(123);
    // The standard streams lead nowhere and the channel sits at its number; root's other
    // open files stay behind, whether or not it marked them close-on-exec.
    const int moved_channel = ::fcntl(channel, F_DUPFD_CLOEXEC, 10);
    const int moved_null = ::fcntl(devnull, F_DUPFD_CLOEXEC, 10);
    const int moved_self = ::fcntl(self, F_DUPFD_CLOEXEC, 10);
    if (moved_channel < 0 || moved_null < 0 || moved_self < 0) ::_exit(122);
    for (int fd = 0; fd < 3; ++fd)
        if (::dup2(moved_null, fd) != fd) ::_exit(122);
    if (::dup2(moved_channel, kChannelFd) != kChannelFd) ::_exit(122);
    process_internal::close_fds_from(kChannelFd + 1, moved_self);
    // This copy of root's memory still holds root's environment where the kernel shows it
    // from; the program started next gets `envp` alone.
    if (environment.end > environment.start)
        std::memset(reinterpret_cast<void*>(environment.start), 0, environment.end - environment.start);
    // It ends when root ends (until it changes its credentials, which clears this; it sets
    // it again then). A parent that ended before is seen as another parent now.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(121);
    // Neither root's working folder nor its file mode mask goes with it.
    if (::chdir("/") != 0) ::_exit(122);
    ::umask(022);
    ::execveat(moved_self, "", argv, envp, AT_EMPTY_PATH);
    ::_exit(127);
}

// The owner's credentials as the helper's command line carries them, and back.
std::vector<std::string> credentials_args(const Credentials& who) {
    std::string groups;
    for (const gid_t group : who.groups) groups += (groups.empty() ? "" : ",") + std::to_string(group);
    return {std::to_string(who.uid), std::to_string(who.gid), groups};
}

template <typename Number>
std::optional<Number> number_of(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<Credentials> credentials_from(std::string_view uid, std::string_view gid, std::string_view groups) {
    const auto user = number_of<uid_t>(uid);
    const auto group = number_of<gid_t>(gid);
    if (!user || !group) return std::nullopt;
    Credentials who{*user, *group, {}};
    while (!groups.empty()) {
        const std::size_t comma = groups.find(',');
        const auto member = number_of<gid_t>(groups.substr(0, comma));
        if (!member) return std::nullopt;
        who.groups.push_back(*member);
        groups = comma == std::string_view::npos ? std::string_view() : groups.substr(comma + 1);
    }
    return who;
}

// Root's securebits that would keep its capabilities across the change of user (as a
// service manager may set them) are cleared before it; where they are locked, the
// capabilities are dropped after it, and the process refuses to go on with any it holds.
bool clear_securebits_that_keep_capabilities() {
    const int bits = ::prctl(PR_GET_SECUREBITS);
    if (bits < 0) return false;
    const int keeping = SECBIT_NO_SETUID_FIXUP | SECBIT_KEEP_CAPS;
    return (bits & keeping) == 0 || ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(bits & ~keeping)) == 0;
}

// Drops every capability the process holds: the ambient set, then the permitted, effective
// and inheritable sets (dropping needs no capability).
bool drop_all_capabilities() {
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) return false;
    struct __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

// The helper's first step, as root: it takes the owner's credentials, groups first, then
// the group, then the user, each later step giving up the power the earlier ones need, and
// holds no capability of root's after it. The kernel makes a process that changes its
// credentials non-dumpable at the change (unless the administrator made all such processes
// dumpable: fs.suid_dumpable 1), so its owner never finds it open: before the change it is
// root's, after it it is closed to them. The change clears the parent-death signal, so it
// is set again, and a parent that ended meanwhile is seen as another parent.
bool take_credentials(const Credentials& who) {
    const pid_t parent = ::getppid();
    (void)clear_securebits_that_keep_capabilities();
    if (who.uid == 0 || ::setgroups(who.groups.size(), who.groups.data()) != 0 ||
        ::setresgid(who.gid, who.gid, who.gid) != 0 || ::setresuid(who.uid, who.uid, who.uid) != 0 ||
        ::geteuid() != who.uid || ::getegid() != who.gid)
        return false;
    if (!drop_all_capabilities() || !holds_no_capability(::getpid())) return false;
    return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent;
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

// Ends the owner's process that root gives up on, and waits for its end: until it is
// reaped, or has ended and waits for a tracer of its owner's to see that first (root does
// not wait on the tracer; the process runs nothing any more).
void end_owner_process(pid_t child) {
    (void)::kill(child, SIGKILL);
    for (;;) {
        int status = 0;
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child || (waited < 0 && errno != EINTR) || ended_unreaped(child)) return;
        const struct timespec pause {0, 10'000'000};
        (void)::nanosleep(&pause, nullptr);
    }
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
    const auto ended_by_root = [&](pid_t child, const std::string& why) {
        end_owner_process(child);
        return make_error("the work as the user " + user + " " + why + ", and root ended it");
    };
    if (!g_helper_mode_known.load())
        return make_error("cannot start the work as the user " + user + ": this program has no helper mode");
    // All the child needs is made before the fork; after it, only system calls.
    UniqueFd self(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
    if (!self) return cannot_start(errno);
    UniqueFd devnull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!devnull) return cannot_start(errno);
    std::vector<std::string> args = {"voxloom-owner-task", std::string(kHelperFlag),
                                     std::string(owner_task_name(task.kind)), where.string(), task.version};
    for (std::string& arg : credentials_args(who)) args.push_back(std::move(arg));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = owner_environment();
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int channel_ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel_ends) != 0) return cannot_start(errno);
    UniqueFd channel(channel_ends[0]), task_end(channel_ends[1]);
    // The kernel names the writer of what root reads (read_channel).
    const int named = 1;
    if (::setsockopt(channel.get(), SOL_SOCKET, SO_PASSCRED, &named, sizeof named) != 0) return cannot_start(errno);
    const MemoryArea environment = environment_area();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return cannot_start(errno);
    if (child == 0)
        leave_roots_and_exec(parent, self.get(), task_end.get(), devnull.get(), environment, argv.data(), envp.data());
    task_end.reset();

    const std::chrono::steady_clock::duration limit =
        task.kind == OwnerTaskKind::install ? std::chrono::steady_clock::duration(kInstallLimit) : kOtherWorkLimit;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    AnswerReader reader(step);
    bool open = true, handed = false;
    int status = 0;
    for (;;) {
        const pid_t waited = ::waitpid(child, &status, WNOHANG | WUNTRACED);
        // Its owner may stop it; root does not wait on a process its owner holds.
        if (waited == child && WIFSTOPPED(status)) return ended_by_root(child, "was stopped before it finished");
        if (waited == child) break;
        // A tracer of its owner's holds it as a stop does (and the parent's wait does not
        // see that stop), and may make it say anything.
        if (traced_by_another_user(child)) return ended_by_root(child, "was held by a tracer before it finished");
        if (reader.garbled()) return ended_by_root(child, "gave an answer root cannot read");
        if (std::chrono::steady_clock::now() > deadline) return ended_by_root(child, "did not end in time");
        if (!handed && reader.ready()) {
            // It says its owner can no longer look into it; root sees that for itself (and
            // that no tracer came in before) before it hands it anything.
            if (!closed_to_its_user(child) || traced_by_another_user(child))
                return ended_by_root(child, "stayed open to its owner");
            if (!holds_no_capability(child)) return ended_by_root(child, "kept capabilities of root's");
            if (!send_go(channel.get(), task.package)) return ended_by_root(child, "could not be handed its work");
            handed = true;
            reader.go_sent();
        }
        if (open) {
            open = read_channel(channel.get(), child, reader, std::chrono::milliseconds(250));
        } else {
            const struct timespec pause {0, 50'000'000};
            (void)::nanosleep(&pause, nullptr);
        }
    }
    // What it wrote before it ended; anything that keeps the channel open after it is not waited for.
    while (open) {
        struct pollfd ready {channel.get(), POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) break;
        open = read_channel(channel.get(), child, reader, std::chrono::milliseconds(0));
    }
    if (reader.garbled()) return make_error("the work as the user " + user + " gave an answer root cannot read");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !reader.answered()) return make_error(ended_text(user, status));
    return std::move(reader.answer());
}

std::optional<int> owner_helper_main(int argc, char** argv) {
    g_helper_mode_known.store(true);
    if (argc < 2 || std::string_view(argv[1]) != kHelperFlag) return std::nullopt;
    const auto kind = argc == kHelperArgs ? owner_task_kind(argv[2]) : std::nullopt;
    const auto who = argc == kHelperArgs ? credentials_from(argv[5], argv[6], argv[7]) : std::nullopt;
    if (!kind || !who) return 2;
    if (!take_credentials(*who)) return 120;
    // Closed to its owner since it took their credentials (on a system that makes such
    // processes dumpable, from here on), before it is handed anything of root's; root
    // checks that it is.
    if (::prctl(PR_SET_DUMPABLE, 0) != 0) return 4;
    // Nothing it may start holds the channel.
    if (::fcntl(kChannelFd, F_SETFD, FD_CLOEXEC) != 0 || !say_ready(kChannelFd).ok()) return 3;
    const auto package = receive_go(kChannelFd, *kind == OwnerTaskKind::install);
    if (!package) return 5;
    const OwnerTask task{*kind, argv[4], *package};
    const InstallStepHook step = [](std::string_view name) { say_step(kChannelFd, name); };
    const std::string answer = perform_owner_task(task, argv[3], step);
    const bool written = say_answer(kChannelFd, answer).ok();
    (void)::close(kChannelFd);
    if (task.package >= 0) (void)::close(task.package);
    return written ? 0 : 3;
}

}  // namespace voxloom::app
