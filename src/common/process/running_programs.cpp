#include "common/process/running_programs.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "common/process/unique_fd.h"

namespace voxloom {

namespace fs = std::filesystem;

bool any_process_runs(const std::function<bool(const fs::path& exe)>& matches, const fs::path& proc) {
    std::error_code ec;
    fs::directory_iterator it(proc, ec);
    if (ec) return false;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code link_ec;
        std::string target = fs::read_symlink(entry.path() / "exe", link_ec).string();
        if (link_ec || target.empty()) continue;  // another user's process, or a kernel thread
        constexpr std::string_view kDeleted = " (deleted)";
        if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
        if (matches(fs::path(target))) return true;
    }
    return false;
}

namespace {

UniqueFd open_folder(const fs::path& folder) {
    return UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

void hold_folder_while_running(const fs::path& folder) {
    static std::mutex held_mutex;
    static UniqueFd held;  // open for the process's life; closed by the kernel at its end or exec
    const std::lock_guard lock(held_mutex);
    UniqueFd fd = open_folder(folder);
    // Never waits: a folder being removed right now is not worth holding.
    if (fd && ::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) held = std::move(fd);
}

bool folder_held_by_a_program(const fs::path& folder) {
    const UniqueFd fd = open_folder(folder);
    if (!fd) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return false;  // released as the fd closes
    return errno == EWOULDBLOCK;
}

}  // namespace voxloom
