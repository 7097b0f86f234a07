#pragma once
// Every key, press, release, motion and scroll the window gives the web view passes here
// first, and reaches the page in the order the user made it (input_order.h): a click waits
// for the keys typed before it, the keys typed after a click wait for the click, and a
// click made while another waits goes after it. The page's document tells what it has seen
// through a small script of the window's own, in a world of its own, which the page cannot
// reach; it is read only while something waits. While the view shows a dialog over the
// page (a script's alert, confirmation or prompt), the keys and clicks are the dialog's and
// pass here untouched; what waited went on to the page before the dialog opened. Main
// thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/input_order.h"
#include "shell/key_copies.h"

namespace voxloom::shell {

class PageInput {
public:
    // `automation`: a WebDriver session drives the view, and its input reaches the page
    // without passing the window.
    PageInput(WebKitWebView* view, WebKitUserContentManager* content, bool automation);
    ~PageInput();
    PageInput(const PageInput&) = delete;
    PageInput& operator=(const PageInput&) = delete;

    // Key presses handed to the page's document since it began: without an input method,
    // one for each keydown it sees, whatever the key.
    std::uint64_t key_presses() const { return order_.key_presses(); }
    // Key releases handed to the page's document since it began: one keyup for each, whatever
    // the key and with an input method too.
    std::uint64_t key_releases() const { return order_.key_releases(); }

    // Runs `then` once every event the user made so far has reached the page (or is found
    // never to reach it), with the same patience as an event that waits: at once when
    // nothing waits or is on its way. The window manager's close comes outside the user's
    // order; asked before that, the page's question overtook clicks and keys made before it.
    void after_input_taken(std::function<void()> then);
    // Whether the view shows a dialog of the page's script (an alert, a confirmation, a
    // prompt), which stops the script until the user answers it. What waits for all input
    // taken waits for that answer too.
    bool page_dialog_up() const { return order_.dialog_up(); }

    // Where a press or release went on to the view (the view's coordinates), and which one.
    struct Point {
        double x = 0;
        double y = 0;
        std::uint64_t serial = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // A question to the page: the document it was asked of, and the press and release on
    // their way it asked about.
    struct Asked {
        PageInput* input;
        std::uint64_t document;
        std::optional<Point> press;
        std::optional<Point> release;
    };

private:
    struct FreeEvent {
        void operator()(GdkEvent* event) const { gdk_event_free(event); }
    };
    using EventCopy = std::unique_ptr<GdkEvent, FreeEvent>;

    static gboolean on_event(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean on_key_passed_on(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self);
    static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
    static void on_child_removed(GtkContainer* view, GtkWidget* child, gpointer self);
    static gboolean on_tick(gpointer self);
    static void on_seen(GObject* view, GAsyncResult* result, gpointer self);

    // Whether the event stops here (it waits, or is dropped).
    bool arrive(GdkEvent* event);
    void hand_on(std::vector<EventCopy> events);
    // Runs what waited for all input to be taken, once it is.
    void run_after_taken();
    bool ticking_needed() { return order_.waiting() || !after_taken_.empty(); }
    void note_point(const GdkEvent& event);
    void ask_page();
    void tick();
    void start_ticking();

    WebKitWebView* view_;
    bool automation_;
    InputOrder<EventCopy> order_;
    std::chrono::steady_clock::time_point last_input_{};
    KeyCopies copies_;
    // The key event this window has just counted as handed, until the view has taken it.
    std::optional<KeyEventFields> counted_key_;
    // The latest press and release handed, until the page is found to take no mouse event
    // where they landed.
    std::optional<Point> press_point_;
    std::optional<Point> release_point_;
    std::uint64_t points_handed_ = 0;
    bool replaying_ = false;
    bool asking_ = false;
    // Which document an answer is about: answers from an earlier one are not read.
    std::uint64_t document_ = 0;
    guint tick_source_ = 0;
    std::vector<std::function<void()>> after_taken_;
    // Cancels the question on its way when this object goes.
    GCancellable* questions_ = nullptr;
};

}  // namespace voxloom::shell
