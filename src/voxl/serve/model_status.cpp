#include "voxl/serve/model_status.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "common/config.h"
#include "common/detached_thread.h"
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

// One kind of check (a single model, or the whole catalog), one at a time. A check runs on
// a thread of its own until it answers or reaches its cap; each request waits for it at most
// its own limit, and the answer, when it comes, is kept for the requests after it. Requests
// that come together share one check, whatever it found.
template <typename Answer>
class OneCheckAtATime {
public:
    // The answer for `what`: one kept from a check that ended within `kept`, or that of the
    // check of `what` running or started now, once it ends within `limit`; nothing when it
    // does not (or when a check of something else holds the turn that long).
    std::optional<Answer> answer(const std::string& what, Clock::duration kept, Clock::duration limit,
                                 const std::function<Answer()>& check) {
        const auto deadline = Clock::now() + limit;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (const auto it = answers_.find(what); it != answers_.end() && Clock::now() - it->second.at < kept)
                return it->second.answer;
            if (!running_ && !start(what, check)) return std::nullopt;
            const std::shared_ptr<Check> running = running_;
            if (running->what == what) {
                if (!ended_.wait_until(lock, deadline, [&] { return running->answer.has_value(); })) return std::nullopt;
                return running->answer;
            }
            if (!ended_.wait_until(lock, deadline, [&] { return !running_; })) return std::nullopt;
        }
    }

private:
    struct Check {
        std::string what;
        std::optional<Answer> answer;  // once it ended
    };
    struct KeptAnswer {
        Clock::time_point at;
        Answer answer;
    };

    // Starts a check of `what` (mutex_ held); false when no thread can be had for it.
    bool start(const std::string& what, const std::function<Answer()>& check) {
        auto running = std::make_shared<Check>(Check{what, std::nullopt});
        try {
            voxloom::start_detached_thread([this, running, check] {
                Answer answer = check();
                std::lock_guard lock(mutex_);
                answers_.insert_or_assign(running->what, KeptAnswer{Clock::now(), answer});
                running->answer = std::move(answer);
                running_.reset();
                ended_.notify_all();
            });
        } catch (const std::system_error&) {
            return false;
        }
        running_ = std::move(running);
        return true;
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::shared_ptr<Check> running_;
    std::map<std::string, KeptAnswer> answers_;
};

// What the checks found, shared by the requests and the checks' threads. Never destroyed: a
// check still running when the program ends must find it whole.
struct ModelStatus {
    // The last "installed" answer of each model at its place (place_key): when it was found.
    // It is given without a check for ServeSettings::installed_answer_kept, and stands for a
    // check that runs out of time whatever its age; a check that finds the model not
    // installed ends it.
    std::mutex mutex;
    std::map<std::string, Clock::time_point> installed_at;

    OneCheckAtATime<voxloom::Result<ModelCheck>> model_checks;  // by place_key
    OneCheckAtATime<std::map<std::string, bool>> catalog_checks;  // by place
};

ModelStatus& status() {
    static ModelStatus* const kept = new ModelStatus;
    return *kept;
}

// Whether an "installed" answer for `key` was found, within `age` when one is given.
bool installed_found(const std::string& key, std::optional<Clock::duration> age = std::nullopt) {
    std::lock_guard lock(status().mutex);
    const auto it = status().installed_at.find(key);
    return it != status().installed_at.end() && (!age || Clock::now() - it->second < *age);
}

// What a check that answered found.
void note_answer(const std::string& key, bool installed) {
    std::lock_guard lock(status().mutex);
    if (installed) status().installed_at[key] = Clock::now();
    else status().installed_at.erase(key);
}

bool is_timeout(const std::string& error) { return error == kDownloaderTimedOut; }

// What a check that ran out of time (or that no request could wait for) goes by: the last
// "installed" answer found there; with none, the server cannot tell.
voxloom::Result<ModelCheck> last_answer(const std::string& key) {
    if (installed_found(key)) return ModelCheck{true, {}};
    return voxloom::make_error(std::string(kDownloaderTimedOut));
}

std::map<std::string, bool> last_answers(const std::string& place) {
    std::map<std::string, bool> installed;
    for (const auto& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        installed[key] = installed_found(place_key(place, key));
    }
    return installed;
}

// One "check" of `model` (its place_key `key`), within `cap`, noted.
voxloom::Result<ModelCheck> check_once(const std::string& model, const std::string& key, std::chrono::milliseconds cap) {
    auto check = check_model(model, cap);
    if (check) note_answer(key, check.value().installed);
    else if (is_timeout(check.error())) return last_answer(key);
    return check;
}

// One "check-all" at `place`, within `cap`: a failed check counts as none installed, one
// that ran out of time as the last answers found there.
std::map<std::string, bool> check_all_once(const std::string& place, std::chrono::milliseconds cap) {
    const auto all = run_model_downloader({"check-all"}, cap);
    if (!all && is_timeout(all.error())) return last_answers(place);
    const voxloom::Json* results = nullptr;
    if (all && all.value().is_object())
        if (const auto it = all.value().find("results"); it != all.value().end() && it->is_object()) results = &*it;
    std::map<std::string, bool> installed;
    for (const auto& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        const voxloom::Json* result = nullptr;
        if (results)
            if (const auto it = results->find(key); it != results->end() && it->is_object()) result = &*it;
        installed[key] = result && result->value("all_exist", voxloom::Json()) == voxloom::Json(true);
        if (result) note_answer(place_key(place, key), installed[key]);
    }
    return installed;
}

}  // namespace

voxloom::Result<ModelCheck> checked_model(const std::string& model, const ServeSettings& settings) {
    const std::string key = place_key(checked_place(), model);
    if (installed_found(key, settings.installed_answer_kept)) return ModelCheck{true, {}};
    const auto cap = settings.model_check_cap;
    auto answer = status().model_checks.answer(key, settings.any_answer_kept, settings.model_check_limit,
                                               [model, key, cap] { return check_once(model, key, cap); });
    return answer ? *std::move(answer) : last_answer(key);
}

bool ran_out_of_time(const voxloom::Result<ModelCheck>& check) { return !check && is_timeout(check.error()); }

std::map<std::string, bool> installed_models(const ServeSettings& settings) {
    const std::string place = checked_place();
    const auto cap = settings.model_check_cap;
    auto answer = status().catalog_checks.answer(place, settings.any_answer_kept, settings.model_check_limit,
                                                 [place, cap] { return check_all_once(place, cap); });
    return answer ? *std::move(answer) : last_answers(place);
}

bool model_is_installed(const std::string& key, const ServeSettings& settings) {
    const auto check = checked_model(key, settings);
    return check && check.value().installed;
}

}  // namespace voxl::serve
