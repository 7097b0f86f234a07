#include "shell/main_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/logging.h"
#include "shell/callback_guard.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

using log::kAppTarget;

// How long a page may take to answer a close request before the next one closes the
// window all the same (a busy page answers within a second or two).
constexpr std::chrono::milliseconds kCloseAnswerGrace{3000};
// The question to the page, and its answer when it takes the request over (page/BRIDGE.md).
constexpr const char* kCloseQuestionScript =
    "window.__voxloomCloseRequested ? String(window.__voxloomCloseRequested()) : 'close'";
constexpr std::string_view kPageTookOver = "asked";

// Context-menu entries the page keeps: editing the text under the pointer. Navigation,
// opening links and images elsewhere, downloads and the inspector have no place in an
// application window.
constexpr WebKitContextMenuAction kKeptMenuActions[] = {
    WEBKIT_CONTEXT_MENU_ACTION_COPY,           WEBKIT_CONTEXT_MENU_ACTION_CUT,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,          WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
    WEBKIT_CONTEXT_MENU_ACTION_DELETE,         WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
    WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,   WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
    WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
};

// Ends a composition the view's input method holds open in the page with the text it shows,
// as a click in the page ends one. The question that comes next takes the focus, and the page
// leaves a composition open under it: the keys typed once it closes would go on composing in
// the text (a letter held there lost, the next ones out of order).
void commit_open_composition(WebKitWebView* view) {
    WebKitInputMethodContext* method = webkit_web_view_get_input_method_context(view);
    if (!method) return;
    gchar* text = nullptr;
    webkit_input_method_context_get_preedit(method, &text, nullptr, nullptr);
    if (text && *text) {
        webkit_input_method_context_reset(method);
        g_signal_emit_by_name(method, "committed", text);
    }
    g_free(text);
}

bool kept(WebKitContextMenuAction action) {
    return std::find(std::begin(kKeptMenuActions), std::end(kKeptMenuActions), action) != std::end(kKeptMenuActions);
}

}  // namespace

MainWindow::MainWindow(GtkApplication* application, WebKitWebContext* context, WebKitUserContentManager* content,
                       bool automation, const WindowOptions& options)
    : close_question_(kCloseAnswerGrace), pending_answers_(g_cancellable_new()) {
    assert_main_thread();
    GtkWidget* window = gtk_application_window_new(application);
    window_ = GTK_WINDOW(window);
    gtk_window_set_title(window_, options.title.c_str());
    gtk_window_set_decorated(window_, FALSE);
    gtk_window_set_resizable(window_, TRUE);
    gtk_window_set_default_size(window_, options.width_px, options.height_px);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    GdkGeometry limits{};
    limits.min_width = options.min_width_px;
    limits.min_height = options.min_height_px;
    gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                         "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    // The page is a plain document: drawing it without the compositor keeps a second copy of
    // every layer out of the web process (about 110 MiB less when idle) at no visible cost.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    gtk_widget_add_events(GTK_WIDGET(view_), GDK_BUTTON_PRESS_MASK);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    input_ = std::make_unique<PageInput>(view_, content, automation);
    g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);

    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
    gtk_widget_show_all(window);
}

MainWindow::~MainWindow() {
    assert_main_thread();
    g_cancellable_cancel(pending_answers_);
    g_object_unref(pending_answers_);
    input_.reset();
    if (window_) {
        g_signal_handlers_disconnect_by_data(window_, this);
        if (view_) g_signal_handlers_disconnect_by_data(view_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
}

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    guarded("button press", [&] {
        if (event->type == GDK_BUTTON_PRESS)
            static_cast<MainWindow*>(self)->last_press_ =
                Press{event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time};
    });
    return FALSE;  // the page gets the press as always
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    static_cast<MainWindow*>(self)->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    window->window_ = nullptr;
    window->view_ = nullptr;
}

// The window manager's close (the title bar's button, Alt+F4, the task bar) asks the page:
// it closes the window itself, or asks the user about edits no export has written out.
gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    bool keep = false;
    guarded("close request", [&] { keep = static_cast<MainWindow*>(self)->ask_page_before_closing(); });
    return keep ? TRUE : FALSE;
}

bool MainWindow::ask_page_before_closing() {
    if (!view_) return false;
    // The question waits for the page's dialog to be answered (see after_input_taken); the
    // page is not taken for hung meanwhile, nor its unexported work closed away.
    const bool page_in_dialog = input_ && input_->page_dialog_up();
    switch (close_question_.requested(CloseQuestion::Clock::now(), page_in_dialog)) {
    case CloseStep::close:
        log::warn(kAppTarget, "[Voxloom] the page has not answered the request to close; closing the window");
        return false;
    case CloseStep::wait:
        return true;
    case CloseStep::ask_page:
        break;
    }
    // The page is asked once what the user did before the request has reached it.
    auto ask = [this] {
        if (!view_) return;
        commit_open_composition(view_);
        webkit_web_view_evaluate_javascript(view_, kCloseQuestionScript, -1, nullptr, nullptr, pending_answers_,
                                            on_close_answer, this);
    };
    if (input_) input_->after_input_taken(ask);
    else ask();
    return true;
}

