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

// The last "installed" answer of each model at its place (place_key): when it was found. It
// is given without a check for ServeSettings::installed_answer_kept, and stands for a check
// that runs out of time whatever its age; a check that finds the model not installed ends it.
std::mutex g_mutex;
std::map<std::string, Clock::time_point> g_installed_at;

// The last answer of a check, kept for ServeSettings::any_answer_kept: requests that come together share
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

// Whether an "installed" answer for `key` was found, within `age` when one is given.
bool installed_found(const std::string& key, std::optional<Clock::duration> age = std::nullopt) {
    std::lock_guard lock(g_mutex);
    const auto it = g_installed_at.find(key);
    return it != g_installed_at.end() && (!age || Clock::now() - it->second < *age);
}

// What a check that answered found.
void note_answer(const std::string& key, bool installed) {
    std::lock_guard lock(g_mutex);
    if (installed) g_installed_at[key] = Clock::now();
    else g_installed_at.erase(key);
}

bool is_timeout(const std::string& error) { return error == kDownloaderTimedOut; }

}  // namespace

voxloom::Result<ModelCheck> checked_model(const std::string& model, const ServeSettings& settings) {
    const std::string key = place_key(checked_place(), model);
    if (installed_found(key, settings.installed_answer_kept)) return ModelCheck{true, {}};
    std::lock_guard one_check(g_model_check);
    // Another request may have checked while this one waited.
    if (installed_found(key, settings.installed_answer_kept)) return ModelCheck{true, {}};
    if (const auto it = g_model_answers.find(key); it != g_model_answers.end() && Clock::now() - it->second.at < settings.any_answer_kept)
        return it->second.answer;
    auto check = check_model(model, settings.model_check_limit);
    if (check) note_answer(key, check.value().installed);
    else if (is_timeout(check.error()) && installed_found(key)) check = ModelCheck{true, {}};
    g_model_answers.insert_or_assign(key, KeptAnswer<voxloom::Result<ModelCheck>>{Clock::now(), check});
    return check;
}

bool ran_out_of_time(const voxloom::Result<ModelCheck>& check) { return !check && is_timeout(check.error()); }

std::map<std::string, bool> installed_models(const ServeSettings& settings) {
    const std::string place = checked_place();
    std::lock_guard one_check(g_catalog_check);
    if (const auto it = g_catalog_answers.find(place); it != g_catalog_answers.end() && Clock::now() - it->second.at < settings.any_answer_kept)
        return it->second.answer;
    std::map<std::string, bool> installed;
    const auto all = run_model_downloader({"check-all"}, settings.model_check_limit);
    const bool out_of_time = !all && is_timeout(all.error());
    const voxloom::Json* results = nullptr;
    if (all && all.value().is_object())
        if (const auto it = all.value().find("results"); it != all.value().end() && it->is_object()) results = &*it;
    for (const auto& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        const voxloom::Json* result = nullptr;
        if (results)
            if (const auto it = results->find(key); it != results->end() && it->is_object()) result = &*it;
        if (result) {
            installed[key] = result->value("all_exist", voxloom::Json()) == voxloom::Json(true);
            note_answer(place_key(place, key), installed[key]);
        } else {
            installed[key] = out_of_time && installed_found(place_key(place, key));
        }
    }
    g_catalog_answers.insert_or_assign(place, KeptAnswer<std::map<std::string, bool>>{Clock::now(), installed});
    return installed;
}

bool model_is_installed(const std::string& key, const ServeSettings& settings) {
    const auto check = checked_model(key, settings);
    return check && check.value().installed;
}

}  // namespace voxl::serve
