#include "app/updates/release_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <dirent.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "app/updates/owner_process.h"
#include "app/updates/tree_ownership.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/os_error.h"
#include "common/process/running_programs.h"
#include "common/process/unique_fd.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// What an update never replaces: the downloaded models and the Python runtime.
constexpr const char* kKeptEntries[] = {"engine/models", "engine/python_embedded"};
constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;

// "{what} {path}: {the system's error}", with the error read before the text is built.
Status path_error(const std::string& what, const fs::path& path, int error) {
    return make_error(what + " " + files::path_text(path) + ": " + os_error_text(error));
}

bool exists_no_follow(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A member's path as safe relative components, or an error.
Result<fs::path> safe_member_path(std::string_view name) {
    if (name.empty()) return make_error("an archive member has no name");
    if (name.starts_with('/')) return make_error("an archive member has an absolute path: " + std::string(name));
    fs::path relative;
    for (const fs::path& part : fs::path(name)) {
        if (part == "..") return make_error("an archive member climbs out with '..': " + std::string(name));
        if (part.empty() || part == ".") continue;
        relative /= part;
    }
    return relative;
}

// Whether a link's `target` stays inside the tree. Only plain downward targets are taken: a
// ".." could climb out through another link of the archive (one made before or after this
// one), so it is refused wherever it stands.
bool link_stays_inside(std::string_view target) {
    if (target.empty() || target.starts_with('/')) return false;
    for (const fs::path& part : fs::path(target))
        if (part == "..") return false;
    return true;
}

// libarchive's text for the last failure; it may have none.
std::string archive_error_text(struct archive* reader) {
    const char* text = ::archive_error_string(reader);
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

struct ArchiveCloser {
    void operator()(struct archive* a) const { ::archive_read_free(a); }
};

Status write_member(struct archive* reader, const fs::path& target, mode_t mode, std::uint64_t& budget) {
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
    if (!fd) return path_error("cannot write", target, errno);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = ::archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return make_error("the archive is damaged: " + archive_error_text(reader));
        if (size > budget) return make_error("the archive unpacks to more than its size cap");
        budget -= size;
        if (::lseek(fd.get(), offset, SEEK_SET) < 0) return make_error(os_error_text(errno));
        if (Status w = files::write_all(fd.get(), std::string_view(static_cast<const char*>(block), size)); !w)
            return make_error("cannot write " + files::path_text(target) + ": " + w.error());
    }
    if (::fchmod(fd.get(), mode & 0777) != 0) return make_error(os_error_text(errno));
    return Status::success();
}

// Refuses a member whose mode would hand the tree to others: a setuid or setgid bit, or
// write for its group or for every user (another user could then replace a program; a
// release gives only its owner write). A link's own mode means nothing and is not looked at.
Status check_member_mode(struct archive_entry* entry, const fs::path& relative) {
    if (::archive_entry_filetype(entry) == AE_IFLNK) return Status::success();
    const mode_t mode = ::archive_entry_mode(entry);
    const std::string name = relative.empty() ? std::string("./") : files::path_text(relative);
    if (mode & (S_ISUID | S_ISGID)) return make_error("an archive member carries a setuid or setgid bit: " + name);
    if (mode & (S_IWGRP | S_IWOTH)) return make_error("an archive member is writable by its group or by every user: " + name);
    return Status::success();
}

// A folder's mode as the package gives it, whatever the umask of whoever installs; its
// owner may always write in it while the tree is made.
mode_t folder_mode(mode_t mode) { return (mode & 0777) | 0700; }

// Makes the folders of `relative` below `into` that are missing, with the mode of a
// release's folders (a package that lists a folder later gives it its own).
Status make_folders(const fs::path& into, const fs::path& relative) {
    fs::path folder = into;
    for (const fs::path& part : relative) {
        folder /= part;
        if (::mkdir(folder.c_str(), 0700) == 0) {
            if (::chmod(folder.c_str(), 0755) != 0)
                return path_error("cannot create", folder, errno);
        } else if (errno != EEXIST) {
            return path_error("cannot create", folder, errno);
        }
    }
    return Status::success();
}

Status unpack_entries(struct archive* reader, const fs::path& into, std::uint64_t budget) {
    std::set<fs::path> links;
    struct archive_entry* entry = nullptr;
    for (;;) {
        const int r = ::archive_read_next_header(reader, &entry);
        if (r == ARCHIVE_EOF) return Status::success();
        if (r != ARCHIVE_OK) return make_error("the archive is damaged: " + archive_error_text(reader));
        const char* raw_name = ::archive_entry_pathname(entry);
        auto relative = safe_member_path(raw_name ? raw_name : "");
        if (!relative) return make_error(relative.error());
        if (Status safe = check_member_mode(entry, relative.value()); !safe) return safe;
        // "./" gives the mode of a first unpack; the folder unpacked into keeps its own.
        if (relative.value().empty()) continue;
        for (fs::path prefix; const fs::path& part : relative.value()) {
            prefix /= part;
            if (prefix != relative.value() && links.contains(prefix))
                return make_error("an archive member lies below a link: " + files::path_text(relative.value()));
        }
        const mode_t mode = ::archive_entry_mode(entry);
        if (::archive_entry_hardlink(entry)) return make_error("an archive member is a hard link: " + files::path_text(relative.value()));
        const fs::path target = into / relative.value();
        std::error_code ec;
        if (Status made = make_folders(into, relative.value().parent_path()); !made) return made;
        switch (::archive_entry_filetype(entry)) {
            case AE_IFDIR:
                if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
                    return path_error("cannot create", target, errno);
                if (!fs::is_directory(fs::symlink_status(target, ec)))
                    return make_error("an archive folder clashes with another member: " + files::path_text(relative.value()));
                if (::chmod(target.c_str(), folder_mode(mode)) != 0)
                    return path_error("cannot set the mode of", target, errno);
                break;
            case AE_IFREG:
                if (Status written = write_member(reader, target, mode, budget); !written) return written;
                break;
            case AE_IFLNK: {
                const char* link_target = ::archive_entry_symlink(entry);
                if (!link_target || !link_stays_inside(link_target))
                    return make_error("an archive link leaves the tree: " + files::path_text(relative.value()));
                if (::symlink(link_target, target.c_str()) != 0)
                    return path_error("cannot create", target, errno);
                links.insert(relative.value());
                break;
            }
            default:
                return make_error("an archive member is a device, FIFO or socket: " + files::path_text(relative.value()));
        }
    }
}

// unpack_release for the package open as `package`, read from where it stands.
Status unpack_open_release(int package, const fs::path& into, std::uint64_t max_bytes) {
    std::unique_ptr<struct archive, ArchiveCloser> reader(::archive_read_new());
    ::archive_read_support_filter_gzip(reader.get());
    ::archive_read_support_format_tar(reader.get());
    if (::archive_read_open_fd(reader.get(), package, 1 << 16) != ARCHIVE_OK)
        return make_error("cannot open the package: " + archive_error_text(reader.get()));
    return unpack_entries(reader.get(), into, max_bytes);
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

// A copy this process may not give its original's group keeps its own, as any copy the
// user makes would; its owner it gives where it may give paths away.
TreeOwner owner_for_copy(const struct stat& original) {
    return TreeOwner{original.st_uid, may_take_group(original.st_gid) ? original.st_gid : kKeepGroup};
}

// Copies the regular file `name` of the folder `from` into the folder `to`, both open, with
// its mode (and its owner and group, as owner_for_copy says).
Status copy_file_at(int from, int to, const char* name, const fs::path& shown) {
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
    const TreeOwner owner = owner_for_copy(info);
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
Status link_copy_at(int from, int to, const char* name, const fs::path& shown, int depth) {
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
            if (Status copied = link_copy_at(sub.get(), made.get(), entry_name, entry_shown, depth + 1); !copied)
                return copied;
        } else if (S_ISLNK(entry_info.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t length = ::readlinkat(from, entry_name, target.data(), target.size());
            if (length < 0) return path_error("cannot read", entry_shown, errno);
            target.resize(static_cast<std::size_t>(length));
            if (::symlinkat(target.c_str(), made.get(), entry_name) != 0)
                return path_error("cannot create the copy of", entry_shown, errno);
            const TreeOwner owner = owner_for_copy(entry_info);
            const uid_t uid = may_give_paths_away() ? owner.uid : static_cast<uid_t>(-1);
            if ((uid != static_cast<uid_t>(-1) || owner.gid != kKeepGroup) &&
                ::fchownat(made.get(), entry_name, uid, owner.gid, AT_SYMLINK_NOFOLLOW) != 0)
                return path_error("cannot give the owner of", entry_shown, errno);
        } else if (S_ISREG(entry_info.st_mode)) {
            // The name itself is linked (linkat follows no link at it).
            if (::linkat(from, entry_name, made.get(), entry_name, 0) != 0)
                if (Status copied = copy_file_at(from, made.get(), entry_name, entry_shown); !copied) return copied;
        }
    }
    return give_open_folder(made.get(), shown, owner_for_copy(info), folder_mode(info.st_mode) | (info.st_mode & 07000),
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

// The kept entries of `from` given to `to` (anything a package put there is replaced).
// `from` keeps its own: a tree that stops half-way still has them.
Status share_kept(const fs::path& from, const fs::path& to, const InstallStepHook& step) {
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
        if (Status made = make_folders(to, relative.parent_path()); !made)
            return make_error("cannot keep " + std::string(kept) + ": " + made.error());
        UniqueFd stage(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        UniqueFd parent = stage ? open_folder_below(stage.get(), relative.parent_path()) : UniqueFd();
        if (!parent) {
            const int error = errno;
            return make_error("cannot keep " + std::string(kept) + ": " + os_error_text(error));
        }
        if (Status shared = link_copy_at(source.get(), parent.get(), relative.filename().c_str(), from / kept, 0); !shared)
            return make_error("cannot keep " + std::string(kept) + ": " + shared.error());
    }
    return Status::success();
}

fs::path sibling(const fs::path& tree, const std::string& suffix) {
    return tree.parent_path() / ("." + tree.filename().string() + suffix);
}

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

// Whether the bits of a path's group give its members nothing beyond what every user has:
// such a group binds nothing, and a new tree may take another one. A path with an access
// ACL holds its mask in the group bits, not the group's rights: its group always binds.
bool group_binds(const struct stat& info, const fs::path& path) {
    const mode_t group = (info.st_mode >> 3) & 07, others = info.st_mode & 07;
    if ((group & ~others) != 0) return true;
    const ssize_t acl = ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0);
    return acl >= 0 || (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP);
}

// The folder that keeps this user from replacing `tree`, with the error of the try.
std::optional<std::pair<fs::path, int>> unwritable_folder_why(const fs::path& tree) {
    for (const fs::path& folder : {tree, tree.parent_path()})
        if (::access(folder.c_str(), W_OK) != 0) {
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
    struct stat below {};
    if (::lstat(tree.c_str(), &below) != 0) return tree;
    bool beside_the_tree = true;
    for (fs::path folder = tree.parent_path();; folder = folder.parent_path()) {
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != 0) return folder;
        const bool sticky_keeps = !beside_the_tree && (info.st_mode & S_ISVTX) && below.st_uid == 0;
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !sticky_keeps) return folder;
        if (!folder.has_relative_path()) return std::nullopt;
        below = info;
        beside_the_tree = false;
    }
}

}  // namespace

std::optional<fs::path> folder_root_may_not_use(const fs::path& tree) {
    if (!may_give_paths_away()) return std::nullopt;
    std::error_code ec;
    const fs::path real = fs::canonical(tree, ec);
    struct stat info {};
    if (ec || ::lstat(real.c_str(), &info) != 0 || info.st_uid != 0) return std::nullopt;
    return folder_others_may_change(real);
}

namespace {

// Does `work` on `tree` for this process, and gives back what it returned. A process that
// is not root does it itself. Root takes no step a user could turn elsewhere: a tree a user
// owns is changed as that user (in a child holding the owner's credentials, so that
// whatever the owner swaps in the way reaches only what the owner reaches); root's own
// tree only where no other user may change a folder on the way to it, and then by its
// path without links. Else an error says why root does nothing there.
Result<std::string> on_behalf_of_owner(const fs::path& tree, const std::function<std::string(const fs::path&)>& work) {
    if (!may_give_paths_away()) return work(tree);
    std::error_code ec;
    const fs::path real = fs::canonical(tree, ec);
    if (ec) return make_error("cannot read " + files::path_text(tree) + ": " + os_error_text(ec));
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0) {
        const int error = errno;
        return make_error("cannot read " + files::path_text(real) + ": " + os_error_text(error));
    }
    if (info.st_uid != 0) {
        auto who = credentials_of(info.st_uid, info.st_gid);
        if (!who) return make_error(who.error());
        return run_as(who.value(), [&] { return work(tree); });
    }
    if (const auto folder = folder_others_may_change(real))
        return make_error("a user other than root may change the folder " + files::path_text(*folder) +
                          " on the way to the program's folder " + files::path_text(real) +
                          ", so root installs no update there: the administrator makes that folder writable by "
                          "root alone, or gives the program's folder to the user who updates it");
    return work(real);
}

// why_not_installable for whoever acts on the tree, after the checks anyone may make.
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

}  // namespace

