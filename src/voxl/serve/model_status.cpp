#include "voxl/serve/model_status.h"

#include <map>
#include <mutex>

#include "voxl/models/model_catalog.h"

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

std::map<std::string, bool> installed_models() {
    std::map<std::string, bool> installed;
    const auto all = run_model_downloader({"check-all"});
    const voxloom::Json* results = nullptr;
    if (all && all.value().is_object())
        if (const auto it = all.value().find("results"); it != all.value().end() && it->is_object()) results = &*it;
    for (const auto& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        bool is_installed = false;
        if (results)
            if (const auto it = results->find(key); it != results->end() && it->is_object())
                is_installed = it->value("all_exist", voxloom::Json()) == voxloom::Json(true);
        installed[key] = is_installed;
        if (is_installed) {
            std::lock_guard lock(g_mutex);
            g_installed_at[key] = Clock::now();
        }
    }
    return installed;
}

bool model_is_installed(const std::string& key) {
    const auto check = checked_model(key);
    return check && check.value().installed;
}

}  // namespace voxl::serve
