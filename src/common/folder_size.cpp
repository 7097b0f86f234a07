/*
 * Walks a folder tree depth first, counting each entry that is not a folder and adding its lstat
 * size to a byte total. dir_id names a folder by device and inode with links followed. walk keeps
 * the ids of the folders on the current path in a shared set, so a link leading back into one of
 * them is skipped. A failed listing ends early with what was counted so far.
 */
#include "common/folder_size.h"

#include <sys/stat.h>

#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace voxloom::files {
namespace fs = std::filesystem;
namespace {

void walk(const fs::path& folder, std::set<DirId>& walking, FolderSize& size) {
    const std::optional<DirId> id = dir_id(folder);
    // Unreadable folders and folders already on the current path add nothing.
    if (!id || !walking.insert(*id).second) return;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code kind_ec;
        // A failed type check counts the entry as a file.
        if (fs::is_directory(entry, kind_ec)) {
            walk(entry, walking, size);
        } else {
            ++size.files;
            struct stat info {};
            // lstat gives a link to a file its own size; a failed lstat counts the file with 0
            // bytes.
            if (::lstat(entry.c_str(), &info) == 0) size.bytes += static_cast<std::uint64_t>(info.st_size);
        }
    }
    // Removing the id on the way out means a folder reached twice by different links is counted
    // twice.
    walking.erase(*id);
}

}  // namespace

std::optional<DirId> dir_id(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return DirId{info.st_dev, info.st_ino};
}

FolderSize folder_size(const fs::path& folder) {
    FolderSize size;
    std::set<DirId> walking;
    walk(folder, walking, size);
    return size;
}

std::uint64_t dir_size(const fs::path& folder) { return folder_size(folder).bytes; }

}  // namespace voxloom::files
