/*
 * Carries the backend's window requests to GTK's main thread, where all the host's mutable fields
 * are read and written. emit_event builds its script on the caller's thread. On the main thread
 * that script is evaluated at once or queued, up to a limit, until page_ready drains the queue in
 * order. The file pickers and the size setter get the main thread's answer through
 * UiThread::await. Window operations log, or fail, when attach_window has left no window.
 */
#include "shell/gtk_host.h"

#include <webkit2/webkit2.h>

#include "common/logging.h"
#include "shell/app_uri.h"
#include "shell/event_script.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/restart.h"

namespace voxloom::shell {
namespace {

using log::kAppTarget;
using Kind = FileDialogRequest::Kind;

}  // namespace

GtkHost::GtkHost(UiThread& ui, EventQueueLimits limits) : ui_(ui), limits_(limits) {}

void GtkHost::attach_window(MainWindow* window) {
    assert_main_thread();
    window_ = window;
}

void GtkHost::page_loading() {
    assert_main_thread();
    // Events that wait are kept for the new page: they may have been sent before the
    // first page started loading at all.
    page_ready_ = false;
}

// Drains oldest first; the returned number counts the scripts taken from the queue, whatever
// deliver then did with each.
std::size_t GtkHost::page_ready() {
    assert_main_thread();
    page_ready_ = true;
    std::size_t sent = 0;
    while (!waiting_.empty()) {
        const std::string script = std::move(waiting_.front());
        waiting_.pop_front();
        deliver(script);
        ++sent;
    }
    return sent;
}

void GtkHost::emit_event(const std::string& name, const Json& payload) {
    // Serialised on the caller's thread: the main thread only hands the text over.
    ui_.run([this, script = event_script(name, payload)]() mutable {
        // Delivered now only when the page is ready and a view exists; a ready page with no view
        // still queues.
        if (page_ready_ && window_ && window_->view()) {
            deliver(script);
            return;
        }
        // A full queue loses its oldest script before the push, so it never grows past the limit:
        // with limit 2, A and B queued and C emitted, it keeps B and C.
        if (waiting_.size() >= limits_.max_waiting_events) {
            waiting_.pop_front();
            // Nothing here clears the flag, so a host warns about dropped events once.
            if (!overflow_logged_) {
                overflow_logged_ = true;
                log::warn(kAppTarget, "[Voxloom] the page is not listening; the oldest waiting events are dropped");
            }
        }
        waiting_.push_back(std::move(script));
    });
}

void GtkHost::deliver(const std::string& script) {
    assert_main_thread();
    if (!window_ || !window_->view()) return;
    // Fire and forget: no world name, source URI, cancellable or callback, so the script's result
    // and errors are never read.
    webkit_web_view_evaluate_javascript(window_->view(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void GtkHost::deliver_answer(const std::string& script) {
    assert_main_thread();
    if (!window_ || !window_->view()) return;
    const char* uri = webkit_web_view_get_uri(window_->view());
    // Only a page on the app's own origin gets answers; a view that has navigated elsewhere, or
    // has no URI yet, gets none.
    if (!uri || !is_app_origin_uri(uri)) return;
    deliver(script);
}

std::vector<std::string> GtkHost::ask(Kind kind, const std::vector<app::FileFilter>& filters,
                                      const std::string& suggested_name, const std::string& title) {
    FileDialogRequest request;
    request.kind = kind;
    request.filters = filters;
    request.suggested_name = suggested_name;
    request.title = title;
    // The request is copied into the closure, which runs on the main thread; the calling thread
    // gets its result from await once finish is called.
    auto answer = ui_.await<std::vector<std::string>>([this, request](auto finish) {
        assert_main_thread();
        // Without the main window the dialog still opens, without an owner.
        show_file_dialog(window_ ? window_->window() : nullptr, request, std::move(finish));
    });
    // No value from await is treated like a cancelled dialog: an empty list.
    return answer.value_or(std::vector<std::string>{});
}

std::optional<std::string> GtkHost::pick_file(const std::vector<app::FileFilter>& filters) {
    auto paths = ask(Kind::OpenOne, filters, "", "");
    // pick_file, pick_folder and pick_save_file each keep only the first path, or return nothing
    // on cancel.
    if (paths.empty()) return std::nullopt;
    return paths.front();
}

std::vector<std::string> GtkHost::pick_files(const std::vector<app::FileFilter>& filters) {
    return ask(Kind::OpenMany, filters, "", "");
}

std::optional<std::string> GtkHost::pick_folder() {
    auto paths = ask(Kind::Folder, {}, "", "");
    if (paths.empty()) return std::nullopt;
    return paths.front();
}

std::optional<std::string> GtkHost::pick_save_file(const std::vector<app::FileFilter>& filters,
                                                   const std::string& suggested_name,
                                                   const std::string& title) {
    auto paths = ask(Kind::Save, filters, suggested_name, title);
    if (paths.empty()) return std::nullopt;
    return paths.front();
}

void GtkHost::close_main_window() {
    ui_.run([this] {
        if (!window_ || !window_->window()) {
            log::warn(kAppTarget, "[Voxloom] close_window: main window not found");
            return;
        }
        assert_main_thread();
        // Destroyed rather than asked to close: a request to close is ignored while a
        // modal dialog of the window is open, and the program would stay without engine.
        gtk_widget_destroy(GTK_WIDGET(window_->window()));
    });
}

void GtkHost::minimize_main_window() {
    ui_.run([this] {
        if (!window_ || !window_->window()) {
            log::warn(kAppTarget, "[Voxloom] minimize_window: main window not found");
            return;
        }
        assert_main_thread();
        gtk_window_iconify(window_->window());
    });
}

void GtkHost::toggle_maximize_main_window() {
    ui_.run([this] {
        if (!window_ || !window_->window()) {
            log::warn(kAppTarget, "[Voxloom] maximize_window: main window not found");
            return;
        }
        window_->toggle_maximize();
    });
}

std::optional<std::string> GtkHost::set_main_window_size(double width, double height) {
    // Two optionals: the outer one says whether await produced an answer, and the inner one holds
    // the error text, with nullopt meaning the size was applied; no answer is reported like a
    // missing window.
    auto answer = ui_.await<std::optional<std::string>>([this, width, height](auto finish) {
        if (!window_ || !window_->window()) {
            finish(std::string("main window not found"));
            return;
        }
        window_->set_inner_size(width, height);
        finish(std::nullopt);
    });
    if (!answer) return std::string("main window not found");
    return *answer;
}

void GtkHost::restart_program() { request_restart(); }

void GtkHost::run_on_ui_thread(std::function<void()> work) { ui_.run(std::move(work)); }

}  // namespace voxloom::shell
