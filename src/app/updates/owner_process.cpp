#include "app/updates/owner_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {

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

Result<std::string> run_as(const Credentials& who, const std::function<std::string()>& work) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        const int error = errno;
        return make_error("cannot start the work as the user " + std::to_string(who.uid) + ": " + os_error_text(error));
    }
    UniqueFd read_end(pipe_ends[0]), write_end(pipe_ends[1]);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        return make_error("cannot start the work as the user " + std::to_string(who.uid) + ": " + os_error_text(error));
    }
    if (child == 0) {
        // Groups first, then the group, then the user: each later step gives up the power
        // the earlier ones need. The user may not look into this process afterwards (it
        // still holds this program's open files).
        (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setresgid(who.gid, who.gid, who.gid) != 0 ||
            ::setresuid(who.uid, who.uid, who.uid) != 0 || ::prctl(PR_SET_DUMPABLE, 0) != 0 ||
            ::geteuid() != who.uid || ::getegid() != who.gid)
            ::_exit(2);
        const std::string answer = work();
        ::_exit(files::write_all(write_end.get(), answer) ? 0 : 3);
    }
    write_end.reset();
    std::string answer;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(read_end.get(), block, sizeof block);
        if (got > 0) answer.append(block, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return make_error("the work as the user " + std::to_string(who.uid) + " ended without an answer");
    return answer;
}

}  // namespace voxloom::app
