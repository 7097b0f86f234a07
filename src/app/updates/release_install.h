#pragma once
// Installing a release tarball over the release tree the program runs from.
//
// A release tree holds the programs, the engine folder and a VERSION file. An install
// stages the new tree beside the old one (same file system), unpacks into it refusing
// unsafe members, gives it the old tree's models and Python runtime as hard links (the old
// tree keeps them too), the old tree's owner (when root installs) and group on every path,
// and the old tree's mode, setgid bits and ACLs on its folders, swaps the two folders in one
// atomic step, and keeps the old tree as "<tree>.previous" until nothing runs from it any
// more (a `voxl serve` started from the old tree keeps running from there, with its own
// files), to be removed at a later start. Any failure before the swap
// leaves the tree as it was; a failure after it swaps back; an install stopped at any
// point (killed) leaves the old or the new tree, each with its models, and its scratch
// files are removed at the next start. One install at a time.
//
// Root takes no step there that a user could turn elsewhere by swapping a name: a tree a
// user owns is installed (and its leftovers removed) as that user, in a child process with
// the owner's credentials; root's own tree only where no other user may change a folder on
// the way to it (else the install is refused with the folder named), and the kept folders
// (which may be other users') are copied through open folders, never by path.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/updates/package_manager.h"
#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// Nothing when `tree` can take an update; else why not: a build tree, a tree the package
// manager installed (its lists in `dpkg_info` name it), a tree without VERSION, a tree the
// user cannot write, a tree of a group this user is not in (one whose bits give no more than
// every user has binds nothing). Root asks as the tree's owner, and is refused a tree of its
// own that another user may reach (see install_release).
std::optional<std::string> why_not_installable(const fs::path& tree, const fs::path& dpkg_info = kDpkgInfoDir);

// The folder that keeps this user from replacing `tree`: the tree itself when they cannot
// write it, else its parent folder (where the trees are swapped) when they cannot write
// that; nothing when they can write both.
std::optional<fs::path> unwritable_folder(const fs::path& tree);

// For root and root's own `tree`: the first folder on the way to it that another user may
// change (owns, or may write: where the trees are swapped, or above it, unless sticky);
// root installs nothing there. Nothing for other users and other trees.
std::optional<fs::path> folder_root_may_not_use(const fs::path& tree);

// The group of `tree` when this user may not give paths that group (not root and not a
// member) and it binds: its bits give its members more than every user has, or an ACL
// stands in them. The new tree could not belong to it (one that binds nothing, the new
// tree takes this user's own group instead).
std::optional<gid_t> foreign_tree_group(const fs::path& tree);

// foreign_tree_group for whoever installs into `tree`: root asks as the owner of a user's tree.
std::optional<gid_t> installers_foreign_tree_group(const fs::path& tree);

// Unpacks the .tar.gz `archive` into the empty folder `into`, which keeps its own mode (the
// package's "./" gives that of a first unpack). Refused, and nothing kept: absolute paths,
// "..", devices, FIFOs, hard links, setuid/setgid bits, members (the "./" too) that their
// group or every user may write, links whose target is absolute or holds "..", members
// below a link, more than `max_bytes` unpacked.
Status unpack_release(const fs::path& archive, const fs::path& into, std::uint64_t max_bytes);

// Called with the name of each step of an install just before it is taken.
using InstallStepHook = std::function<void(std::string_view step)>;

// What stopped an install, for a reader's own words (the error text says it in English):
// the tree takes no update here (why_not_installable), another install runs, the package
// could not be unpacked into a new tree, or the file system refused a step of making the
// new tree or putting it in place.
enum class InstallFailure { refused, busy, package, files };

class [[nodiscard]] InstallStatus {
public:
    InstallStatus() = default;
    InstallStatus(InstallFailure failure, Error error) : status_(std::move(error)), failure_(failure) {}

    static InstallStatus success() { return {}; }
    bool ok() const { return status_.ok(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return status_.error(); }
    InstallFailure failure() const { return failure_; }

private:
    Status status_;
    InstallFailure failure_ = InstallFailure::files;
};

// Installs the verified `archive` of `version` over `tree`.
InstallStatus install_release(const fs::path& tree, const fs::path& archive, const std::string& version,
                              const InstallStepHook& step = {});

// Where this process downloads a package for `tree`: beside it, or, for root, in root's
// own temporary folder.
Result<fs::path> package_download_path(const fs::path& tree);

// Whether anything an install leaves beside `tree` is there: an old tree, a download, a
// staging folder or a lock file (all named ".<tree's name>.…").
bool install_leftovers_beside(const fs::path& tree);

// Removes what installs that ended without their clean-up (killed) left beside `tree`:
// their downloads and staging folders, named with a process id that no longer runs, and
// a lock file nobody holds.
void remove_install_leftovers(const fs::path& tree);

// Where the old tree waits after a swap. An old tree still in use when a later install
// needs that place waits under "<that name>-N" instead.
fs::path previous_tree_path(const fs::path& tree);

// Whether a process runs from `folder`: a program of ours started from it, of any user
// (it holds the folder), or any process of this user whose executable lies in it.
bool programs_run_from(const fs::path& folder);

// Removes the old trees of earlier installs that no process runs from any more; those
// still in use stay for a later call.
void remove_previous_tree(const fs::path& tree);

}  // namespace voxloom::app
