/*
 * Decides whether a release tree may take an update and, for root, whether and as whom any work on
 * it is done. judge_for_root opens the tree's path a name at a time without links, checks it
 * against the folder the program started from, and then either picks the owner's credentials for a
 * user's tree or, for root's own tree, checks every folder up to "/" for writes by other users.
 * on_behalf_of_owner turns that judgment into action: it refuses, runs the task here, or runs it
 * in a process of the owner's through run_as_owner. install_refusal_of makes the checks anyone may
 * make first, and only then asks whoever acts on the tree.
 */
#include "app/updates/install_policy.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>
#include <variant>

#include "app/updates/owner_process.h"
#include "app/updates/tree_ownership.h"
#include "app/updates/tree_path.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/os_error.h"

namespace voxloom::app {
namespace {

// The folder that keeps this user from replacing `tree`, with the error of the try.
std::optional<std::pair<fs::path, int>> unwritable_folder_why(const fs::path& tree) {
    // The tree is tried before its parent, so a tree this user cannot write is the folder named
    // even when the parent is not writable either.
    for (const fs::path& folder : {tree, tree.parent_path()})
        if (::access(folder.c_str(), W_OK) != 0) {
            // errno is read at once, before any later call can overwrite it.
            const int error = errno;
            return std::pair(folder, error);
        }
    return std::nullopt;
}

// The first folder on the way to root's own `tree` (an absolute path without links) that a
// user other than root may change: its own folder where the trees are swapped (owned by
// another user, or open to a group or to all for writing), or a folder above that another
// user could empty or swap (a sticky one keeps others from what root owns in it).
std::optional<fs::path> folder_others_may_change(const fs::path& tree) {
    // `below` holds the stat of the entry just beneath the folder being checked; the sticky rule
    // needs that entry's owner.
    struct stat below {};
    if (::lstat(tree.c_str(), &below) != 0) return tree;
    bool beside_the_tree = true;
    for (fs::path folder = tree.parent_path();; folder = folder.parent_path()) {
        struct stat info {};
        // lstat sees a link as a link, so a link on the way is not a folder and is returned, as is
        // any folder not owned by uid 0.
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != 0) return folder;
        // The sticky bit is not enough for the tree's own parent, where the trees are swapped. For
        // /tmp (root-owned, sticky, writable by all) holding a root-owned folder that holds the
        // tree, /tmp passes; if the tree's parent is /tmp itself, /tmp is returned.
        const bool sticky_keeps = !beside_the_tree && (info.st_mode & S_ISVTX) && below.st_uid == 0;
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !sticky_keeps) return folder;
        // The walk ends at "/" once it has passed, which is the only way to get nothing back.
        if (!folder.has_relative_path()) return std::nullopt;
        below = info;
        beside_the_tree = false;
    }
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder the program started from, as it holds it, when `tree` names that folder.
std::optional<struct stat> start_folder_named(const fs::path& tree) {
    const auto& start = engine::program_dir_at_start();
    // Only the folder the program started from is compared, and only when the judged paths match;
    // in every other case there is nothing to compare.
    if (!start || judged_path(*start) != tree) return std::nullopt;
    const auto held = engine::held_program_dir();
    struct stat info {};
    if (!held || ::stat(held->c_str(), &info) != 0) return std::nullopt;
    return info;
}

// Root acts on a tree as `who` (nothing: as itself) at the path `where`.
struct Acting {
    std::optional<Credentials> who;
    fs::path where;
};

std::variant<Acting, RootBlock> judge_for_root(const fs::path& tree_in) {
    const fs::path tree = judged_path(tree_in);
    const std::string shown = files::path_text(tree);
    const OpenedWithoutLinks opened = open_without_links(tree);
    // When the walk stops at a link, the refusal is "moved" and names that link; any other failure
    // counts as unreadable.
    if (!opened.folder) {
        struct stat there {};
        if (::lstat(opened.stopped_at.c_str(), &there) == 0 && S_ISLNK(there.st_mode))
            return RootBlock{RootRefusal::moved, tree,
                             "the path of the program's folder " + shown + " goes through the link " +
                                 files::path_text(opened.stopped_at) +
                                 ", which whoever may change the folder that holds it can point anywhere, so root "
                                 "installs no update there: start the program from its folder's own path"};
        return RootBlock{RootRefusal::unreadable, tree, "cannot read " + shown + ": " + os_error_text(opened.error)};
    }
    struct stat info {};
    // fstat runs on the folder that was opened, so the owner and identity checked below belong to
    // that folder and not to whatever now has its name.
    if (::fstat(opened.folder.get(), &info) != 0) {
        const int error = errno;
        return RootBlock{RootRefusal::unreadable, tree, "cannot read " + shown + ": " + os_error_text(error)};
    }
    // This check comes before the owner check, so a user's tree whose start folder was replaced is
    // refused too, not handed to its owner.
    if (const auto start = start_folder_named(tree); start && !same_file(info, *start))
        return RootBlock{RootRefusal::moved, tree,
                         "the folder " + shown + " is no longer the folder the program started from (that one was "
                         "moved or renamed, and another put at its name), so root installs no update there: start "
                         "the program again from the program's folder"};
    if (info.st_uid != 0) {
        // Root acts with the tree owner's uid and the tree's group; an owner the system does not
        // list means no work at all.
        auto who = credentials_of(info.st_uid, info.st_gid);
        if (!who) return RootBlock{RootRefusal::unlisted_owner, tree, who.error()};
        return Acting{std::move(who).value(), tree};
    }
    // Only root's own tree gets the walk up to "/"; a user's tree is already handled as its owner.
    if (const auto folder = folder_others_may_change(tree))
        return RootBlock{RootRefusal::others_folder, *folder,
                         "a user other than root may change the folder " + files::path_text(*folder) +
                             " on the way to the program's folder " + shown +
                             ", so root installs no update there: the administrator makes that folder writable by "
                             "root alone, or gives the program's folder to the user who updates it"};
    return Acting{std::nullopt, tree};
}

}  // namespace

