/*
 * Scans every .list file in the dpkg info folder, line by line, for a line naming the folder. A
 * line counts when it equals the folder's normalized or resolved path, or when resolving the line
 * reaches the same resolved path.
 */
#include "app/updates/package_manager.h"

#include <string_view>
#include <system_error>

#include "common/files.h"

namespace voxloom::app {

namespace fs = std::filesystem;

bool package_manager_lists(const fs::path& folder, const fs::path& dpkg_info) {
    // A trailing slash leaves no filename: "/opt/x/" normalizes with an empty filename, so its
    // parent "/opt/x" is used instead.
    const fs::path named = folder.lexically_normal().has_filename() ? folder.lexically_normal()
                                                                    : folder.lexically_normal().parent_path();
    // The root folder has no filename, so it is never reported as listed.
    if (!named.has_filename()) return false;
    std::error_code real_error;
    const fs::path real = fs::weakly_canonical(named, real_error);
    // When the folder cannot be resolved, the second ending is empty and only the named ending
    // filters lines.
    const std::string endings[] = {"/" + named.filename().string(),
                                   real_error ? std::string() : "/" + real.filename().string()};
    // Only lines that end in one of the folder's names can name it; those are compared
    // whole, then by where they lead.
    const auto names_it = [&](std::string_view line) {
        if (!line.ends_with(endings[0]) && (endings[1].empty() || !line.ends_with(endings[1]))) return false;
        if (line == named.string() || (!real_error && line == real.string())) return true;
        std::error_code line_error;
        const fs::path reached = fs::weakly_canonical(fs::path(line), line_error);
        return !real_error && !line_error && reached == real;
    };
    std::error_code ec;
    // An info folder that cannot be opened, or a failing iteration step, ends the scan with false.
    for (auto it = fs::directory_iterator(dpkg_info, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".list") continue;
        const auto text = files::read_all(it->path());
        if (!text) continue;
        std::string_view rest(*text);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            if (names_it(rest.substr(0, end))) return true;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    }
    return false;
}

}  // namespace voxloom::app
