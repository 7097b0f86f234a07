#pragma once
// Who a release tree belongs to, carried from the old tree to the new one an update makes:
// its owner (where this process may give paths away: root), its group, the setgid bits of
// its folders and the POSIX ACLs an administrator set on them. The ACLs travel whole as
// the extended attributes the kernel keeps them in, so what they grant and the mode bits
// that go with them stay exactly as they were.
#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

struct TreeOwner {
    uid_t uid;
    gid_t gid;  // kKeepGroup: the path keeps its own
};

inline constexpr gid_t kKeepGroup = static_cast<gid_t>(-1);

// Whether this process may give paths it makes to another owner (root may).
bool may_give_paths_away();

// Whether this process may give its paths the group `gid`: root, or a member of it.
bool may_take_group(gid_t gid);

// Whether the group bits of `mode` give the group's members more than every user has (an
// ACL's mask, where there is one, stands in them).
bool group_bits_give_more(mode_t mode);

// The name of the group `gid`, or its number when the system names none.
std::string group_name(gid_t gid);

// Gives the folder `folder` the owner of `owner` (where this process may) and its group,
// the mode `mode`, and the ACLs of the folder `acl_from` (removing any it has not). When
// `acl_from` has an access ACL, the permission bits are those it sets (an ACL's mask
// stands in the group bits; written as the mode it would open the folder to the group),
// and `mode` gives only the setgid and sticky bits. An empty `acl_from` leaves the ACLs be.
// The folder is opened without following a link at its name.
Status give_folder(const fs::path& folder, TreeOwner owner, mode_t mode, const fs::path& acl_from = {});

// give_folder for the folder open as `folder` (`shown` names it in messages), the ACLs
// taken from the folder open as `acl_from_fd`, or else from the path `acl_from`.
Status give_open_folder(int folder, const fs::path& shown, TreeOwner owner, mode_t mode, int acl_from_fd,
                        const fs::path& acl_from = {});

// Gives a path that is not a folder (a file or a link itself) the owner of `owner` where
// this process may, and its group.
Status give_path(const fs::path& path, TreeOwner owner);

// Gives every path below the new tree `stage` the owner and group of `owner`, except the
// entries named in `kept` (relative to `stage`; they keep their own). Each folder keeps its
// mode and takes the setgid bit and the ACLs of the folder at its place in `old_tree`, or
// the setgid bit of `old_tree` itself where the old tree has none there.
Status give_tree_below(const fs::path& stage, const fs::path& old_tree, TreeOwner owner,
                       const std::set<fs::path>& kept);

}  // namespace voxloom::app
