#include "app/updates/kept_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/updates/path_error.h"
#include "app/updates/release_unpack.h"
#include "app/updates/tree_ownership.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// A copy this process may not give its original's group keeps its own, as any copy the
// user makes would; its owner it gives where it may give paths away.
// A group it may not give that gave its members more than every user has goes into
// `not_kept` (one that gave nothing more is no loss).
TreeOwner owner_for_copy(const struct stat& original, std::set<gid_t>& not_kept) {
    if (may_take_group(original.st_gid)) return TreeOwner{original.st_uid, original.st_gid};
    if (group_bits_give_more(original.st_mode)) not_kept.insert(original.st_gid);
    return TreeOwner{original.st_uid, kKeepGroup};
}

// Copies the regular file `name` of the folder `from` into the folder `to`, both open, with
// its mode (and its owner and group, as owner_for_copy says).
Status copy_file_at(int from, int to, const char* name, const fs::path& shown, std::set<gid_t>& not_kept) {
    UniqueFd source(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source) return path_error("cannot read", shown, errno);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) return path_error("cannot read", shown, errno);
    if (!S_ISREG(info.st_mode)) return make_error(files::path_text(shown) + " changed while it was kept");
    UniqueFd copy(::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy) return path_error("cannot create the copy of", shown, errno);
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source.get(), block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return path_error("cannot read", shown, errno);
        if (got == 0) break;
        if (Status w = files::write_all(copy.get(), std::string_view(block, static_cast<std::size_t>(got))); !w)
            return make_error("cannot copy " + files::path_text(shown) + ": " + w.error());
    }
    const TreeOwner owner = owner_for_copy(info, not_kept);
    const uid_t uid = may_give_paths_away() ? owner.uid : static_cast<uid_t>(-1);
    if ((uid != static_cast<uid_t>(-1) || owner.gid != kKeepGroup) && ::fchown(copy.get(), uid, owner.gid) != 0)
        return path_error("cannot give the owner of", shown, errno);
    if (::fchmod(copy.get(), info.st_mode & 07777) != 0) return path_error("cannot set the mode of", shown, errno);
    return Status::success();
}

// Makes the folder `name` in the open folder `to` with the same entries as the open folder
// `from` (`shown` names it in messages), without touching `from`: files hard-linked (copied
// where a link is refused), links made again, folders made anew, and each path keeps its
// owner (where this process may give paths away), group (where it may give that group),
// mode and ACLs. A folder takes them once filled, so that a folder its owner may not write
// still takes what it holds. Every step acts on a name in a folder this process holds
// open, never on a path: whoever may change `from` meanwhile (a kept folder may be another
// user's) turns none of them elsewhere.
Status link_copy_at(int from, int to, const char* name, const fs::path& shown, int depth, std::set<gid_t>& not_kept) {
    if (depth > 256) return make_error(files::path_text(shown) + " lies too deep");
    struct stat info {};
    if (::fstat(from, &info) != 0) return path_error("cannot read", shown, errno);
    if (::mkdirat(to, name, 0700) != 0) return path_error("cannot create the copy of", shown, errno);
    UniqueFd made(::openat(to, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!made) return path_error("cannot open the copy of", shown, errno);
    UniqueFd listed(::openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed) return path_error("cannot read", shown, errno);
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listed.get()), ::closedir);
    if (!folder) return path_error("cannot read", shown, errno);
    (void)listed.release();  // the DIR owns it now
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0) return path_error("cannot read", shown, errno);
            break;
        }
        const char* entry_name = entry->d_name;
        if (std::string_view(entry_name) == "." || std::string_view(entry_name) == "..") continue;
        const fs::path entry_shown = shown / entry_name;
        struct stat entry_info {};
        if (::fstatat(from, entry_name, &entry_info, AT_SYMLINK_NOFOLLOW) != 0)
            return path_error("cannot read", entry_shown, errno);
        if (S_ISDIR(entry_info.st_mode)) {
            UniqueFd sub(::openat(from, entry_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub) return path_error("cannot read", entry_shown, errno);
            if (Status copied = link_copy_at(sub.get(), made.get(), entry_name, entry_shown, depth + 1, not_kept);
                !copied)
                return copied;
        } else if (S_ISLNK(entry_info.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t length = ::readlinkat(from, entry_name, target.data(), target.size());
            if (length < 0) return path_error("cannot read", entry_shown, errno);
            target.resize(static_cast<std::size_t>(length));
            if (::symlinkat(target.c_str(), made.get(), entry_name) != 0)
                return path_error("cannot create the copy of", entry_shown, errno);
            const TreeOwner owner = owner_for_copy(entry_info, not_kept);
            const uid_t uid = may_give_paths_away() ? owner.uid : static_cast<uid_t>(-1);
            if ((uid != static_cast<uid_t>(-1) || owner.gid != kKeepGroup) &&
                ::fchownat(made.get(), entry_name, uid, owner.gid, AT_SYMLINK_NOFOLLOW) != 0)
                return path_error("cannot give the owner of", entry_shown, errno);
        } else if (S_ISREG(entry_info.st_mode)) {
            // The name itself is linked (linkat follows no link at it).
            if (::linkat(from, entry_name, made.get(), entry_name, 0) != 0)
                if (Status copied = copy_file_at(from, made.get(), entry_name, entry_shown, not_kept); !copied)
                    return copied;
        }
    }
    return give_open_folder(made.get(), shown, owner_for_copy(info, not_kept), release_folder_mode(info.st_mode) | (info.st_mode & 07000),
                            from, shown);
}

// Opens the folder `relative` of the open folder `base` a name at a time, following no link.
UniqueFd open_folder_below(int base, const fs::path& relative) {
    UniqueFd folder(::openat(base, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const fs::path& part : relative) {
        if (!folder) break;
        folder = UniqueFd(::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

}  // namespace

Status share_kept(const fs::path& from, const fs::path& to, const InstallStepHook& step,
                  std::vector<KeptGroup>& groups_not_kept) {
    UniqueFd old_tree(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!old_tree) return path_error("cannot read", from, errno);
    for (const char* kept : kKeptEntries) {
        const fs::path relative(kept);
        // A tree without the folders above a kept entry has nothing to keep there.
        UniqueFd holder = open_folder_below(old_tree.get(), relative.parent_path());
        if (!holder) continue;
        UniqueFd source(::openat(holder.get(), relative.filename().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!source) {
            const int error = errno;
            if (error == ENOENT) continue;
            if (error == ENOTDIR || error == ELOOP)
                return make_error("cannot keep " + std::string(kept) + ": not a folder");
            return make_error("cannot keep " + std::string(kept) + ": " + os_error_text(error));
        }
        if (step) step(std::string("keep ") + kept);
        std::error_code ec;
        fs::remove_all(to / kept, ec);
        if (Status made = make_release_folders(to, relative.parent_path()); !made)
            return make_error("cannot keep " + std::string(kept) + ": " + made.error());
        UniqueFd stage(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        UniqueFd parent = stage ? open_folder_below(stage.get(), relative.parent_path()) : UniqueFd();
        if (!parent) {
            const int error = errno;
            return make_error("cannot keep " + std::string(kept) + ": " + os_error_text(error));
        }
        std::set<gid_t> not_kept;
        if (Status shared = link_copy_at(source.get(), parent.get(), relative.filename().c_str(), from / kept, 0, not_kept);
            !shared)
            return make_error("cannot keep " + std::string(kept) + ": " + shared.error());
        for (const gid_t group : not_kept) groups_not_kept.push_back(KeptGroup{kept, group_name(group)});
    }
    return Status::success();
}

}  // namespace voxloom::app