std::optional<std::string> why_not_installable(const fs::path& tree, const fs::path& dpkg_info) {
    std::error_code ec;
    if (fs::exists(tree / "CMakeCache.txt", ec))
        return "the program runs from a build tree (" + files::path_text(tree) + "); updates install only into a release tree";
    if (package_manager_lists(tree, dpkg_info))
        return "the program was installed by the system's package manager (" + files::path_text(tree) +
               "); update it with the package manager";
    if (!fs::is_regular_file(tree / "VERSION", ec))
        return "no VERSION file in " + files::path_text(tree) + ": not a release tree, nothing to update in place";
    auto answer = on_behalf_of_owner(tree, [](const fs::path& where) {
        return why_this_user_cannot_install(where).value_or(std::string());
    });
    if (!answer) return answer.error();
    if (answer.value().empty()) return std::nullopt;
    // Only a tree root updates as its owner gives root a reason: what keeps the owner.
    if (may_give_paths_away()) return "root updates a user's tree as its owner, who cannot: " + answer.value();
    return answer.value();
}

std::optional<gid_t> foreign_tree_group(const fs::path& tree) {
    struct stat info {};
    if (::stat(tree.c_str(), &info) != 0 || may_take_group(info.st_gid) || !group_binds(info, tree)) return std::nullopt;
    return info.st_gid;
}

