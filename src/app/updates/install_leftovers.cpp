#include "app/updates/install_leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "app/updates/install_policy.h"
#include "app/updates/owner_tasks.h"
#include "app/updates/tree_ownership.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/process/running_programs.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// The process id in "{prefix}{pid}{suffix}", when `name` has that form.
std::optional<pid_t> scratch_owner(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const long pid = std::stol(std::string(digits));
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Root's download of a package, named after the process that makes it.
constexpr std::string_view kRootPackagePrefix = "update-";
constexpr std::string_view kRootPackageSuffix = ".tar.gz";

}  // namespace

fs::path tree_sibling(const fs::path& tree, const std::string& suffix) {
    return tree.parent_path() / ("." + tree.filename().string() + suffix);
}

fs::path previous_tree_path(const fs::path& tree) { return tree_sibling(tree, ".previous"); }

Result<fs::path> package_download_path(const fs::path& tree) {
    const std::string pid = std::to_string(::getpid());
    if (!may_give_paths_away()) return tree_sibling(tree, ".download-" + pid + ".tar.gz");
    // Root writes nothing by name where another user may swap a name: the package waits in
    // root's own folder, and the install reads it through the file it opened there.
    auto folder = folders::private_temp();
    if (!folder) return make_error(folder.error());
    return folder.value() / (std::string(kRootPackagePrefix) + pid + std::string(kRootPackageSuffix));
}

bool install_leftovers_beside(const fs::path& tree_in) {
    const fs::path tree = tree_in.lexically_normal().has_filename() ? tree_in.lexically_normal()
                                                                   : tree_in.lexically_normal().parent_path();
    const std::string prefix = "." + tree.filename().string() + ".";
    std::error_code ec;
    for (auto it = fs::directory_iterator(tree.parent_path(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) return true;
    return false;
}

void remove_install_leftovers_here(const fs::path& tree) {
    const std::string base = "." + tree.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tree.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        auto owner = scratch_owner(name, base + ".download-", ".tar.gz");
        if (!owner) owner = scratch_owner(name, base + ".staging-", "");
        if (!owner || *owner == ::getpid() || !files::process_gone(*owner)) continue;
        std::error_code remove_error;
        fs::remove_all(entry.path(), remove_error);
    }
    // A lock file nobody holds was left by an install that ended without its clean-up.
    const fs::path lock_path = tree_sibling(tree, ".update-lock");
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) (void)::unlink(lock_path.c_str());
}

void remove_install_leftovers(const fs::path& tree) {
    // Where root may not act, what is there stays.
    (void)on_behalf_of_owner(tree, OwnerTask{OwnerTaskKind::remove_leftovers});
}

void remove_stale_root_packages() {
    if (!may_give_paths_away()) return;
    auto folder = folders::private_temp();
    if (!folder) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.value(), ec)) {
        const auto owner = scratch_owner(entry.path().filename().string(), kRootPackagePrefix, kRootPackageSuffix);
        if (!owner || *owner == ::getpid() || !files::process_gone(*owner)) continue;
        std::error_code remove_error;
        fs::remove(entry.path(), remove_error);
    }
}

bool programs_run_from(const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    const std::string prefix = (ec ? folder : real).string() + "/";
    return folder_held_by_a_program(folder) ||
           any_process_runs([&](const fs::path& exe) { return exe.string().starts_with(prefix); });
}

void remove_previous_tree_here(const fs::path& tree) {
    // A program started from an old tree finds its own files there until it ends (Linux
    // would let the tree go while it runs, and the program would find nothing).
    const std::string base = previous_tree_path(tree).filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tree.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        const bool numbered = name.starts_with(base + "-") && name.size() > base.size() + 1 &&
                              name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos;
        if ((name != base && !numbered) || programs_run_from(entry.path())) continue;
        std::error_code remove_error;
        fs::remove_all(entry.path(), remove_error);
    }
}

void remove_previous_tree(const fs::path& tree) {
    // Where root may not act, what is there stays.
    (void)on_behalf_of_owner(tree, OwnerTask{OwnerTaskKind::remove_previous});
}

}  // namespace voxloom::app
