#pragma once
// Who may install an update into a release tree, and who acts there for root.
//
// Root takes no step there that a user could turn elsewhere by swapping a name. It judges
// the tree by the path as given, a name at a time, following no link, and, for the folder
// its program started from, by that folder itself (held open since the start): a path that
// leads elsewhere is refused, named. A tree a user owns is then installed (and its leftovers
// removed) as that user, by a process of the owner's own (owner_process.h); root's own tree
// only where no other user may change a folder on the way to it (else the install is
// refused with the folder named), and the kept folders (which may be other users') are
// copied through open folders, never by path.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/updates/install_step.h"
#include "app/updates/owner_tasks.h"
#include "app/updates/package_manager.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// Nothing when `tree` can take an update; else why not: a build tree, a tree the package
// manager installed (its lists in `dpkg_info` name it), a tree without VERSION, a tree the
// user cannot write, a tree of a group this user is not in (one whose bits give no more than
// every user has binds nothing). Root asks as the tree's owner, and is refused a tree it
// does no work on (root_block).
std::optional<std::string> why_not_installable(const fs::path& tree, const fs::path& dpkg_info = kDpkgInfoDir);

// why_not_installable's answer, told apart where the process of the tree's owner that root
// asked ended before it answered (stopped or killed).
struct InstallRefusal {
    std::string text;
    bool interrupted = false;
};
std::optional<InstallRefusal> install_refusal_of(const fs::path& tree, const fs::path& dpkg_info = kDpkgInfoDir);

// why_not_installable's checks of whoever acts on the tree, after those anyone may make.
std::optional<std::string> why_this_user_cannot_install(const fs::path& tree);

// The folder that keeps this user from replacing `tree`: the tree itself when they cannot
// write it, else its parent folder (where the trees are swapped) when they cannot write
// that; nothing when they can write both.
std::optional<fs::path> unwritable_folder(const fs::path& tree);

// The group of `tree` when this user may not give paths that group (not root and not a
// member) and it binds: its bits give its members more than every user has, or an ACL
// stands in them. The new tree could not belong to it (one that binds nothing, the new
// tree takes this user's own group instead).
std::optional<gid_t> foreign_tree_group(const fs::path& tree);

// foreign_tree_group for whoever installs into `tree`: root asks as the owner of a user's tree.
std::optional<gid_t> installers_foreign_tree_group(const fs::path& tree);

// Whether the bits of a path's group give its members nothing beyond what every user has:
// such a group binds nothing, and a new tree may take another one. A path with an access
// ACL holds its mask in the group bits, not the group's rights: its group always binds.
bool group_binds(const struct stat& info, const fs::path& path);

// Why root does no work on a tree: its path leads elsewhere than the folder it names (a
// link on the way, or, for the folder the program started from, another folder now in its
// place); another user may change a folder on the way to root's own tree; or the tree's
// owner is not a user the system lists (root acts as the owner, with the owner's groups);
// or the tree cannot be read.
enum class RootRefusal { moved, others_folder, unlisted_owner, unreadable };

struct RootBlock {
    RootRefusal why;
    fs::path folder;    // the path named: the tree, or the folder others may change
    std::string error;  // what the refusal says, in English
};

// For root: why it does no work on `tree`; nothing for other users and for trees root acts on.
std::optional<RootBlock> root_block(const fs::path& tree);

// What became of work root left to whoever acts on a tree.
struct OwnerWork {
    std::string answer;                 // the task's answer (see OwnerTaskKind)
    std::optional<RootBlock> refused;   // root does no work there
    std::optional<std::string> failed;  // the owner's process ended without an answer: why
};

// Does `task` on `tree` for this process. A process that is not root does it itself. Root
// does it as the owner of a user's tree (in a process of the owner's), itself on its own
// tree where no other user may change a folder on the way (by the path judged, without
// links), and else not at all.
OwnerWork on_behalf_of_owner(const fs::path& tree, const OwnerTask& task, const InstallStepHook& step = {});

}  // namespace voxloom::app
