#pragma once
// Measuring a folder tree: the bytes of its files and how many there are. Links to
// folders are followed, but a link that leads back into a folder being measured is not;
// what cannot be read counts 0. Shared by the models commands of both programs and the
// housekeeping reports of the desktop program.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace voxloom::files {

struct FolderSize {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;  // every entry that is not a folder
};

// A missing or unlistable folder gives 0 bytes and 0 files. Never fails.
FolderSize folder_size(const std::filesystem::path& folder);

// folder_size(folder).bytes
std::uint64_t dir_size(const std::filesystem::path& folder);

// A folder's identity (its device and inode, links followed), to notice a link that leads
// back into a walk; nothing when it cannot be examined.
using DirId = std::pair<dev_t, ino_t>;
std::optional<DirId> dir_id(const std::filesystem::path& path);

}  // namespace voxloom::files