void MainWindow::on_close_answer(GObject* view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    // Cancelled: the window object is gone, and `self` with it.
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    std::string answer;
    if (value && jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        answer = text ? text : "";
        g_free(text);
    }
    const std::string failure = error ? error->message : "";
    if (error) g_error_free(error);
    if (value) g_object_unref(value);
    if (cancelled) return;
    guarded("close answer", [&] {
        auto* window = static_cast<MainWindow*>(self);
        window->close_question_.answered();
        if (answer == kPageTookOver || !window->window_) return;
        // No page to ask (none loaded, or it could not answer): nothing of the user's is
        // held there, and the window closes as asked.
        if (!failure.empty()) log::warn(kAppTarget, "[Voxloom] the page could not answer the request to close: " + failure);
        gtk_widget_destroy(GTK_WIDGET(window->window_));
    });
}

gboolean MainWindow::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                     gpointer) {
    gboolean suppressed = FALSE;
    guarded("context menu", [&] {
        GList* items = g_list_copy(webkit_context_menu_get_items(menu));
        for (GList* item = items; item; item = item->next) {
            auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
            if (webkit_context_menu_item_is_separator(entry)) continue;
            if (!kept(webkit_context_menu_item_get_stock_action(entry))) webkit_context_menu_remove(menu, entry);
        }
        g_list_free(items);
        // Separators left at the ends or side by side.
        bool last_was_separator = true;
        items = g_list_copy(webkit_context_menu_get_items(menu));
        for (GList* item = items; item; item = item->next) {
            auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
            const bool separator = webkit_context_menu_item_is_separator(entry);
            if (separator && (last_was_separator || !item->next)) webkit_context_menu_remove(menu, entry);
            else last_was_separator = separator;
        }
        g_list_free(items);
        suppressed = webkit_context_menu_get_n_items(menu) == 0;
    });
    return suppressed;
}

PixelPair MainWindow::inner_size() const {
    assert_main_thread();
    if (!view_) return {};
    return {gtk_widget_get_allocated_width(GTK_WIDGET(view_)), gtk_widget_get_allocated_height(GTK_WIDGET(view_))};
}

PixelPair MainWindow::outer_size() const {
    assert_main_thread();
    if (!window_) return {};
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_, &width, &height);
    return {width, height};
}

PixelPair MainWindow::outer_position() const {
    assert_main_thread();
    if (!window_) return {};
    int x = 0;
    int y = 0;
    gtk_window_get_position(window_, &x, &y);
    return {x, y};
}

bool MainWindow::is_maximized() const {
    assert_main_thread();
    return window_ && (maximized_ || gtk_window_is_maximized(window_));
}

void MainWindow::toggle_maximize() {
    assert_main_thread();
    if (!window_) return;
    if (is_maximized())
        gtk_window_unmaximize(window_);
    else
        gtk_window_maximize(window_);
}

void MainWindow::begin_move_drag() {
    assert_main_thread();
    if (!window_ || !last_press_) return;
    // The page asks once it has the press; a click's release may have come before that. A
    // move begun then would wait for a release still to come, and take the user's next click
    // for it: only a button still held moves the window.
    if (!pointer_button_held(last_press_->button)) return;
    gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_->button), last_press_->x_root,
                               last_press_->y_root, last_press_->time);
}

bool MainWindow::pointer_button_held(guint button) const {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!surface || button < 1 || button > 5) return false;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(surface)));
    if (!pointer) return false;
    GdkModifierType state{};
    // Asks the display server: the state of the pointer now, not that of the events handled.
    gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &state);
    return (state & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

void MainWindow::present() {
    assert_main_thread();
    if (!window_) return;
    gtk_window_deiconify(window_);
    gtk_widget_show(GTK_WIDGET(window_));
    gtk_window_present(window_);
}

void MainWindow::set_inner_size(double width, double height) {
    assert_main_thread();
    if (!window_) return;
    // Compared in the logical pixels the page reads and sends.
    const PixelPair current = inner_size();
    if (std::fabs(current.a - width) < 1 && std::fabs(current.b - height) < 1) return;
    gtk_window_resize(window_, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

void MainWindow::move_to(int x, int y) {
    assert_main_thread();
    if (!window_) return;
    gtk_window_move(window_, x, y);
}

}  // namespace voxloom::shell
