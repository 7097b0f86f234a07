#include "voxl/serve/model_status.h"

#include <map>
#include <mutex>
#include <optional>

#include "voxl/models/model_catalog.h"

namespace voxl::serve {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::map<std::string, Clock::time_point> g_installed_at;

// The last answer of a check, kept for kAnyAnswerKept: requests that come together share
// one check, whatever it found.
template <typename Answer>
struct KeptAnswer {
    Clock::time_point at;
    Answer answer;
};

// One check of a single model at a time, and one of the whole catalog.
std::mutex g_model_check;
std::map<std::string, KeptAnswer<voxloom::Result<ModelCheck>>> g_model_answers;
std::mutex g_catalog_check;
std::optional<KeptAnswer<std::map<std::string, bool>>> g_catalog_answer;

std::optional<ModelCheck> kept_installed(const std::string& key) {
    std::lock_guard lock(g_mutex);
    if (const auto it = g_installed_at.find(key); it != g_installed_at.end()) {
        if (Clock::now() - it->second < kInstalledAnswerKept) return ModelCheck{true, {}};
        g_installed_at.erase(it);
    }
    return std::nullopt;
}

}  // namespace

voxloom::Result<ModelCheck> checked_model(const std::string& key, std::chrono::milliseconds limit) {
    if (auto kept = kept_installed(key)) return *kept;
    std::lock_guard one_check(g_model_check);
    // Another request may have checked while this one waited.
    if (auto kept = kept_installed(key)) return *kept;
    if (const auto it = g_model_answers.find(key); it != g_model_answers.end() && Clock::now() - it->second.at < kAnyAnswerKept)
        return it->second.answer;
    auto check = check_model(key, limit);
    g_model_answers.insert_or_assign(key, KeptAnswer<voxloom::Result<ModelCheck>>{Clock::now(), check});
    if (check && check.value().installed) {
        std::lock_guard lock(g_mutex);
        g_installed_at[key] = Clock::now();
    }
    return check;
}

std::map<std::string, bool> installed_models(std::chrono::milliseconds limit) {
    std::lock_guard one_check(g_catalog_check);
    if (g_catalog_answer && Clock::now() - g_catalog_answer->at < kAnyAnswerKept) return g_catalog_answer->answer;
    std::map<std::string, bool> installed;
    const auto all = run_model_downloader({"check-all"}, limit);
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
    g_catalog_answer = KeptAnswer<std::map<std::string, bool>>{Clock::now(), installed};
    return installed;
}

bool model_is_installed(const std::string& key, std::chrono::milliseconds limit) {
    const auto check = checked_model(key, limit);
    return check && check.value().installed;
}

}  // namespace voxl::serve