bool group_binds(const struct stat& info, const fs::path& path) {
    if (group_bits_give_more(info.st_mode)) return true;
    // Asking with a null buffer returns the ACL's size, so any result of 0 or more means an access
    // ACL is present. ENODATA, ENOTSUP and EOPNOTSUPP mean there is none; any other error counts
    // as binding.
    const ssize_t acl = ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0);
    return acl >= 0 || (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP);
}

std::optional<RootBlock> root_block(const fs::path& tree) {
    // A process that is not root is never blocked here.
    if (!may_give_paths_away()) return std::nullopt;
    auto judged = judge_for_root(tree);
    if (auto* block = std::get_if<RootBlock>(&judged)) return std::move(*block);
    return std::nullopt;
}

OwnerWork on_behalf_of_owner(const fs::path& tree, const OwnerTask& task, const InstallStepHook& step) {
    OwnerWork work;
    if (!may_give_paths_away()) {
        work.answer = perform_owner_task(task, tree, step);
        return work;
    }
    auto judged = judge_for_root(tree);
    if (auto* block = std::get_if<RootBlock>(&judged)) {
        work.refused = std::move(*block);
        return work;
    }
    const Acting& acting = std::get<Acting>(judged);
    if (!acting.who) {
        // acting.where is the judged path, not the path the caller gave.
        work.answer = perform_owner_task(task, acting.where, step);
        return work;
    }
    auto answer = run_as_owner(*acting.who, task, acting.where, step);
    // An owner's process that ends without an answer lands in `failed`, which install_refusal_of
    // reports as interrupted.
    if (answer) work.answer = std::move(answer).value();
    else work.failed = answer.error();
    return work;
}

std::optional<std::string> why_this_user_cannot_install(const fs::path& tree) {
    if (const auto folder = unwritable_folder_why(tree))
        return "cannot write " + files::path_text(folder->first) + ": " + os_error_text(folder->second);
    if (const auto group = foreign_tree_group(tree)) {
        const std::string name = group_name(*group);
        // Root's group is the administrators': nobody is sent to join it.
        if (*group == 0)
            return "the program's folder " + files::path_text(tree) + " belongs to the group " + name +
                   ", which this user is not in, and the new tree must belong to it too: an administrator installs "
                   "the update";
        return "the program's folder " + files::path_text(tree) + " belongs to the group " + name +
               ", which this user is not in, and the new tree must belong to it too: an administrator adds this "
               "user to the group " + name + " or installs the update";
    }
    return std::nullopt;
}

std::optional<InstallRefusal> install_refusal_of(const fs::path& tree, const fs::path& dpkg_info) {
    std::error_code ec;
    // The checks anyone may make run first, so a build tree, a package-manager tree or a tree
    // without VERSION is refused before root judges the tree or starts any owner's process.
    if (fs::exists(tree / "CMakeCache.txt", ec))
        return InstallRefusal{"the program runs from a build tree (" + files::path_text(tree) +
                              "); updates install only into a release tree"};
    if (package_manager_lists(tree, dpkg_info))
        return InstallRefusal{"the program was installed by the system's package manager (" + files::path_text(tree) +
                              "); update it with the package manager"};
    if (!fs::is_regular_file(tree / "VERSION", ec))
        return InstallRefusal{"no VERSION file in " + files::path_text(tree) +
                              ": not a release tree, nothing to update in place"};
    const OwnerWork work = on_behalf_of_owner(tree, OwnerTask{OwnerTaskKind::why_not});
    if (work.refused) return InstallRefusal{work.refused->error};
    if (work.failed) return InstallRefusal{*work.failed, true};
    // An empty answer from the why_not task means the tree can take the update.
    if (work.answer.empty()) return std::nullopt;
    // Only a tree root updates as its owner gives root a reason: what keeps the owner.
    if (may_give_paths_away()) return InstallRefusal{"root updates a user's tree as its owner, who cannot: " + work.answer};
    return InstallRefusal{work.answer};
}

std::optional<std::string> why_not_installable(const fs::path& tree, const fs::path& dpkg_info) {
    auto refusal = install_refusal_of(tree, dpkg_info);
    if (!refusal) return std::nullopt;
    return std::move(refusal->text);
}

std::optional<gid_t> foreign_tree_group(const fs::path& tree) {
    struct stat info {};
    // stat follows links here. A tree that cannot be read, or whose group this user may take or
    // whose group binds nothing, yields nothing.
    if (::stat(tree.c_str(), &info) != 0 || may_take_group(info.st_gid) || !group_binds(info, tree)) return std::nullopt;
    return info.st_gid;
}

std::optional<gid_t> installers_foreign_tree_group(const fs::path& tree) {
    const OwnerWork work = on_behalf_of_owner(tree, OwnerTask{OwnerTaskKind::foreign_group});
    const std::string& text = work.answer;
    // A refusal, a failed owner's process or an empty answer all mean no foreign group.
    if (work.refused || work.failed || text.empty()) return std::nullopt;
    gid_t group = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), group);
    // The whole answer must be a decimal gid: "1001" gives 1001, while "1001\n" or "x" gives
    // nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return group;
}

std::optional<fs::path> unwritable_folder(const fs::path& tree) {
    if (auto folder = unwritable_folder_why(tree)) return folder->first;
    return std::nullopt;
}

}  // namespace voxloom::app
