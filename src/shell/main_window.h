#pragma once
// The main window "main": a frameless GTK window holding the web view, 1000 x 700
// logical pixels at start, centred, never smaller than 800 x 600. Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/close_question.h"
#include "shell/page_input.h"

namespace voxloom::shell {

struct WindowOptions {
    int width_px = 1000;  // logical pixels
    int height_px = 700;
    int min_width_px = 800;
    int min_height_px = 600;
    std::string title = "Voxloom";
};

// Sizes and positions in logical pixels (GTK's own unit), whole numbers.
struct PixelPair {
    int a = 0;
    int b = 0;
};

class MainWindow {
public:
    // `automation`: the view is created for a WebDriver session and loads nothing itself.
    MainWindow(GtkApplication* application, WebKitWebContext* context, WebKitUserContentManager* content,
               bool automation, const WindowOptions& options = {});
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Null once the window is destroyed.
    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }

    PixelPair inner_size() const;      // width, height
    PixelPair outer_size() const;      // width, height
    PixelPair outer_position() const;  // x, y
    bool is_maximized() const;
    // Whether a WebDriver session drives the view (the program's automation mode).
    bool driven_by_automation() const { return view_ && webkit_web_view_is_controlled_by_automation(view_); }
    // Key presses handed to the page's document since it began (without an input method,
    // one for each keydown it sees).
    std::uint64_t key_presses() const { return input_ ? input_->key_presses() : 0; }
    // Key releases handed to the page's document since it began (one keyup for each).
    std::uint64_t key_releases() const { return input_ ? input_->key_releases() : 0; }

    void toggle_maximize();
    // Moves the window with the pointer from the last press on the page (the drag region),
    // while its button is still held.
    void begin_move_drag();
    // Leaves the minimised state, shows itself and takes the focus.
    void present();
    // Sets the inner size in logical pixels; nothing happens when it is that size already
    // (within one pixel).
    void set_inner_size(double width, double height);
    void move_to(int x, int y);

private:
    struct Press {
        guint button = 0;
        gint x_root = 0;
        gint y_root = 0;
        guint32 time = 0;
    };
    // Whether the pointer's `button` is down at this moment.
    bool pointer_button_held(guint button) const;
    static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    static void on_destroy(GtkWidget* widget, gpointer self);
    static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void on_close_answer(GObject* view, GAsyncResult* result, gpointer self);
    // Whether the window stays for now: the page was asked, or is still to answer.
    bool ask_page_before_closing();
    static gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                    WebKitHitTestResult* hit, gpointer self);

    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::optional<Press> last_press_;
    bool maximized_ = false;
    // The user's input on its way to the page, in the order it was made.
    std::unique_ptr<PageInput> input_;
    CloseQuestion close_question_;
    // Cancels a question to the page still unanswered when the window object goes.
    GCancellable* pending_answers_ = nullptr;
};

}  // namespace voxloom::shell
