#include "app/updates/release_install.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/updates/install_leftovers.h"
#include "app/updates/install_policy.h"
#include "app/updates/kept_entries.h"
#include "app/updates/owner_tasks.h"
#include "app/updates/release_unpack.h"
#include "app/updates/tree_ownership.h"
#include "app/updates/tree_path.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;

bool exists_no_follow(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

int exchange(const fs::path& a, const fs::path& b) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

int rename_no_replace(const fs::path& from, const fs::path& to) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
}

std::mutex& install_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Makes room for a new previous tree: the old one goes, or, while a program still runs
// from it, waits under a numbered name.
Status clear_previous_place(const fs::path& tree) {
    remove_previous_tree_here(tree);
    const fs::path previous = previous_tree_path(tree);
    if (!exists_no_follow(previous)) return Status::success();
    for (int number = 1; number < 1000; ++number) {
        const fs::path aside = previous.string() + "-" + std::to_string(number);
        if (rename_no_replace(previous, aside) == 0) return Status::success();
        const int error = errno;
        if (error != EEXIST && error != ENOTEMPTY)
            return make_error("cannot move the old tree " + files::path_text(previous) + " aside: " + os_error_text(error));
    }
    return make_error("cannot move the old tree " + files::path_text(previous) + " aside: too many old trees in use");
}

// The new tree's group: the old tree's where this process may give it; else, where that
// group binds nothing (its bits give no more than every user has), this process's own.
gid_t new_tree_group(const struct stat& old_tree, const fs::path& tree) {
    if (may_take_group(old_tree.st_gid) || group_binds(old_tree, tree)) return old_tree.st_gid;
    return ::getegid();
}

}  // namespace

