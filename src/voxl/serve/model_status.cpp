#include "voxl/serve/model_status.h"

#include <map>
#include <mutex>

namespace voxl::serve {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::map<std::string, Clock::time_point> g_installed_at;

}  // namespace

voxloom::Result<ModelCheck> checked_model(const std::string& key) {
    {
        std::lock_guard lock(g_mutex);
        if (const auto it = g_installed_at.find(key); it != g_installed_at.end()) {
            if (Clock::now() - it->second < kInstalledAnswerKept) return ModelCheck{true, {}};
            g_installed_at.erase(it);
        }
    }
    auto check = check_model(key);
    if (check && check.value().installed) {
        std::lock_guard lock(g_mutex);
        g_installed_at[key] = Clock::now();
    }
    return check;
}

bool model_is_installed(const std::string& key) {
    const auto check = checked_model(key);
    return check && check.value().installed;
}

}  // namespace voxl::serve
