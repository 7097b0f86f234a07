#include "common/own_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "common/files.h"
#include "common/link_trust.h"
#include "common/os_error.h"

namespace voxloom::files {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper than any model folder; a tree deeper than this is refused rather than walked.
constexpr int kDeepestTree = 256;

std::string cannot(std::string_view action, const fs::path& shown, int error) {
    return "cannot " + std::string(action) + " " + path_text(shown) + ": " + os_error_text(error);
}

std::string refusing(const fs::path& shown, std::string_view why) { return "refusing " + path_text(shown) + ": " + std::string(why); }

// Why an entry is not of `kind`, whoever owns it.
std::optional<std::string> kind_refusal(const struct stat& info, EntryKind kind, const fs::path& shown) {
    if (S_ISLNK(info.st_mode)) return refusing(shown, "it is a symbolic link");
    if (kind == EntryKind::File && !S_ISREG(info.st_mode)) return refusing(shown, "it is not a regular file");
    if (kind == EntryKind::Folder && !S_ISDIR(info.st_mode)) return refusing(shown, "it is not a folder");
    return std::nullopt;
}

// The refusal for an entry that could not be opened as `kind` without following a link,
// or the system's failure when it is of that kind after all.
std::string open_failure(int parent, const std::string& name, EntryKind kind, const fs::path& shown, int error) {
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        if (auto refused = kind_refusal(info, kind, shown)) return *refused;
    return cannot("open", shown, error);
}

// The folder `name` of `parent`, opened without following a link; with `ours`, it must
// belong to this process's user. The checks look at what was opened, so a name swapped
// meanwhile is never mistaken for the folder that was checked.
Result<UniqueFd> open_child_folder(int parent, const std::string& name, const fs::path& shown, bool ours) {
    UniqueFd folder(::openat(parent, name.c_str(), kFolderOpenFlags));
    if (!folder) return make_error(open_failure(parent, name, EntryKind::Folder, shown, errno));
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) return make_error(cannot("read", shown, errno));
    if (ours)
        if (auto refused = entry_refusal(info, EntryKind::Folder, shown)) return make_error(*refused);
    return folder;
}

// Checks (`remove` false) or removes (`remove` true) everything in the open folder
// `folder`: folders and regular files of ours only.
Status clear_own_tree(int folder, const fs::path& shown, bool remove, int depth) {
    if (depth > kDeepestTree) return make_error(refusing(shown, "it lies too deep"));
    Result<std::vector<std::string>> names = names_in(folder, shown);
    if (!names) return make_error(names.error());
    for (const std::string& name : names.value()) {
        const fs::path entry_shown = shown / name;
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return make_error(cannot("read", entry_shown, errno));
        if (S_ISDIR(info.st_mode)) {
            Result<UniqueFd> sub = open_child_folder(folder, name, entry_shown, true);
            if (!sub) return make_error(sub.error());
            if (Status cleared = clear_own_tree(sub.value().get(), entry_shown, remove, depth + 1); !cleared)
                return cleared;
            if (remove && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                return make_error(cannot("remove", entry_shown, errno));
            continue;
        }
        if (auto refused = entry_refusal(info, EntryKind::File, entry_shown)) return make_error(*refused);
        // unlinkat removes the name itself: were it swapped for a link, the link goes, not its target.
        if (remove && ::unlinkat(folder, name.c_str(), 0) != 0) return make_error(cannot("remove", entry_shown, errno));
    }
    return Status::success();
}

// The permission bits of a copy: its source's, and writable by its owner, whose copy it is
// (a source only its owner may change, such as a 0555 tree of root's, would give a copy
// nobody may write into).
mode_t copy_mode(mode_t source) { return (source & 0777) | S_IWUSR; }

Status copy_regular_file(int from, int to, const std::string& name, const fs::path& shown) {
    UniqueFd source(::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source) return make_error(open_failure(from, name, EntryKind::File, shown, errno));
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) return make_error(cannot("read", shown, errno));
    if (auto refused = kind_refusal(info, EntryKind::File, shown)) return make_error(*refused);
    UniqueFd copy(::openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy) return make_error(cannot("create the copy of", shown, errno));
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source.get(), block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return make_error(cannot("read", shown, errno));
        if (got == 0) break;
        if (Status written = write_all(copy.get(), std::string_view(block, static_cast<std::size_t>(got))); !written)
            return make_error("cannot copy " + path_text(shown) + ": " + written.error());
    }
    if (::fchmod(copy.get(), copy_mode(info.st_mode)) != 0 || ::close(copy.release()) != 0)
        return make_error(cannot("copy", shown, errno));
    return Status::success();
}

