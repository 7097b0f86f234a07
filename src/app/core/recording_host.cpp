/*
 * Stands in for the window by turning each request into a JSON record under one mutex and
 * answering dialogs from a queue of scripted answers. Dialogs take the next queued answer through
 * `next_answer`. One-path dialogs keep only its first path, while `pick_files` keeps the whole
 * list. Every record goes to the optional observer while the lock is held, so the observer sees
 * records in the order they are kept.
 */
#include "app/core/recording_host.h"

#include "common/logging.h"

namespace voxloom::app {
namespace {

Json filters_json(const std::vector<FileFilter>& filters) {
    Json out = Json::array();
    // Each filter becomes an object with `name` and `extensions`, so an empty filter list records
    // as `[]`.
    for (const FileFilter& filter : filters) out.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
    return out;
}

// Allows null, one string, or an array whose elements are all strings. An empty array passes and
// later acts as a cancel.
bool is_answer(const Json& answer) {
    if (answer.is_null() || answer.is_string()) return true;
    if (!answer.is_array()) return false;
    for (const Json& path : answer)
        if (!path.is_string()) return false;
    return true;
}

}  // namespace

RecordingHost::RecordingHost(Observer observer) : observer_(std::move(observer)) {}

Status RecordingHost::add_dialog_answers(const Json& answers) {
    if (!answers.is_array()) return make_error("dialog answers must be a JSON array");
    // Every answer is checked before the lock is taken. One bad element, such as `[\"a\", 3]`
    // failing at index 1, leaves the queue unchanged.
    for (std::size_t i = 0; i < answers.size(); ++i)
        if (!is_answer(answers[i]))
            return make_error("dialog answer " + std::to_string(i) + " must be a path, a list of paths or null");
    std::lock_guard guard(mutex_);
    for (const Json& answer : answers) answers_.push_back(answer);
    return Status::success();
}

std::vector<Json> RecordingHost::records() const {
    std::lock_guard guard(mutex_);
    return records_;
}

void RecordingHost::record(Json entry) {
    std::lock_guard guard(mutex_);
    records_.push_back(entry);
    // The observer runs while `mutex_` is held. A call from it back into this host would try to
    // take the same non-recursive mutex.
    if (observer_) observer_(records_.back());
}

std::optional<std::vector<std::string>> RecordingHost::next_answer() {
    std::lock_guard guard(mutex_);
    // Running out of answers is logged and treated as a cancel, not as an error.
    if (answers_.empty()) {
        log::warn(log::kAppTarget, "[harness] no scripted dialog answer left: the dialog is cancelled");
        return std::nullopt;
    }
    Json answer = std::move(answers_.front());
    answers_.pop_front();
    // A null answer cancels, a string becomes a list of one, and an array is returned as is,
    // possibly empty.
    if (answer.is_null()) return std::nullopt;
    if (answer.is_string()) return std::vector<std::string>{answer.get<std::string>()};
    return answer.get<std::vector<std::string>>();
}

std::optional<std::string> RecordingHost::one_path_dialog(Json entry) {
    std::optional<std::string> chosen;
    // An empty list cancels just like null. Otherwise, for example `[\"a.wav\", \"b.wav\"]`
    // chooses `a.wav`.
    if (auto paths = next_answer(); paths && !paths->empty()) chosen = paths->front();
    // The record is made after the answer is known, so it holds the path or null.
    entry["answer"] = chosen ? Json(*chosen) : Json();
    record(std::move(entry));
    return chosen;
}

void RecordingHost::emit_event(const std::string& name, const Json& payload) {
    record({{"event", name}, {"payload", payload}});
}

std::optional<std::string> RecordingHost::pick_file(const std::vector<FileFilter>& filters) {
    return one_path_dialog({{"dialog", "pick_file"}, {"filters", filters_json(filters)}});
}

std::vector<std::string> RecordingHost::pick_files(const std::vector<FileFilter>& filters) {
    // A cancel becomes an empty list, which is also what gets recorded as the answer.
    std::vector<std::string> chosen = next_answer().value_or(std::vector<std::string>{});
    record({{"dialog", "pick_files"}, {"filters", filters_json(filters)}, {"answer", chosen}});
    return chosen;
}

std::optional<std::string> RecordingHost::pick_folder() {
    // A folder dialog has no filters, so its record carries an empty filter array.
    return one_path_dialog({{"dialog", "pick_folder"}, {"filters", Json::array()}});
}

std::optional<std::string> RecordingHost::pick_save_file(const std::vector<FileFilter>& filters,
                                                         const std::string& suggested_name,
                                                         const std::string& title) {
    return one_path_dialog(
        {{"dialog", "pick_save_file"}, {"filters", filters_json(filters)}, {"suggested_name", suggested_name},
         {"title", title}});
}

void RecordingHost::close_main_window() { record({{"window", "close"}}); }
void RecordingHost::minimize_main_window() { record({{"window", "minimize"}}); }
void RecordingHost::toggle_maximize_main_window() { record({{"window", "toggle_maximize"}}); }
void RecordingHost::restart_program() { record({{"window", "restart"}}); }

std::optional<std::string> RecordingHost::set_main_window_size(double width, double height) {
    record({{"window", "set_size"}, {"width", width}, {"height", height}});
    // No error text is returned, so every resize reports success.
    return std::nullopt;
}

void RecordingHost::run_on_ui_thread(std::function<void()> work) {
    // The recursive mutex runs pieces from different threads one at a time. It also lets a piece
    // that itself calls `run_on_ui_thread` run at once instead of blocking on itself.
    std::lock_guard guard(ui_mutex_);
    work();
}

}  // namespace voxloom::app
