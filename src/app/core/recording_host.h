#pragma once
// A Host without a window, for the headless harness and for tests: it records what the
// backend asks of the window and answers dialogs from a script.
//
// Every request becomes one JSON record, in the order the requests come:
//   {"event": NAME, "payload": VALUE}
//   {"dialog": "pick_file" | "pick_files" | "pick_folder" | "pick_save_file",
//    "filters": [{"name": ..., "extensions": [...]}], "suggested_name" and "title": ... (save only),
//    "answer": the path, the list of paths, or null}
//   {"window": "close" | "minimize" | "toggle_maximize"}
//   {"window": "set_size", "width": W, "height": H}
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "app/core/host.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

class RecordingHost : public Host {
public:
    // Sees each record as it is made, one at a time and in order; it must not call back
    // into the host.
    using Observer = std::function<void(const Json& record)>;

    explicit RecordingHost(Observer observer = {});

    // Queues answers for the dialogs to come, one per dialog: a string chooses that path
    // (a list of one for pick_files), an array of strings chooses those paths (the first
    // for a one-path dialog; an empty array cancels), null cancels. A dialog with no
    // answer left is cancelled. Refuses anything else, queueing nothing.
    Status add_dialog_answers(const Json& answers);

    std::vector<Json> records() const;

    void emit_event(const std::string& name, const Json& payload) override;
    std::optional<std::string> pick_file(const std::vector<FileFilter>& filters) override;
    std::vector<std::string> pick_files(const std::vector<FileFilter>& filters) override;
    std::optional<std::string> pick_folder() override;
    std::optional<std::string> pick_save_file(const std::vector<FileFilter>& filters,
                                              const std::string& suggested_name,
                                              const std::string& title) override;
    void close_main_window() override;
    void minimize_main_window() override;
    void toggle_maximize_main_window() override;
    void restart_program() override;
    std::optional<std::string> set_main_window_size(double width, double height) override;
    // There is no window thread: the work runs at once, one piece at a time.
    void run_on_ui_thread(std::function<void()> work) override;

private:
    // The next scripted answer as a list of paths; nothing for a cancel.
    std::optional<std::vector<std::string>> next_answer();
    std::optional<std::string> one_path_dialog(Json record);
    void record(Json entry);

    Observer observer_;
    mutable std::mutex mutex_;
    std::deque<Json> answers_;
    std::vector<Json> records_;
    std::recursive_mutex ui_mutex_;
};

}  // namespace voxloom::app
