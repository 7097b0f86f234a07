#pragma once
// The desktop program: a GtkApplication that keeps one instance per session, opens the
// main window with the page, starts the backend around it and ends the program's
// children when it exits.
//
// First launch: the managed state, the web context with the program's schemes, the
// window, then the setup (log file, start banner, engine start, default save path, drop
// listener, command dispatcher). A later launch in the same session opens nothing: its
// arguments reach this instance, which logs them and brings its window to the front.
// Exit (the last window closed, or SIGTERM/SIGINT/SIGHUP): the engine and every child
// of the program's job end.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/app_state.h"
#include "app/core/command_dispatcher.h"
#include "common/result.h"
#include "shell/gtk_host.h"
#include "shell/main_window.h"
#include "shell/page_bridge.h"
#include "shell/shell_options.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {

class ShellApp {
public:
    explicit ShellApp(ShellOptions options);
    ~ShellApp();
    ShellApp(const ShellApp&) = delete;
    ShellApp& operator=(const ShellApp&) = delete;

    // Runs until the program ends; the exit status.
    int run(int argc, char** argv);

private:
    static gint on_command_line(GApplication* application, GApplicationCommandLine* command_line, gpointer self);
    static void on_shutdown(GApplication* application, gpointer self);
    static gboolean on_quit_signal(gpointer self);

    // The first launch of this instance: everything up to the running window.
    Status open_main_window();
    Status setup();
    void on_second_launch(const std::vector<std::string>& argv);

    ShellOptions options_;
    GtkApplication* application_ = nullptr;
    UiThread& ui_ = ui_thread();
    std::unique_ptr<app::AppState> state_;
    std::unique_ptr<GtkHost> host_;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    std::unique_ptr<PageBridge> bridge_;
    MainWindow* window_ = nullptr;  // owned by window_holder_; read by the automation hook
    std::unique_ptr<MainWindow> window_holder_;
    std::unique_ptr<app::CommandDispatcher> dispatcher_;
    bool opened_ = false;
    int exit_status_ = 0;
};

}  // namespace voxloom::shell
