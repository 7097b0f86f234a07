#include "shell/shell_app.h"

#include <glib-unix.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/assembly/command_bodies.h"
#include "app/support/launcher_repair.h"
#include "app/updates/update_commands.h"
#include "app/core/background_threads.h"
#include "app/engine/engine_process.h"
#include "app/models/startup_model_check.h"
#include "app/online/ytdlp_update.h"
#include "app/window/window_commands.h"
#include "common/detached_thread.h"
#include "common/engine_paths.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/program_icon.h"
#include "shell/app_uri.h"
#include "shell/bridge_script.h"
#include "shell/callback_guard.h"
#include "shell/default_save_path.h"
#include "shell/native_drop.h"
#include "shell/page_policy.h"
#include "shell/startup_lines.h"
#include "shell/web_context.h"

namespace voxloom::shell {
namespace {

using log::kAppTarget;

constexpr const char* kApplicationId = "com.voxloom.app";
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::chrono::seconds kBackgroundGrace{5};
// How far below the window's priority the engine's batch work runs (a niceness ten above
// the window's).
constexpr int kEngineBatchStepsBelowWindow = 10;

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
    std::vector<std::string> argv;
    gint argc = 0;
    gchar** raw = g_application_command_line_get_arguments(command_line, &argc);
    for (gint i = 0; i < argc; ++i) argv.emplace_back(raw[i] ? raw[i] : "");
    g_strfreev(raw);
    return argv;
}

// Every command body of the build; the window commands unless the areas bring them.
app::CommandBodies command_bodies() {
    app::CommandBodies bodies = app::all_command_bodies();
    for (auto& [name, body] : app::window_command_bodies()) bodies.emplace(name, std::move(body));
    return bodies;
}

}  // namespace

ShellApp::ShellApp(ShellOptions options) : options_(options) {}

ShellApp::~ShellApp() {
    assert_main_thread();
    // Commands still running are released from any wait on the window, then finished.
    ui_.close();
    dispatcher_.reset();
    if (bridge_) bridge_->set_dispatcher(nullptr);
    window_holder_.reset();
    bridge_.reset();
    if (content_) g_object_unref(content_);
    if (context_) g_object_unref(context_);
    if (application_) g_object_unref(application_);
}

int ShellApp::run(int argc, char** argv) {
    ui_.bind_current();
    // The WebDriver session owns its program: it never hands over to a running one.
    const auto flags = GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE |
                                         (options_.automation ? G_APPLICATION_NON_UNIQUE : 0));
    application_ = gtk_application_new(kApplicationId, flags);
    g_signal_connect(application_, "command-line", G_CALLBACK(on_command_line), this);
    g_signal_connect(application_, "shutdown", G_CALLBACK(on_shutdown), this);
    for (const int signal : kQuitSignals) g_unix_signal_add(signal, on_quit_signal, this);
    const int status = g_application_run(G_APPLICATION(application_), argc, argv);
    const int code = exit_status_ != 0 ? exit_status_ : status;
    // Model downloads and checks report through the host: it and the window stay until they
    // end (their children ended with the job). One that hangs is not waited for forever.
    if (!app::background_threads().finish(kBackgroundGrace)) {
        log::warn(kAppTarget, "[Voxloom] background work still running at exit; leaving without waiting");
        std::_Exit(code);
    }
    return code;
}

gint ShellApp::on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self) {
    auto* shell = static_cast<ShellApp*>(self);
    if (g_application_command_line_get_is_remote(command_line) || shell->opened_) {
        guarded("second launch", [&] { shell->on_second_launch(arguments_of(command_line)); });
        return 0;
    }
    shell->opened_ = true;
    // Start-up either brings the window up with everything behind it, or ends the program.
    std::string failure = "unknown error";
    bool opened = false;
    guarded("start-up", [&] {
        const Status status = shell->open_main_window();
        opened = status.ok();
        if (!opened) failure = status.error();
    });
    if (!opened) {
        std::fprintf(stderr, "Voxloom: start-up failed: %s\n", failure.c_str());
        shell->exit_status_ = 1;
        g_application_quit(G_APPLICATION(shell->application_));
    }
    return 0;
}

void ShellApp::on_shutdown(GApplication*, gpointer) {
    // The engine and every child of the program's job end with the program, however the
    // window was closed. close_window has done so already when it was the way out.
    guarded("exit", [] {
        app::background_threads().refuse_new();  // nothing new starts behind the engine's end
        app::kill_engine();
    });
}