struct CopyTop {
    dev_t device;
    ino_t inode;
};

// Fills the open folder `to` with copies of what the open folder `from` holds.
Status copy_tree_into(int from, int to, const fs::path& shown, const CopyTop& top, int depth) {
    if (depth > kDeepestTree) return make_error(refusing(shown, "it lies too deep"));
    struct stat self {};
    if (::fstat(from, &self) != 0) return make_error(cannot("read", shown, errno));
    // The copy being made lies inside the folder being copied.
    if (self.st_dev == top.device && self.st_ino == top.inode)
        return make_error("cannot copy a folder into itself: " + path_text(shown));
    Result<std::vector<std::string>> names = names_in(from, shown);
    if (!names) return make_error(names.error());
    for (const std::string& name : names.value()) {
        const fs::path entry_shown = shown / name;
        struct stat info {};
        if (::fstatat(from, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return make_error(cannot("read", entry_shown, errno));
        if (!S_ISDIR(info.st_mode)) {
            // A link or a special file is never opened (opening a device may act on it).
            if (auto refused = kind_refusal(info, EntryKind::File, entry_shown)) return make_error(*refused);
            if (Status copied = copy_regular_file(from, to, name, entry_shown); !copied) return copied;
            continue;
        }
        Result<UniqueFd> sub = open_child_folder(from, name, entry_shown, false);
        if (!sub) return make_error(sub.error());
        if (::mkdirat(to, name.c_str(), 0700) != 0) return make_error(cannot("create the copy of", entry_shown, errno));
        Result<UniqueFd> made = open_child_folder(to, name, entry_shown, true);
        if (!made) return make_error(made.error());
        if (Status copied = copy_tree_into(sub.value().get(), made.value().get(), entry_shown, top, depth + 1); !copied)
            return copied;
        struct stat sub_info {};
        // The mode last, so that a folder its source made read-only still took its files.
        if (::fstat(sub.value().get(), &sub_info) != 0 || ::fchmod(made.value().get(), copy_mode(sub_info.st_mode)) != 0)
            return make_error(cannot("copy", entry_shown, errno));
    }
    return Status::success();
}

}  // namespace

std::optional<std::string> entry_refusal(const struct stat& info, EntryKind kind, const fs::path& shown) {
    if (auto refused = kind_refusal(info, kind, shown)) return refused;
    if (info.st_uid != ::geteuid())
        return refusing(shown, "it belongs to another user (uid " + std::to_string(info.st_uid) + ")");
    return std::nullopt;
}

Result<UniqueFd> open_folder(const fs::path& path) {
    if (has_nul(path)) return make_error(cannot("open", path, EINVAL));
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return make_error(cannot("open", path, errno));
    return folder;
}

Result<UniqueFd> open_folder_below(int base, const fs::path& base_shown, const fs::path& relative) {
    UniqueFd folder(::openat(base, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return make_error(cannot("open", base_shown, errno));
    fs::path reached = base_shown;
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") continue;
        if (part == "..") return make_error(refusing(base_shown / relative, "it climbs out with '..'"));
        reached /= part;
        Result<UniqueFd> next = open_child_folder(folder.get(), part.string(), reached, false);
        if (!next) return make_error(next.error());
        folder = std::move(next.value());
    }
    return folder;
}

Result<UniqueFd> make_own_folder(int parent, const std::string& name, const fs::path& shown) {
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return make_error(cannot("create", shown, errno));
    return open_child_folder(parent, name, shown, true);
}

Result<UniqueFd> walk_to_folder(const fs::path& given, bool create, int* system_error) {
    // The same walk as from any held folder, started at the current folder or the top.
    return walk_from(AT_FDCWD, given.empty() ? fs::path(".") : given, create, fs::path(), system_error);
}

Result<fs::path> make_output_folder(const fs::path& folder) {
    if (Result<UniqueFd> made = walk_to_folder(folder, true); !made) return make_error(made.error());
    return follow_own_links(folder);
}

Result<UniqueFd> make_private_folder_at(int parent, const std::string& name, const fs::path& shown) {
    // Made 0700 so that no umask lets anyone else in for a moment; one that was there is
    // made 0700 by its descriptor, whatever the umask left it.
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return make_error(cannot("create", shown, errno));
    Result<UniqueFd> folder = open_child_folder(parent, name, shown, true);
    if (!folder) return folder;
    if (::fchmod(folder.value().get(), 0700) != 0) return make_error(cannot("protect", shown, errno));
    return folder;
}

Result<UniqueFd> open_own_file(int folder, const std::string& name, const fs::path& shown, bool create, unsigned mode,
                               bool* missing) {
    if (missing) *missing = false;
    // Looked at before it is opened: opening a device may act on it.
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (auto refused = entry_refusal(info, EntryKind::File, shown)) return make_error(*refused);
    } else if (errno != ENOENT) {
        return make_error(cannot("read", shown, errno));
    } else if (!create) {
        if (missing) *missing = true;
        return make_error(cannot("open", shown, ENOENT));
    }
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    UniqueFd file(::openat(folder, name.c_str(), flags, mode & 07777));
    if (!file) return make_error(open_failure(folder, name, EntryKind::File, shown, errno));
    // What was opened is what counts: the name may have been swapped since the look.
    if (::fstat(file.get(), &info) != 0) return make_error(cannot("read", shown, errno));
    if (auto refused = entry_refusal(info, EntryKind::File, shown)) return make_error(*refused);
    return file;
}

Result<fs::path> follow_own_links(const fs::path& given) {
    // As many links in a row as the system follows.
    constexpr int kMaxLinkHops = 40;
    std::error_code ec;
    fs::path path = fs::absolute(given, ec);
    if (ec) path = given;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (has_nul(path)) break;
        // The link is looked at in its folder, held, so that the folder judged is the one
        // holding the link looked at.
        const fs::path parent = path.has_relative_path() ? path.parent_path() : path;
        const UniqueFd holder(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!holder || !path.has_filename() ||
            ::fstatat(holder.get(), path.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode))
            break;
        const fs::path& shown = hop == 0 ? given : path;
        // Only the user's own: a link of root's at the picked name is not followed either.
        if (const auto distrusted = link_distrust(holder.get(), info, false))
            return make_error(refusing(shown, distrust_reason(*distrusted)));
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::variant<std::vector<std::string>, int> entry_names(int folder) {
    UniqueFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));  // the listing's own descriptor
    if (!listing) return errno;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.get()), ::closedir);
    if (!dir) return errno;
    (void)listing.release();  // the DIR owns it now
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) return errno;
            return names;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
}