InstallStatus install_here(const fs::path& tree, int package, const std::string& version, const InstallStepHook& step) {
    using F = InstallFailure;
    if (auto refused = why_not_installable(tree)) return {F::refused, make_error(*refused)};
    // One install at a time across processes too. The lock counts only while its file is
    // still the one at the path (a clean-up may have removed a free one meanwhile).
    const fs::path lock_path = tree_sibling(tree, ".update-lock");
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat held {}, named {};
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(lock.get(), &held) != 0 ||
        ::lstat(lock_path.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev)
        return {F::busy, make_error("another update is being installed")};
    struct LockRemoval {
        const fs::path& path;
        ~LockRemoval() { (void)::unlink(path.c_str()); }  // while still held
    } lock_removal{lock_path};
    remove_install_leftovers_here(tree);

    // Every step below leaves a tree that runs, with its models: until the swap the old
    // tree is untouched, the swap is one atomic exchange, and the staged tree shares the
    // kept entries rather than taking them away. What a stopped install leaves beside
    // the tree is removed by the next start.
    const fs::path stage = tree_sibling(tree, ".staging-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(stage, ec);
    if (step) step("unpack");
    if (::mkdir(stage.c_str(), 0700) != 0) {
        const int error = errno;
        return {F::files, make_error("cannot create " + files::path_text(stage) + ": " + os_error_text(error))};
    }
    auto give_up = [&](InstallFailure kind, const std::string& why) {
        fs::remove_all(stage, ec);
        return InstallStatus(kind, make_error(why));
    };
    if (Status unpacked = unpack_open_release(package, stage, kMaxUnpackedBytes); !unpacked)
        return give_up(F::package, unpacked.error());
    const auto staged_version = files::read_all(stage / "VERSION");
    if (!staged_version || std::string(text::trim(*staged_version)) != version)
        return give_up(F::package, "the package's VERSION does not say " + version);
    if (!fs::is_regular_file(fs::symlink_status(stage / "Voxloom", ec)))
        return give_up(F::package, "the package holds no Voxloom program");

    std::vector<KeptGroup> groups_not_kept;
    if (Status kept = share_kept(tree, stage, step, groups_not_kept); !kept) return give_up(F::files, kept.error());
    // The new tree belongs to whom the old one belonged (its owner where this process may
    // give paths away, its group all through where it binds) and opens to whom the
    // administrator opened the old one (its mode, setgid bits and ACLs, whatever the umask
    // and whatever the package's "./" says), from the moment it is in place. Until then the
    // staged tree's own folder lets nobody else in.
    struct stat old_tree {};
    if (::stat(tree.c_str(), &old_tree) != 0) {
        const int error = errno;
        return give_up(F::files, "cannot read " + files::path_text(tree) + ": " + os_error_text(error));
    }
    const TreeOwner owner{old_tree.st_uid, new_tree_group(old_tree, tree)};
    const std::set<fs::path> kept(std::begin(kKeptEntries), std::end(kKeptEntries));
    if (Status given = give_tree_below(stage, tree, owner, kept); !given) return give_up(F::files, given.error());
    if (Status given = give_folder(stage, owner, old_tree.st_mode & 07777, tree); !given)
        return give_up(F::files, given.error());
    if (step) step("remove previous");
    if (Status cleared = clear_previous_place(tree); !cleared) return give_up(F::files, cleared.error());
    if (step) step("swap");
    if (exchange(stage, tree) != 0) {
        const int error = errno;
        return give_up(F::files, "cannot swap the new tree in: " + os_error_text(error));
    }
    // `stage` now holds the old tree; it waits as the previous tree until the restarted
    // program is up.
    if (step) step("set aside");
    if (::rename(stage.c_str(), previous_tree_path(tree).c_str()) != 0) {
        const int error = errno;
        const std::string why = "cannot keep the old tree: " + os_error_text(error);
        if (exchange(stage, tree) != 0) return {F::files, make_error(why)};  // roll back; the new tree stays in place otherwise
        return give_up(F::files, why);
    }
    return InstallStatus::success(std::move(groups_not_kept));
}

InstallStatus install_release(const fs::path& tree_in, const fs::path& archive, const std::string& version,
                              const InstallStepHook& step) {
    using F = InstallFailure;
    const fs::path tree = tree_in.lexically_normal().has_filename() ? tree_in.lexically_normal()
                                                                   : tree_in.lexically_normal().parent_path();
    if (auto refused = install_refusal_of(tree))
        return {refused->interrupted ? F::interrupted : F::refused, make_error(refused->text)};
    std::unique_lock process_lock(install_mutex(), std::try_to_lock);
    if (!process_lock) return {F::busy, make_error("another update is being installed")};
    // Opened by this process, so that whoever installs reads it wherever it waits.
    UniqueFd package(::open(archive.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!package) {
        const int error = errno;
        return {F::package, make_error("cannot open the package: " + os_error_text(error))};
    }
    // Root believes only the tree: it says an install was made where it finds, in the very
    // folder that held the tree it started from, that tree set aside and the new release in
    // its place.
    const std::optional<TreeAtStart> old_tree = may_give_paths_away() ? tree_at_start(tree) : std::nullopt;
    // The failure travels from the owner's process as its kind's number and its text.
    const OwnerWork work =
        on_behalf_of_owner(tree, OwnerTask{OwnerTaskKind::install, version, package.get()}, step);
    if (work.refused) return {F::refused, make_error(work.refused->error)};
    if (work.failed) return {F::interrupted, make_error(*work.failed)};
    const std::string& text = work.answer;
    if (text.empty() || text[0] == kInstalledMark) {
        if (may_give_paths_away())
            if (auto why = not_installed_why(tree, old_tree, previous_tree_path(tree), version))
                return {F::files, make_error("the install was reported made, but " + *why)};
        std::vector<KeptGroup> groups_not_kept;
        for (const std::string_view line : text::split_lines(std::string_view(text).substr(text.empty() ? 0 : 1))) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string_view::npos)
                groups_not_kept.push_back(KeptGroup{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
        }
        return InstallStatus::success(std::move(groups_not_kept));
    }
    const int kind = text[0] - '0';
    if (kind < static_cast<int>(F::refused) || kind > static_cast<int>(F::files))
        return {F::files, make_error("the install gave an unreadable answer")};
    return {static_cast<F>(kind), make_error(text.substr(1))};
}

}  // namespace voxloom::app
