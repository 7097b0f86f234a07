#include "app/support/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "app/core/temp_folders.h"
#include "app/core/temp_in_use.h"
#include "app/support/housekeeping_text.h"
#include "common/folder_size.h"
#include "common/known_folders.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

std::uint64_t bytes_of(const TempWorkDirs& folders) {
    std::uint64_t total = 0;
    for (const fs::path& folder : folders) total += files::folder_size(folder).bytes;
    return total;
}

// Removes `entry` (never through a link: symlink_status, and remove_all does not follow
// links inside). False when any part of it stayed.
bool remove_entry(const fs::path& entry) {
    if (temp_path_in_use(entry)) return false;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(entry, ec);
    if (ec) return false;
    if (fs::is_directory(status)) {
        fs::remove_all(entry, ec);
        return !ec;
    }
    return fs::remove(entry, ec) && !ec;
}

}  // namespace

TempWorkDirs temp_work_dirs() {
    // Without a private temporary folder nothing of the program's is there to count or
    // clean: the shared temporary folder is never searched.
    auto temp = folders::private_temp();
    auto online = online_audio_root();
    if (!temp || !online) return {};
    return {temp.value() / "voxloom", temp.value() / "voxloom_ocr", online.value()};
}

Json temp_usage(const TempWorkDirs& folders) {
    std::uint64_t bytes = 0, count = 0;
    std::string paths;
    for (const fs::path& folder : folders) {
        if (folder.empty()) continue;
        const files::FolderSize size = files::folder_size(folder);
        bytes += size.bytes;
        count += size.files;
        paths += (paths.empty() ? "" : "; ") + folder.string();
    }
    return {{"ok", true},
            {"path", paths},
            {"bytes", bytes},
            {"files", count},
            {"human", human_size(bytes)}};
}

Json get_temp_usage() { return temp_usage(temp_work_dirs()); }

Json clean_temp_files_in(const TempWorkDirs& folders) {
    const std::uint64_t before = bytes_of(folders);
    std::uint64_t removed = 0, skipped = 0;
    for (const fs::path& folder : folders) {
        // The work folder itself must be a real folder: a link there is not followed.
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
        std::vector<fs::path> entries;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            entries.push_back(it->path());
        for (const fs::path& entry : entries) {
            if (remove_entry(entry))
                ++removed;
            else
                ++skipped;
        }
    }
    const std::uint64_t after = bytes_of(folders);
    const std::uint64_t freed = before > after ? before - after : 0;
    return {{"ok", true}, {"freed_bytes", freed}, {"freed_human", human_size(freed)}, {"removed", removed},
            {"skipped", skipped}};
}

Json clean_temp_files() { return clean_temp_files_in(temp_work_dirs()); }

}  // namespace voxloom::app
