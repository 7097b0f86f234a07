#pragma once
// The backend's window port (app/core/host.h) on GTK: events into the page, native dialogs,
// the main window's operations, the main thread. Safe from any thread: each operation
// hops to the main thread through UiThread.
//
// Events reach the page by evaluating one script each (event_script.h). Until the page
// says it is ready (the built-in "plugin:event|ready"), and again while a new page
// loads, they wait in a bounded queue.
//
// The answers to the page's calls take the same road (PageBridge): one script each, in
// the order they come, but never held back, since the page may wait for an answer before
// it says it is ready. An answer is for the page that made the call: a page loaded since
// has no call of that id and drops it.
#include <cstddef>
#include <deque>
#include <string>

#include "app/core/host.h"
#include "shell/file_dialogs.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {

class MainWindow;

struct EventQueueLimits {
    std::size_t max_waiting_events = 2000;  // beyond this the oldest waiting event is dropped
};

class GtkHost final : public app::Host {
public:
    explicit GtkHost(UiThread& ui, EventQueueLimits limits = {});

    // Main thread. The window, or none once it is gone.
    void attach_window(MainWindow* window);
    MainWindow* window() const { return window_; }
    // Main thread. A page starts loading: events wait again until it is ready.
    void page_loading();
    // Main thread. The page listens: waiting events are delivered in order; how many.
    std::size_t page_ready();

    void emit_event(const std::string& name, const Json& payload) override;
    // Main thread. Hands the answer to a call (event_script.h's answer_script) to the page
    // shown now, when it is the app's own page; with no such page it goes nowhere.
    void deliver_answer(const std::string& script);

    std::optional<std::string> pick_file(const std::vector<app::FileFilter>& filters) override;
    std::vector<std::string> pick_files(const std::vector<app::FileFilter>& filters) override;
    std::optional<std::string> pick_folder() override;
    std::optional<std::string> pick_save_file(const std::vector<app::FileFilter>& filters,
                                              const std::string& suggested_name,
                                              const std::string& title) override;

    void close_main_window() override;
    void minimize_main_window() override;
    void toggle_maximize_main_window() override;
    void restart_program() override;
    std::optional<std::string> set_main_window_size(double width, double height) override;

    void run_on_ui_thread(std::function<void()> work) override;

private:
    void deliver(const std::string& script);  // main thread
    std::vector<std::string> ask(FileDialogRequest::Kind kind, const std::vector<app::FileFilter>& filters,
                                 const std::string& suggested_name, const std::string& title);

    UiThread& ui_;
    const EventQueueLimits limits_;
    // Main thread only.
    MainWindow* window_ = nullptr;
    bool page_ready_ = false;
    std::deque<std::string> waiting_;
    bool overflow_logged_ = false;
};

}  // namespace voxloom::shell
