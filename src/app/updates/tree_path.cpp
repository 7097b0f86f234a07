/*
 * Tells whether an install really put a new tree at a path, reaching folders without following
 * links. tree_at_start, called before the install, keeps a descriptor of the tree's parent folder
 * and the device and inode of both parent and tree. not_installed_why, called after, checks that
 * the parent is still the same folder, opens the name through the kept descriptor, and checks that
 * the old tree now sits at the set-aside name and the new one holds a matching VERSION and a
 * Voxloom regular file. Both read the path through judged_path, so they agree on its spelling.
 */
#include "app/updates/tree_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "common/files.h"
#include "common/os_error.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// VERSION holds one short line; more is no version.
constexpr std::size_t kVersionLimit = 256;

// The file `name` in the folder `folder` when it is a regular file (not a link) of at most
// `limit` bytes.
std::optional<std::string> small_file_in(int folder, const char* name, std::size_t limit) {
    // O_NONBLOCK keeps a FIFO at that name from stalling the open; fstat then refuses anything but
    // a regular file.
    UniqueFd file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > static_cast<off_t>(limit))
        return std::nullopt;
    // One byte past the limit, so a file that grew after fstat shows as more than `limit` and is
    // refused.
    std::string content(limit + 1, '\0');
    std::size_t have = 0;
    while (have < content.size()) {
        const ssize_t got = ::read(file.get(), content.data() + have, content.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have > limit) return std::nullopt;
    content.resize(have);
    return content;
}

}  // namespace

fs::path judged_path(const fs::path& tree) {
    std::error_code ec;
    // E.g. "/opt/app/" normalizes with an empty last part, so the next step turns it into
    // "/opt/app"; the root "/" is left as it is.
    fs::path path = fs::absolute(tree, ec).lexically_normal();
    // When no absolute path can be made, the path is normalized as given.
    if (ec) path = tree.lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

// Each part is opened from the previous folder with O_NOFOLLOW and O_DIRECTORY, so a link anywhere
// on the way stops the walk.
OpenedWithoutLinks open_without_links(const fs::path& path) {
    OpenedWithoutLinks opened;
    fs::path so_far = path.root_path();
    UniqueFd folder(::open(so_far.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const fs::path& part : path.relative_path()) {
        if (!folder) break;
        so_far /= part;
        folder = UniqueFd(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    // On failure, the errno of the last open and the path up to the part that failed.
    if (!folder) {
        opened.error = errno;
        opened.stopped_at = so_far;
    }
    opened.folder = std::move(folder);
    return opened;
}

std::optional<TreeAtStart> tree_at_start(const fs::path& tree) {
    const fs::path path = judged_path(tree);
    OpenedWithoutLinks opened = open_without_links(path.parent_path());
    struct stat holder {}, found {};
    // The tree must be a real folder; a link at its name counts as none.
    if (!opened.folder || ::fstat(opened.folder.get(), &holder) != 0 || !path.has_filename() ||
        ::fstatat(opened.folder.get(), path.filename().c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(found.st_mode))
        return std::nullopt;
    return TreeAtStart{std::move(opened.folder), FolderId{holder.st_dev, holder.st_ino},
                       FolderId{found.st_dev, found.st_ino}};
}

std::optional<std::string> not_installed_why(const fs::path& tree, const std::optional<TreeAtStart>& start,
                                             const fs::path& set_aside_as, const std::string& version) {
    const std::string shown = files::path_text(tree);
    if (!start) return "the tree that was at " + shown + " before could not be reached";
    const fs::path path = judged_path(tree);
    const OpenedWithoutLinks holder_now = open_without_links(path.parent_path());
    struct stat info {};
    if (!holder_now.folder || ::fstat(holder_now.folder.get(), &info) != 0)
        return "cannot reach " + files::path_text(path.parent_path()) + " without following a link: " +
               os_error_text(holder_now.folder ? errno : holder_now.error);
    // Device and inode tell whether the parent was replaced or renamed over since the start.
    if (FolderId{info.st_dev, info.st_ino} != start->holder_id)
        return "the folder " + files::path_text(path.parent_path()) +
               " is no longer the folder that held the tree when the install began";
    // From here on, by root's own descriptor of the folder it started from.
    UniqueFd found(::openat(start->holder.get(), path.filename().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!found || ::fstat(found.get(), &info) != 0)
        return "cannot reach " + shown + " without following a link: " + os_error_text(errno);
    // Same device and inode: the old tree was never replaced.
    if (FolderId{info.st_dev, info.st_ino} == start->tree) return "the folder " + shown + " is still the tree that was there before";
    struct stat kept {};
    // Only the last part of the set-aside name is used, looked up in the parent kept from the
    // start.
    if (::fstatat(start->holder.get(), set_aside_as.filename().c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(kept.st_mode) || FolderId{kept.st_dev, kept.st_ino} != start->tree)
        return "the tree that was at " + shown + " was not set aside as " + files::path_text(set_aside_as);
    const auto said = small_file_in(found.get(), "VERSION", kVersionLimit);
    // The file's content, trimmed, must equal `version` exactly.
    if (!said || text::trim(*said) != version) return "the VERSION of " + shown + " does not say " + version;
    struct stat program {};
    if (::fstatat(found.get(), "Voxloom", &program, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(program.st_mode))
        return "the folder " + shown + " holds no Voxloom program";
    // No reason: the new tree is in place.
    return std::nullopt;
}

}  // namespace voxloom::app
