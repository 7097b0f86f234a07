#include "app/models/models_folder_move.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "common/files.h"
#include "common/folder_size.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::vector<fs::path> components(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const fs::path& part : path)
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

// Whether `inner` is `outer` or a folder below it, links resolved.
bool lies_within(const fs::path& inner, const fs::path& outer) {
    const std::optional<files::DirId> outer_id = files::dir_id(outer);
    if (!outer_id) return false;
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    if (ec) return false;
    for (;;) {
        if (files::dir_id(path) == outer_id) return true;
        if (!path.has_relative_path()) return false;
        path = path.parent_path();
    }
}

// Whether the user could remove the entry `name` of the open folder `parent` with all it
// holds: every entry lies in a folder they may change (write and search, and with the
// sticky bit the entry or the folder is theirs), and every folder is one they may read.
bool can_remove_all(int parent, const std::string& name) {
    struct stat folder {}, info {};
    if (::fstat(parent, &folder) != 0 || ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (::faccessat(parent, ".", W_OK | X_OK, AT_EACCESS) != 0) return false;
    const uid_t me = ::geteuid();
    if (me != 0 && (folder.st_mode & S_ISVTX) != 0 && info.st_uid != me && folder.st_uid != me) return false;
    if (!S_ISDIR(info.st_mode)) return true;
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return false;
    }
    bool removable = true;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string inner = entry->d_name;
        if (inner == "." || inner == "..") continue;
        if (!can_remove_all(fd, inner)) {
            removable = false;
            break;
        }
    }
    ::closedir(entries);
    return removable;
}

// Whether the user may be asked to remove the entry `name` of the open folder `parent`: it
// is theirs, and they could remove it with all it holds (a folder another user installed
// inside it, or a root they may not change, keeps them from it).
bool may_remove(int parent, const std::string& name) {
    struct stat info {};
    return ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == ::geteuid() &&
           can_remove_all(parent, name);
}

// Moves one model folder out of the held old root `from`; nothing when it moved, else the
// text for `errors`. Every step names an entry inside a root held open and follows no link:
// a models root may be shared with users who could plant one.
std::optional<std::string> move_one(std::string_view name, int from, const fs::path& old_root, const fs::path& new_root,
                                    ModelMoveReport& report) {
    const std::string label(name);
    const fs::path source = old_root / label;
    if (!files::has_entry(from, label)) return std::nullopt;
    const fs::path destination = new_root / label;
    // Held, walked from the top (made with its parents when missing): a link another user
    // put at the new root or above it is refused by its path.
    int missing = 0;
    auto to = files::hold_folder(new_root, false, &missing);
    if (to && files::has_entry(to.value().get(), label))
        return label + ": 目标已存在，跳过（不覆盖）；旧目录留在 " + files::path_text(source);
    if (!to && missing == ENOENT) to = files::hold_folder(new_root, true);
    if (!to) return label + ": 无法创建目标目录 " + files::path_text(new_root) + ": " + to.error();

    const std::uint64_t bytes = dir_size(source);
    if (files::move_own_folder(from, to.value().get(), label, source)) {
        ++report.moved_dirs;
        report.moved_bytes += bytes;
        log::info(log::kAppTarget, "[ModelsPath] moved " + source.string() + " -> " + destination.string());
        return std::nullopt;
    }
    // Another volume, a root the user may not change, or a folder that is not the user's
    // (which stays where it is): copy, then remove what is the user's.
    if (lies_within(destination, source))
        return label + ": 搬移失败 cannot copy a folder into itself: " + files::path_text(destination);
    if (Status copied = files::copy_folder(from, to.value().get(), label, source); !copied)
        return label + ": 搬移失败 " + copied.error();
    if (Status removed = files::remove_own_folder(from, label, source); !removed) {
        // A folder the user may not remove stays, and they are not asked to remove it.
        if (!may_remove(from, label))
            return label + ": 已复制到新位置；旧目录 " + files::path_text(source) + " 不是你可以删除的，留在原处: " +
                   removed.error();
        return label + ": 已复制到新位置但删除旧目录失败（请手动删 " + files::path_text(source) + "）: " + removed.error();
    }
    ++report.moved_dirs;
    report.moved_bytes += bytes;
    log::info(log::kAppTarget, "[ModelsPath] copied+removed " + source.string() + " -> " + destination.string());
    return std::nullopt;
}

}  // namespace

bool same_path(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

std::uint64_t dir_size(const fs::path& path) { return files::dir_size(path); }

ModelMoveReport move_model_dirs(const fs::path& old_root, const fs::path& new_root) {
    ModelMoveReport report;
    if (same_path(old_root, new_root) || !entry_exists(old_root)) return report;
    // The old root is held once, walked from the top: a link another user put at it or above
    // it is refused by its path, and nothing is moved out of where it leads.
    auto from = files::hold_folder(old_root, false);
    if (!from) {
        report.errors.push_back("搬移失败 " + from.error());
        return report;
    }
    for (std::string_view name : kModelDirNames)
        if (auto problem = move_one(name, from.value().get(), old_root, new_root, report))
            report.errors.push_back(std::move(*problem));
    return report;
}

}  // namespace voxloom::app