Result<std::vector<std::string>> names_in(int folder, const fs::path& shown) {
    auto names = entry_names(folder);
    if (const int* error = std::get_if<int>(&names)) return make_error(cannot("read", shown, *error));
    return std::get<std::vector<std::string>>(std::move(names));
}

std::optional<fs::path> current_path_of(int folder) {
    std::error_code ec;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
    // A folder no longer reachable by a path reads as "/old/path (deleted)".
    if (ec || !path.is_absolute() || !is_real_folder(path)) return std::nullopt;
    return path;
}

std::optional<std::string> other_names_refusal(const struct stat& info, const fs::path& shown) {
    if (!S_ISREG(info.st_mode) || info.st_nlink <= 1) return std::nullopt;
    return refusing(shown, "it has other names (" + std::to_string(info.st_nlink) + " links)");
}

bool has_entry(int folder, const std::string& name) {
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool is_real_folder(const fs::path& path) {
    struct stat info {};
    return !has_nul(path) && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Status probe_writable(const fs::path& folder, const std::string& name) {
    if (has_nul(folder)) return make_error(os_error_text(EINVAL));
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return make_error(os_error_text(errno));
    return probe_writable_at(dir.get(), folder, name);
}

Status probe_writable_at(int folder, const fs::path& shown, const std::string& name) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd probe(::openat(folder, name.c_str(), flags, 0600));
    if (!probe && errno == EEXIST) {
        // A probe an earlier run left (killed between writing and removing it) is ours to
        // replace; anything else at that name is left alone.
        struct stat left {};
        if (::fstatat(folder, name.c_str(), &left, AT_SYMLINK_NOFOLLOW) != 0) return make_error(os_error_text(errno));
        if (auto refused = entry_refusal(left, EntryKind::File, shown / name)) return make_error(*refused);
        if (::unlinkat(folder, name.c_str(), 0) != 0) return make_error(os_error_text(errno));
        probe.reset(::openat(folder, name.c_str(), flags, 0600));
    }
    if (!probe) return make_error(os_error_text(errno));
    struct stat made {};
    const bool known = ::fstat(probe.get(), &made) == 0;
    if (Status written = write_all(probe.get(), "ok"); !written) return written;
    if (::close(probe.release()) != 0) return make_error(os_error_text(errno));
    // Removed only while the name is still the file this probe made (a failure is of no
    // consequence to the answer).
    struct stat now {};
    if (known && ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
        now.st_ino == made.st_ino)
        (void)::unlinkat(folder, name.c_str(), 0);
    return Status::success();
}

Status move_own_folder(int from, int to, const std::string& name, const fs::path& shown) {
    Result<UniqueFd> source = open_child_folder(from, name, shown, true);
    if (!source) return make_error(source.error());
    struct stat checked {};
    if (::fstat(source.value().get(), &checked) != 0) return make_error(os_error_text(errno));
    if (::renameat2(from, name.c_str(), to, name.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL) return make_error(os_error_text(errno));
        // A file system that cannot rename without replacing: look first, then rename.
        if (has_entry(to, name)) return make_error(os_error_text(EEXIST));
        if (::renameat(from, name.c_str(), to, name.c_str()) != 0) return make_error(os_error_text(errno));
    }
    // Whoever may write the old folder could have swapped the name between the check and
    // the rename: what arrived must be the folder that was checked.
    struct stat arrived {};
    if (::fstatat(to, name.c_str(), &arrived, AT_SYMLINK_NOFOLLOW) != 0 || arrived.st_dev != checked.st_dev ||
        arrived.st_ino != checked.st_ino) {
        (void)::renameat2(to, name.c_str(), from, name.c_str(), RENAME_NOREPLACE);
        return make_error(refusing(shown, "it was replaced while it was being moved"));
    }
    return Status::success();
}

Status copy_folder(int from, int to, const std::string& name, const fs::path& shown) {
    Result<UniqueFd> source = open_child_folder(from, name, shown, false);
    if (!source) return make_error(source.error());
    if (::mkdirat(to, name.c_str(), 0700) != 0) return make_error(cannot("create the copy of", shown, errno));
    Result<UniqueFd> made = open_child_folder(to, name, shown, true);
    if (!made) return make_error(made.error());
    struct stat made_info {};
    if (::fstat(made.value().get(), &made_info) != 0) return make_error(cannot("read", shown, errno));
    const CopyTop top{made_info.st_dev, made_info.st_ino};
    if (Status copied = copy_tree_into(source.value().get(), made.value().get(), shown, top, 0); !copied) return copied;
    struct stat source_info {};
    if (::fstat(source.value().get(), &source_info) != 0 ||
        ::fchmod(made.value().get(), copy_mode(source_info.st_mode)) != 0)
        return make_error(cannot("copy", shown, errno));
    return Status::success();
}

Status remove_own_folder(int parent, const std::string& name, const fs::path& shown) {
    Result<UniqueFd> folder = open_child_folder(parent, name, shown, true);
    if (!folder) return make_error(folder.error());
    // First the whole tree is looked at, so that a refusal removes nothing.
    if (Status checked = clear_own_tree(folder.value().get(), shown, false, 0); !checked) return checked;
    if (Status cleared = clear_own_tree(folder.value().get(), shown, true, 0); !cleared) return cleared;
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) return make_error(cannot("remove", shown, errno));
    return Status::success();
}

}  // namespace voxloom::files
