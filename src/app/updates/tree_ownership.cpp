/*
 * Carries a release tree's owner, group, folder setgid bits and POSIX ACLs from the old tree to a
 * newly unpacked one. give_tree_below walks the new tree: paths that are not folders go through
 * give_path to chown_path, which uses lchown so a link itself is changed, and folders go through
 * give_folder, which opens them without following a link and passes the descriptor to
 * give_open_folder. Both routes ask wanted_owner which of owner and group to change, and only root
 * changes the owner. ACLs are copied as the raw extended attribute values that attribute reads.
 */
#include "app/updates/tree_ownership.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// Extended attribute names under which the kernel keeps a file's access ACL and a folder's default
// (inherited) ACL.
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// A file system that keeps no extended attributes is treated like a file with no ACL set.
bool no_such_attribute(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

// The value of the extended attribute `name` of the open file `fd` (of `path`, which names it
// in messages), or of `path` itself when `fd` is -1; nothing when it has none (or its file
// system keeps none).
Result<std::optional<std::string>> attribute(int fd, const fs::path& path, const char* name) {
    const auto get = [&](void* value, std::size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, name, value, size) : ::getxattr(path.c_str(), name, value, size);
    };
    const auto failed = [&](int error) -> Result<std::optional<std::string>> {
        if (no_such_attribute(error)) return std::optional<std::string>();
        return make_error("cannot read the access control list of " + files::path_text(path) + ": " + os_error_text(error));
    };
    for (;;) {
        // A zero size asks only for the value's length.
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return failed(errno);
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = get(value.data(), value.size());
        if (read < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (read < 0) return failed(errno);
        // The value read may be shorter than the size asked for.
        value.resize(static_cast<std::size_t>(read));
        return std::optional<std::string>(std::move(value));
    }
}

// Gives the open folder `to` (named `shown` in messages) the ACL `name` of `from` (open as
// `from_fd`, or by its path when that is -1), or none when `from` has none. Whether `to`
// now has one.
Result<bool> carry_acl(int from_fd, const fs::path& from, int to, const fs::path& shown, const char* name) {
    auto value = attribute(from_fd, from, name);
    if (!value) return make_error(value.error());
    // The source has no ACL: the target's is removed, and the target already having none is not an
    // error.
    if (!value.value()) {
        if (::fremovexattr(to, name) != 0 && !no_such_attribute(errno)) {
            const int error = errno;
            return make_error("cannot remove the access control list of " + files::path_text(shown) + ": " + os_error_text(error));
        }
        return false;
    }
    const std::string& acl = *value.value();
    // Flags 0 create the attribute or replace one the folder already has.
    if (::fsetxattr(to, name, acl.data(), acl.size(), 0) != 0) {
        const int error = errno;
        return make_error("cannot give " + files::path_text(shown) + " the access control list of " + files::path_text(from) + ": " +
                          os_error_text(error) + "; the update is not installed, as the new folder would be open to others");
    }
    return true;
}

// The owner and group `owner` asks of a path that now has `now`: -1 for what stays (the
// owner where this process may not give paths away, a group of kKeepGroup).
std::pair<uid_t, gid_t> wanted_owner(const struct stat& now, TreeOwner owner) {
    // E.g. a process that is not root leaves the owner (-1); a group already right, or kKeepGroup,
    // gives -1 too, so chown touches only what differs.
    const uid_t uid = may_give_paths_away() && now.st_uid != owner.uid ? owner.uid : static_cast<uid_t>(-1);
    const gid_t gid = owner.gid != kKeepGroup && now.st_gid != owner.gid ? owner.gid : static_cast<gid_t>(-1);
    return {uid, gid};
}

std::string chown_error(const fs::path& path, TreeOwner owner, int error) {
    return "cannot give " + files::path_text(path) + " the owner and group " + group_name(owner.gid) +
           " of the program's folder: " + os_error_text(error);
}

Status chown_path(const fs::path& path, TreeOwner owner) {
    struct stat now {};
    // lstat, like lchown below, looks at a link itself, never at what it points to.
    if (::lstat(path.c_str(), &now) != 0) {
        const int error = errno;
        return make_error("cannot read " + files::path_text(path) + ": " + os_error_text(error));
    }
    const auto [uid, gid] = wanted_owner(now, owner);
    // No call is made when neither owner nor group changes.
    if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::lchown(path.c_str(), uid, gid) != 0)
        return make_error(chown_error(path, owner, errno));
    return Status::success();
}

}  // namespace

bool may_give_paths_away() { return ::geteuid() == 0; }

bool may_take_group(gid_t gid) {
    if (::geteuid() == 0 || ::getegid() == gid) return true;
    // getgroups with 0 returns how many supplementary groups there are.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // Only the count actually returned is scanned.
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

// Compares bit by bit: 0754 gives group r-x against others r--, leaving x, so true; 0755 leaves
// nothing, so false; group r-x against others rw- leaves x, so true.
bool group_bits_give_more(mode_t mode) {
    const mode_t group = (mode >> 3) & 07, others = mode & 07;
    return (group & ~others) != 0;
}

std::string group_name(gid_t gid) {
    // A name that does not fit 16 KiB, or an unknown group, falls back to the number.
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->gr_name)
        return text::to_valid_utf8(found->gr_name);
    return std::to_string(gid);
}

