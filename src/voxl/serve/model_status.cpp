#include "voxl/serve/model_status.h"

#include <map>
#include <mutex>
#include <optional>

#include "common/config.h"
#include "common/engine_paths.h"
#include "voxl/models/model_catalog.h"

namespace voxl::serve {
namespace {

using Clock = std::chrono::steady_clock;

// Where a check looks: the engine folder whose downloader runs and the models root it is
// given. Answers are kept per place, so that a models root moved while the server runs is
// asked afresh instead of answered from the old one. Asked on every request: the root is
// told by a look, with no write probe in it.
std::string checked_place() {
    return voxloom::engine::engine_dir().string() + '\n' + voxloom::config::models_root_at_a_look().string();
}

// A model's key in the maps below: its place, then the model.
std::string place_key(const std::string& place, const std::string& model) { return place + '\n' + model; }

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
std::map<std::string, KeptAnswer<std::map<std::string, bool>>> g_catalog_answers;  // by place

std::optional<ModelCheck> kept_installed(const std::string& key) {
    std::lock_guard lock(g_mutex);
    if (const auto it = g_installed_at.find(key); it != g_installed_at.end()) {
        if (Clock::now() - it->second < kInstalledAnswerKept) return ModelCheck{true, {}};
        g_installed_at.erase(it);
    }
    return std::nullopt;
}

}  // namespace

voxloom::Result<ModelCheck> checked_model(const std::string& model, std::chrono::milliseconds limit) {
    const std::string key = place_key(checked_place(), model);
    if (auto kept = kept_installed(key)) return *kept;
    std::lock_guard one_check(g_model_check);
    // Another request may have checked while this one waited.
    if (auto kept = kept_installed(key)) return *kept;
    if (const auto it = g_model_answers.find(key); it != g_model_answers.end() && Clock::now() - it->second.at < kAnyAnswerKept)
        return it->second.answer;
    auto check = check_model(model, limit);
    g_model_answers.insert_or_assign(key, KeptAnswer<voxloom::Result<ModelCheck>>{Clock::now(), check});
    if (check && check.value().installed) {
        std::lock_guard lock(g_mutex);
        g_installed_at[key] = Clock::now();
    }
    return check;
}

std::map<std::string, bool> installed_models(std::chrono::milliseconds limit) {
    const std::string place = checked_place();
    std::lock_guard one_check(g_catalog_check);
    if (const auto it = g_catalog_answers.find(place); it != g_catalog_answers.end() && Clock::now() - it->second.at < kAnyAnswerKept)
        return it->second.answer;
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
            g_installed_at[place_key(place, key)] = Clock::now();
        }
    }
    g_catalog_answers.insert_or_assign(place, KeptAnswer<std::map<std::string, bool>>{Clock::now(), installed});
    return installed;
}

bool model_is_installed(const std::string& key, std::chrono::milliseconds limit) {
    const auto check = checked_model(key, limit);
    return check && check.value().installed;
}

}  // namespace voxl::serve
