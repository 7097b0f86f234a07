#include "common/process/running_programs.h"

#include <string>
#include <string_view>
#include <system_error>

namespace voxloom {

namespace fs = std::filesystem;

bool any_process_runs(const std::function<bool(const fs::path& exe)>& matches, const fs::path& proc) {
    std::error_code ec;
    fs::directory_iterator it(proc, ec);
    if (ec) return false;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code link_ec;
        std::string target = fs::read_symlink(entry.path() / "exe", link_ec).string();
        if (link_ec || target.empty()) continue;  // another user's process, or a kernel thread
        constexpr std::string_view kDeleted = " (deleted)";
        if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
        if (matches(fs::path(target))) return true;
    }
    return false;
}

}  // namespace voxloom