std::optional<gid_t> installers_foreign_tree_group(const fs::path& tree) {
    auto answer = on_behalf_of_owner(tree, [](const fs::path& where) {
        const auto group = foreign_tree_group(where);
        return group ? std::to_string(*group) : std::string();
    });
    if (!answer || answer.value().empty()) return std::nullopt;
    return static_cast<gid_t>(std::stoul(answer.value()));
}

std::optional<fs::path> unwritable_folder(const fs::path& tree) {
    if (auto folder = unwritable_folder_why(tree)) return folder->first;
    return std::nullopt;
}

Status unpack_release(const fs::path& archive, const fs::path& into, std::uint64_t max_bytes) {
    UniqueFd package(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!package) {
        const int error = errno;
        return make_error("cannot open the package: " + os_error_text(error));
    }
    return unpack_open_release(package.get(), into, max_bytes);
}

fs::path previous_tree_path(const fs::path& tree) { return sibling(tree, ".previous"); }

Result<fs::path> package_download_path(const fs::path& tree) {
    const std::string pid = std::to_string(::getpid());
    if (!may_give_paths_away()) return sibling(tree, ".download-" + pid + ".tar.gz");
    // Root writes nothing by name where another user may swap a name: the package waits in
    // root's own folder, and the install reads it through the file it opened there.
    auto folder = folders::private_temp();
    if (!folder) return make_error(folder.error());
    return folder.value() / ("update-" + pid + ".tar.gz");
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

namespace {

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
    const fs::path lock_path = sibling(tree, ".update-lock");
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) (void)::unlink(lock_path.c_str());
}

}  // namespace