// Changes owner and group first, then the ACLs, and sets the mode last, so the bits this call
// chooses are the ones that stay.
Status give_open_folder(int folder, const fs::path& shown, TreeOwner owner, mode_t mode, int acl_from_fd,
                        const fs::path& acl_from) {
    struct stat now {};
    if (::fstat(folder, &now) != 0) {
        const int error = errno;
        return make_error("cannot read " + files::path_text(shown) + ": " + os_error_text(error));
    }
    if (const auto [uid, gid] = wanted_owner(now, owner);
        (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::fchown(folder, uid, gid) != 0)
        return make_error(chown_error(shown, owner, errno));
    bool has_access_acl = false;
    if (acl_from_fd >= 0 || !acl_from.empty()) {
        // The ACL first: written after a mode that holds its mask as group bits, it would
        // leave the folder open to the whole group in between.
        auto access = carry_acl(acl_from_fd, acl_from, folder, shown, kAccessAcl);
        if (!access) return make_error(access.error());
        has_access_acl = access.value();
        // The default ACL is carried too; it does not touch the mode bits, so its result is not
        // needed.
        if (auto inherited = carry_acl(acl_from_fd, acl_from, folder, shown, kDefaultAcl); !inherited)
            return make_error(inherited.error());
    }
    mode_t wanted = mode & 07777;
    // Setting an access ACL makes the kernel write its permissions into the mode, with the mask in
    // the group bits; those are kept and `mode` adds only its setuid, setgid and sticky bits. E.g.
    // mode 02755 with an ACL giving owner rwx, mask rwx and others r-x ends as 02775.
    if (has_access_acl) {
        if (::fstat(folder, &now) != 0) {
            const int error = errno;
            return make_error("cannot read " + files::path_text(shown) + ": " + os_error_text(error));
        }
        wanted = (now.st_mode & 0777) | (mode & 07000);
    }
    if (::fchmod(folder, wanted) != 0) {
        const int error = errno;
        return make_error("cannot set the mode of " + files::path_text(shown) + ": " + os_error_text(error));
    }
    return Status::success();
}

Status give_folder(const fs::path& folder, TreeOwner owner, mode_t mode, const fs::path& acl_from) {
    // Opened, never followed: what is given is the folder found at that name.
    UniqueFd open(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!open) {
        const int error = errno;
        return make_error("cannot open " + files::path_text(folder) + ": " + os_error_text(error));
    }
    // -1 for the ACL source's descriptor makes the ACLs be read by path.
    return give_open_folder(open.get(), folder, owner, mode, -1, acl_from);
}

Status give_path(const fs::path& path, TreeOwner owner) { return chown_path(path, owner); }

Status give_tree_below(const fs::path& stage, const fs::path& old_tree, TreeOwner owner,
                       const std::set<fs::path>& kept) {
    struct stat old_top {};
    if (::stat(old_tree.c_str(), &old_top) != 0) {
        const int error = errno;
        return make_error("cannot read " + files::path_text(old_tree) + ": " + os_error_text(error));
    }
    std::error_code ec;
    // Errors land in `ec` and end the loop; the check after the loop reports them. Links to
    // folders are not walked into.
    for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(stage);
        if (kept.contains(relative)) {
            // A kept entry is not given, and a kept folder is not walked into.
            it.disable_recursion_pending();
            continue;
        }
        // symlink_status, so a link to a folder counts as a non-folder and is given through
        // lchown.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (!fs::is_directory(status)) {
            if (Status given = give_path(it->path(), owner); !given) return given;
            continue;
        }
        struct stat now {}, counterpart {};
        if (::lstat(it->path().c_str(), &now) != 0) {
            const int error = errno;
            return make_error("cannot read " + files::path_text(it->path()) + ": " + os_error_text(error));
        }
        const fs::path old_folder = old_tree / relative;
        // Only a real folder at the same relative place counts; a file or link there gives no
        // counterpart.
        const bool has_counterpart = ::lstat(old_folder.c_str(), &counterpart) == 0 && S_ISDIR(counterpart.st_mode);
        // E.g. an old "lib" with setgid gives the new "lib" that bit; a new "plugins" with no old
        // counterpart takes old_tree's own bit.
        const mode_t setgid = (has_counterpart ? counterpart.st_mode : old_top.st_mode) & S_ISGID;
        // The new folder keeps its own permission bits; ACLs come only from a counterpart, and an
        // empty path leaves the folder's own ACLs as they are.
        if (Status given = give_folder(it->path(), owner, (now.st_mode & 0777) | setgid,
                                       has_counterpart ? old_folder : fs::path());
            !given)
            return given;
    }
    // Also reports a failed symlink_status, which breaks out of the loop.
    if (ec) return make_error("cannot read " + files::path_text(stage) + ": " + os_error_text(ec));
    return Status::success();
}

}  // namespace voxloom::app
