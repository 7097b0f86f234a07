#include "app/models/models_folder_move.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "common/files.h"
#include "common/folder_size.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// A folder's identity, to notice a link that leads back into a walk.
using DirId = std::pair<dev_t, ino_t>;
using DirIds = std::set<DirId>;

std::optional<DirId> dir_id(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return DirId{info.st_dev, info.st_ino};
}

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
    const std::optional<DirId> outer_id = dir_id(outer);
    if (!outer_id) return false;
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    if (ec) return false;
    for (;;) {
        if (dir_id(path) == outer_id) return true;
        if (!path.has_relative_path()) return false;
        path = path.parent_path();
    }
}

struct CopyWalk {
    DirId destination;  // the top folder being written
    DirIds walking;     // the source folders on the way down to the one being copied
};

Status copy_tree(const fs::path& from, const fs::path& to, CopyWalk& walk) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return make_error(os_error_text(ec));
    const std::optional<DirId> id = dir_id(from);
    if (!id) return make_error(os_error_text(errno));
    // A link inside the source that leads into the destination.
    if (*id == walk.destination) return make_error("cannot copy a folder into itself: " + files::path_text(to));
    if (!walk.walking.insert(*id).second) return make_error("link loop at " + files::path_text(from));

    fs::directory_iterator it(from, ec);
    if (ec) return make_error(os_error_text(ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entry = it->path();
        const fs::path target = to / entry.filename();
        std::error_code kind_ec;
        if (fs::is_directory(entry, kind_ec)) {
            if (Status copied = copy_tree(entry, target, walk); !copied) return copied;
        } else if (std::error_code copy_ec;
                   !fs::copy_file(entry, target, fs::copy_options::overwrite_existing, copy_ec) && copy_ec) {
            return make_error(files::path_text(entry) + ": " + os_error_text(copy_ec));
        }
    }
    if (ec) return make_error(os_error_text(ec));
    walk.walking.erase(*id);
    return Status::success();
}

// Moves one model folder; nothing when it moved, else the text for `errors`.
std::optional<std::string> move_one(std::string_view name, const fs::path& old_root, const fs::path& new_root,
                                    ModelMoveReport& report) {
    const std::string label(name);
    const fs::path source = old_root / label;
    if (!entry_exists(source)) return std::nullopt;
    const fs::path destination = new_root / label;
    if (entry_exists(destination)) return label + ": 目标已存在，跳过（不覆盖）";
    std::error_code ec;
    fs::create_directories(new_root, ec);
    if (ec) return label + ": 无法创建目标目录 " + files::path_text(new_root) + ": " + os_error_text(ec);

    const std::uint64_t bytes = dir_size(source);
    fs::rename(source, destination, ec);
    if (!ec) {
        ++report.moved_dirs;
        report.moved_bytes += bytes;
        log::info(log::kAppTarget, "[ModelsPath] moved " + source.string() + " -> " + destination.string());
        return std::nullopt;
    }
    // Another volume (or any other reason the rename failed): copy, then remove.
    if (Status copied = copy_dir_recursive(source, destination); !copied)
        return label + ": 搬移失败 " + copied.error();
    fs::remove_all(source, ec);
    if (ec)
        return label + ": 已复制到新位置但删除旧目录失败（请手动删 " + files::path_text(source) + "）: " + os_error_text(ec);
    ++report.moved_dirs;
    report.moved_bytes += bytes;
    log::info(log::kAppTarget, "[ModelsPath] copied+removed " + source.string() + " -> " + destination.string());
    return std::nullopt;
}

}  // namespace

bool same_path(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

std::uint64_t dir_size(const fs::path& path) { return files::dir_size(path); }

Status copy_dir_recursive(const fs::path& from, const fs::path& to) {
    // A destination inside the source would be copied into itself again and again.
    if (lies_within(to, from)) return make_error("cannot copy a folder into itself: " + files::path_text(to));
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return make_error(os_error_text(ec));
    const std::optional<DirId> destination = dir_id(to);
    if (!destination) return make_error(os_error_text(errno));
    CopyWalk walk{*destination, {}};
    return copy_tree(from, to, walk);
}

ModelMoveReport move_model_dirs(const fs::path& old_root, const fs::path& new_root) {
    ModelMoveReport report;
    if (same_path(old_root, new_root) || !entry_exists(old_root)) return report;
    for (std::string_view name : kModelDirNames)
        if (auto problem = move_one(name, old_root, new_root, report)) report.errors.push_back(std::move(*problem));
    return report;
}

}  // namespace voxloom::app