void remove_install_leftovers(const fs::path& tree) {
    (void)on_behalf_of_owner(tree, [](const fs::path& where) {
        remove_install_leftovers_here(where);
        return std::string();
    });  // where root may not act, what is there stays
}

bool programs_run_from(const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    const std::string prefix = (ec ? folder : real).string() + "/";
    return folder_held_by_a_program(folder) ||
           any_process_runs([&](const fs::path& exe) { return exe.string().starts_with(prefix); });
}

namespace {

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

}  // namespace

void remove_previous_tree(const fs::path& tree) {
    (void)on_behalf_of_owner(tree, [](const fs::path& where) {
        remove_previous_tree_here(where);
        return std::string();
    });  // where root may not act, what is there stays
}

namespace {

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

// The install itself, by whoever acts on the tree (see on_behalf_of_owner), from the
// package open as `package`.
InstallStatus install_here(const fs::path& tree, int package, const std::string& version, const InstallStepHook& step) {
    using F = InstallFailure;
    if (auto refused = why_not_installable(tree)) return {F::refused, make_error(*refused)};
    // One install at a time across processes too. The lock counts only while its file is
    // still the one at the path (a clean-up may have removed a free one meanwhile).
    const fs::path lock_path = sibling(tree, ".update-lock");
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
    const fs::path stage = sibling(tree, ".staging-" + std::to_string(::getpid()));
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

    if (Status kept = share_kept(tree, stage, step); !kept) return give_up(F::files, kept.error());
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
    return InstallStatus::success();
}

}  // namespace

