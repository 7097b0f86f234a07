/*
 * Implements the main-thread gate: a UiThread that is created once and never freed records which
 * thread is the main one. Work from other threads reaches that thread as GLib idle sources on the
 * default context. Each posted job is a heap std::function owned by its source: run_posted calls
 * it once and returns G_SOURCE_REMOVE, and GLib then calls delete_posted to free it. A
 * mutex-guarded closed_ flag is checked both when posting and when a job runs, so work after
 * close() does nothing, and close() wakes await's waiters.
 */
#include "shell/ui_thread.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/logging.h"

namespace voxloom::shell {
namespace {

gboolean run_posted(gpointer data) {
    auto* work = static_cast<std::function<void()>*>(data);
    (*work)();
    return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void iterate_main_loop_once() {
    assert_main_thread();
    // TRUE blocks until some source is ready; the null context is the default one that post() adds
    // its idle sources to.
    g_main_context_iteration(nullptr, TRUE);
}

void assert_main_thread(const char* function, const char* file, int line) {
#if VOXLOOM_MAIN_THREAD_CHECK
    if (ui_thread().is_current()) return;
    const std::string text = std::string("[Voxloom] ") + function + " (" + file + ":" + std::to_string(line) +
                             ") was reached off the window's main thread" +
                             (ui_thread().is_bound() ? "" : " (no main thread bound yet)");
    log::error(log::kAppTarget, text);
    std::fprintf(stderr, "Voxloom: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
#else
    (void)function;
    (void)file;
    (void)line;
#endif
}

UiThread& ui_thread() {
    static UiThread* const instance = new UiThread();  // never destroyed: see the header
    return *instance;
}

void UiThread::bind_current() {
    std::lock_guard guard(mutex_);
    main_ = std::this_thread::get_id();
}

bool UiThread::is_current() const {
    std::lock_guard guard(mutex_);
    return main_ == std::this_thread::get_id();
}

bool UiThread::is_bound() const {
    std::lock_guard guard(mutex_);
    return main_.has_value();
}

void UiThread::run(std::function<void()> work) {
    if (is_current()) {
        if (!closed()) work();
        return;
    }
    post(std::move(work));
}

void UiThread::post(std::function<void()> work) {
    if (closed()) return;
    // The work checks again when it runs: the loop may close in between.
    auto* posted = new std::function<void()>([this, work = std::move(work)] {
        if (!closed()) work();
    });
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, posted, delete_posted);
}

void UiThread::close() {
    {
        std::lock_guard guard(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool UiThread::closed() const {
    std::lock_guard guard(mutex_);
    return closed_;
}

}  // namespace voxloom::shell