gboolean ShellApp::on_quit_signal(gpointer self) {
    guarded("quit signal", [&] {
        auto* shell = static_cast<ShellApp*>(self);
        log::info(kAppTarget, "[Voxloom] asked to quit by a signal");
        g_application_quit(G_APPLICATION(shell->application_));
    });
    return G_SOURCE_CONTINUE;
}

Status ShellApp::open_main_window() {
    assert_main_thread();
    // The saved save path is in memory before any window exists.
    state_ = std::make_unique<app::AppState>();
    host_ = std::make_unique<GtkHost>(ui_);

    context_ = create_web_context(WebContextOptions{options_.automation}, ui_, &window_);
    content_ = webkit_user_content_manager_new();
    const std::string script(bridge_script());
    WebKitUserScript* bridge = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, bridge);
    webkit_user_script_unref(bridge);
    bridge_ = std::make_unique<PageBridge>(content_, *host_);

    // The program's icon sits in the icon theme beside the program (build and release tree).
    if (auto folder = engine::program_dir())
        gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), icon::theme_dir(*folder).c_str());
    gtk_window_set_default_icon_name(icon::kIconName);
    window_holder_ = std::make_unique<MainWindow>(application_, context_, content_, options_.automation);
    window_ = window_holder_.get();
    host_->attach_window(window_);
    apply_page_policy(window_->view(), *host_, PagePolicyOptions{options_.automation});

    if (Status ready = setup(); !ready) return ready;
    // The WebDriver session loads its own pages.
    if (!options_.automation) webkit_web_view_load_uri(window_->view(), app_start_uri().c_str());
    return Status::success();
}

Status ShellApp::setup() {
    if (Status logging = log::start_desktop_log(); !logging)
        return make_error("the log file could not be opened: " + logging.error());
    if (!options_.updater_config.empty()) {
        auto config = app::updater_config_from_file(options_.updater_config);
        if (!config) return make_error(config.error());
        app::set_updater_config(std::move(config).value());
    } else if (options_.automation) {
        // A test that names no update server reaches none: its checks fail instead.
        app::UpdaterConfig config = app::builtin_updater_config();
        config.endpoints.clear();
        app::set_updater_config(std::move(config));
    }
    log::info(kAppTarget, std::string(40, '='));
    log::info(kAppTarget, "[Voxloom] App starting up...");
    log::info(kAppTarget, cwd_line());
    log::info(kAppTarget, exe_line());
    if (!options_.automation && !g_application_get_dbus_connection(G_APPLICATION(application_)))
        log::warn(kAppTarget,
                  "[Voxloom] 没有会话总线，单实例不可用：本次启动按独立实例运行，再次启动会另开窗口");

    app::spawn_launcher_repair();
    app::spawn_startup_update_check(*host_);
    // The decoders of a file job may take every core for minutes: they run well below the
    // window, whose threads take each key and draw it, and have every core the window
    // leaves. The engine's server and the live dictation keep the window's priority, so
    // that a dictation keeps up beside other programs. (voxloom-cmd and voxl run all of
    // their engines' work at their own priority.)
    app::set_engine_batch_priority_steps(kEngineBatchStepsBelowWindow);
    start_detached_thread(app::engine_boot_thread);
    app::start_startup_ytdlp_update();
    app::start_delayed_model_check(*host_);

    apply_default_save_path(*state_, folders::user_dir(folders::UserDir::Downloads));

    if (window_ && window_->view()) {
        log::info(kAppTarget, "[Voxloom][DnD] drag-drop listener registered on main window");
        attach_native_drop(window_->view(), *host_);
    } else {
        log::warn(kAppTarget, "[Voxloom] Could not get main window for drag-drop listener");
    }

    dispatcher_ = std::make_unique<app::CommandDispatcher>(*state_, *host_, command_bodies());
    bridge_->set_dispatcher(dispatcher_.get());
    return Status::success();
}

void ShellApp::on_second_launch(const std::vector<std::string>& argv) {
    log::info(kAppTarget, second_instance_line(argv));
    if (!window_ || !window_->window()) {
        log::warn(kAppTarget, "[Voxloom] 单实例回调里找不到 main 窗口");
        return;
    }
    window_->present();
}

}  // namespace voxloom::shell