InstallStatus install_release(const fs::path& tree_in, const fs::path& archive, const std::string& version,
                              const InstallStepHook& step) {
    using F = InstallFailure;
    const fs::path tree = tree_in.lexically_normal().has_filename() ? tree_in.lexically_normal()
                                                                   : tree_in.lexically_normal().parent_path();
    if (auto refused = why_not_installable(tree)) return {F::refused, make_error(*refused)};
    std::unique_lock process_lock(install_mutex(), std::try_to_lock);
    if (!process_lock) return {F::busy, make_error("another update is being installed")};
    // Opened by this process, so that whoever installs reads it wherever it waits.
    UniqueFd package(::open(archive.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!package) {
        const int error = errno;
        return {F::package, make_error("cannot open the package: " + os_error_text(error))};
    }
    // The failure travels from a child as its kind's number and its text.
    auto answer = on_behalf_of_owner(tree, [&](const fs::path& where) {
        const InstallStatus installed = install_here(where, package.get(), version, step);
        return installed ? std::string() : std::to_string(static_cast<int>(installed.failure())) + installed.error();
    });
    if (!answer) return {F::refused, make_error(answer.error())};
    const std::string& text = answer.value();
    if (text.empty()) return InstallStatus::success();
    const int kind = text[0] - '0';
    if (kind < static_cast<int>(F::refused) || kind > static_cast<int>(F::files))
        return {F::files, make_error("the install gave an unreadable answer")};
    return {static_cast<F>(kind), make_error(text.substr(1))};
}

}  // namespace voxloom::app
