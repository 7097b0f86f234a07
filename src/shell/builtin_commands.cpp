/*
 * Dispatches the page's built-in shell commands by name. run_builtin first refuses automation-only
 * names unless WebDriver drives the window, then runs the matching handler from kBuiltins, refuses
 * updater names, and answers any other name with an error. Each handler answers through the
 * BuiltinReply either at once or later: the message dialog keeps the reply in its signal
 * connection, and the file dialogs keep it in their completion callback. Arguments are read
 * leniently, so a missing or wrongly typed field counts as empty, false or null.
 */
#include "shell/builtin_commands.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>

#include "common/logging.h"
#include "common/version.h"
#include "shell/callback_guard.h"
#include "shell/file_dialogs.h"
#include "shell/gtk_host.h"
#include "shell/main_window.h"
#include "shell/page_grant.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

// The log target for every line that plugin:log|log writes.
constexpr std::string_view kPageLogTarget = "webview";

using Handler = void (*)(const Json& args, GtkHost& host, BuiltinReply& reply);

// Returns an empty string when args is not an object, the key is absent, or the value is not a
// string. Callers cannot tell a missing field from an empty one.
std::string text_arg(const Json& args, const char* key) {
    if (!args.is_object()) return {};
    auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// True only for a JSON boolean true. The string "true" and the number 1 both count as false.
bool flag_arg(const Json& args, const char* key) {
    if (!args.is_object()) return false;
    auto it = args.find(key);
    return it != args.end() && it->is_boolean() && it->get<bool>();
}

// Null both when the host has no MainWindow and when its GtkWindow is already gone.
MainWindow* live_window(GtkHost& host) {
    MainWindow* window = host.window();
    return window && window->window() ? window : nullptr;
}

// For example, a pair of 800 and 600 with "width" and "height" gives {"width":800,"height":600}.
Json pair_json(PixelPair pair, const char* first, const char* second) { return Json{{first, pair.a}, {second, pair.b}}; }

// Window operations answer "main window not found" once the window is gone.
template <class Work>
void with_window(GtkHost& host, BuiltinReply& reply, Work work) {
    // The reply is called exactly once on either path, either with the error or with the Result
    // that work returns.
    MainWindow* window = live_window(host);
    if (!window) {
        reply(make_error("main window not found"));
        return;
    }
    reply(work(*window));
}

std::uint64_t next_listener_id() {
    // Starts at 1 and grows with each call for the life of the process. The id does not register
    // anything, because listening is handled on the page.
    static std::uint64_t last = 0;  // main thread only
    return ++last;
}

// The filters of a dialog call: [{"name": "...", "extensions": ["mp3", ...]}, ...].
std::vector<app::FileFilter> filters_arg(const Json& args) {
    // Entries that are not objects are skipped, and extensions that are not strings are dropped.
    // An entry without a name is kept with an empty name.
    std::vector<app::FileFilter> filters;
    if (!args.is_object() || !args.contains("filters") || !args["filters"].is_array()) return filters;
    for (const Json& entry : args["filters"]) {
        if (!entry.is_object()) continue;
        app::FileFilter filter{text_arg(entry, "name"), {}};
        if (entry.contains("extensions") && entry["extensions"].is_array())
            for (const Json& extension : entry["extensions"])
                if (extension.is_string()) filter.extensions.push_back(extension.get<std::string>());
        filters.push_back(std::move(filter));
    }
    return filters;
}

log::Level page_log_level(const Json& level) {
    // The page's levels: 1 trace, 2 debug, 3 info, 4 warn, 5 error (or their names).
    static constexpr struct {
        int number;
        std::string_view name;
        log::Level level;
    } kLevels[] = {{1, "trace", log::Level::Trace}, {2, "debug", log::Level::Debug}, {3, "info", log::Level::Info},
                   {4, "warn", log::Level::Warn},   {5, "error", log::Level::Error}};
    // Names are compared by exact case, so "WARN", 0, 6, a float and null all fall through to
    // Info.
    for (const auto& row : kLevels)
        if ((level.is_number_integer() && level.get<int>() == row.number) ||
            (level.is_string() && level.get<std::string>() == row.name))
            return row.level;
    return log::Level::Info;
}

struct MessageKind {
    std::string_view name;
    GtkMessageType type;
};

// A missing or unknown "kind" leaves the dialog as a question.
constexpr MessageKind kMessageKinds[] = {
    {"info", GTK_MESSAGE_INFO}, {"warning", GTK_MESSAGE_WARNING}, {"error", GTK_MESSAGE_ERROR}};

// The reply is held by the signal's connection: a dialog destroyed with its window, never
// answered, lets go of it (and the call behind it is answered with an error).
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
    assert_main_thread();
    // Taking the reply out and leaving null in the holder means the call is answered at most once.
    // The holder itself is deleted by the connection's destroy notify.
    BuiltinReply reply = std::exchange(*static_cast<BuiltinReply*>(data), nullptr);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    // Only the yes button gives true. The no button, or closing the dialog, gives false.
    if (reply) guarded("message dialog answer", [&] { reply(Json(response == GTK_RESPONSE_YES)); });
}

// A yes/no question; true only when the user chose yes (closing the dialog is no).
void show_message(const Json& args, GtkHost& host, BuiltinReply& reply) {
    // The reply is moved into the heap holder below, so the caller's reply is empty after this
    // returns, and the answer comes from on_message_response.
    GtkMessageType type = GTK_MESSAGE_QUESTION;
    for (const auto& row : kMessageKinds)
        if (text_arg(args, "kind") == row.name) type = row.type;
    MainWindow* window = live_window(host);
    // The text is shown as text: "%s" keeps it out of the format, and no markup is read.
    GtkWidget* dialog = gtk_message_dialog_new(window ? window->window() : nullptr,
                                               GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                               GTK_BUTTONS_NONE, "%s", text_arg(args, "message").c_str());
    const std::string no_label = text_arg(args, "no_label");
    const std::string yes_label = text_arg(args, "yes_label");
    // The underscore in the default labels marks the keyboard mnemonic. Custom labels are used as
    // given.
    gtk_dialog_add_button(GTK_DIALOG(dialog), no_label.empty() ? "_No" : no_label.c_str(), GTK_RESPONSE_NO);
    gtk_dialog_add_button(GTK_DIALOG(dialog), yes_label.empty() ? "_Yes" : yes_label.c_str(), GTK_RESPONSE_YES);
    // Enter chooses yes.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    const std::string title = text_arg(args, "title");
    gtk_window_set_title(GTK_WINDOW(dialog), title.empty() ? "Voxloom" : title.c_str());
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), new BuiltinReply(std::move(reply)),
                          [](gpointer data, GClosure*) { delete static_cast<BuiltinReply*>(data); }, GConnectFlags(0));
    gtk_widget_show(dialog);
}

void show_open(const Json& args, GtkHost& host, BuiltinReply& reply) {
    FileDialogRequest request;
    const bool many = flag_arg(args, "multiple");
    // directory takes precedence over multiple. With both set, a folder dialog opens, but because
    // many is true its answer is still an array.
    request.kind = flag_arg(args, "directory") ? FileDialogRequest::Kind::Folder
                   : many                      ? FileDialogRequest::Kind::OpenMany
                                               : FileDialogRequest::Kind::OpenOne;
    request.filters = filters_arg(args);
    request.title = text_arg(args, "title");
    MainWindow* window = live_window(host);
    show_file_dialog(window ? window->window() : nullptr, request,
                     [reply = std::move(reply), many](std::vector<std::string> paths) {
                         if (many) {
                             // A cancelled dialog gives no paths, which is answered with null.
                             reply(paths.empty() ? Json() : Json(paths));
                             return;
                         }
                         reply(paths.empty() ? Json() : Json(paths.front()));
                     });
}

void show_save(const Json& args, GtkHost& host, BuiltinReply& reply) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.filters = filters_arg(args);
    request.title = text_arg(args, "title");
    // Only the file name is suggested: "dir/song.mp3" becomes "song.mp3", and the directory part
    // is dropped.
    request.suggested_name = std::filesystem::path(text_arg(args, "defaultPath")).filename().string();
    MainWindow* window = live_window(host);
    show_file_dialog(window ? window->window() : nullptr, request, [reply = std::move(reply)](auto paths) {
        reply(paths.empty() ? Json() : Json(paths.front()));
    });
}

struct BuiltinRow {
    std::string_view name;
    Handler handler;
};

// clang-format off
// The page sends an event to itself.
void emit_page_event(const Json& args, GtkHost& host, BuiltinReply& reply) {
    // Event names follow the same rule as listen. A missing payload is sent as null, and the call
    // is answered after host.emit_event returns.
    const std::string event = text_arg(args, "event");
    if (!is_valid_event_name(event)) {
        reply(make_error("invalid event name: " + event));
        return;
    }
    host.emit_event(event, args.is_object() && args.contains("payload") ? args["payload"] : Json());
    reply(Json());
}

// Searched linearly by run_builtin, and the first row with the name wins. Each handler must
// answer, or hand the reply on, exactly once.
const BuiltinRow kBuiltins[] = {
    {"plugin:app|name", [](const Json&, GtkHost&, BuiltinReply& reply) { reply(Json("Voxloom")); }},
    {"plugin:app|version", [](const Json&, GtkHost&, BuiltinReply& reply) { reply(Json(kVersion)); }},
    {"plugin:event|listen", [](const Json& args, GtkHost&, BuiltinReply& reply) {
        const std::string event = text_arg(args, "event");
        if (!is_valid_event_name(event)) {
            reply(make_error("invalid event name: " + event));
            return;
        }
        // Only the name is checked. The id is returned without recording the listener anywhere.
        reply(Json(next_listener_id()));
    }},
    {"plugin:event|unlisten", [](const Json&, GtkHost&, BuiltinReply& reply) { reply(Json()); }},
    {"plugin:event|ready", [](const Json&, GtkHost& host, BuiltinReply& reply) { reply(Json(host.page_ready())); }},
    {"plugin:event|emit", emit_page_event},
    // One window, one page: every target is the page itself.
    {"plugin:event|emit_to", emit_page_event},
    {"plugin:log|log", [](const Json& args, GtkHost&, BuiltinReply& reply) {
        // A missing level becomes null, which page_log_level maps to Info.
        log::write(page_log_level(args.is_object() && args.contains("level") ? args["level"] : Json()), kPageLogTarget,
                   text_arg(args, "message"));
        reply(Json());
    }},
    {"plugin:dialog|message", show_message},
    {"plugin:dialog|open", show_open},
    {"plugin:dialog|save", show_save},
    {"plugin:window|close", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        // As close_window does: destroyed, so an open dialog cannot keep it.
        with_window(host, reply, [](MainWindow& w) {
            gtk_widget_destroy(GTK_WIDGET(w.window()));
            return Result<Json>(Json());
        });
    }},
    {"plugin:window|inner_size", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { return Result<Json>(pair_json(w.inner_size(), "width", "height")); });
    }},
    {"plugin:window|outer_size", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { return Result<Json>(pair_json(w.outer_size(), "width", "height")); });
    }},
    {"plugin:window|outer_position", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { return Result<Json>(pair_json(w.outer_position(), "x", "y")); });
    }},
    {"plugin:window|is_maximized", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { return Result<Json>(Json(w.is_maximized())); });
    }},
    {"plugin:window|maximize", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { gtk_window_maximize(w.window()); return Result<Json>(Json()); });
    }},
    {"plugin:window|unmaximize", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { gtk_window_unmaximize(w.window()); return Result<Json>(Json()); });
    }},
    {"plugin:window|minimize", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { gtk_window_iconify(w.window()); return Result<Json>(Json()); });
    }},
    {"plugin:window|internal_toggle_maximize", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { w.toggle_maximize(); return Result<Json>(Json()); });
    }},
    {"plugin:window|key_presses", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { return Result<Json>(Json(w.key_presses())); });
    }},
    {"plugin:window|key_releases", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { return Result<Json>(Json(w.key_releases())); });
    }},
    {"plugin:window|start_dragging", [](const Json&, GtkHost& host, BuiltinReply& reply) {
        with_window(host, reply, [](MainWindow& w) { w.begin_move_drag(); return Result<Json>(Json()); });
    }},
    {"plugin:window|set_position", [](const Json& args, GtkHost& host, BuiltinReply& reply) {
        // Accepts both {"value": {x, y}} and a bare {x, y}. The reference is captured by the
        // lambda below, which is safe because with_window runs it before returning.
        const Json& at = args.is_object() && args.contains("value") ? args["value"] : args;
        if (!at.is_object() || !at.contains("x") || !at.contains("y") || !at["x"].is_number() || !at["y"].is_number()) {
            reply(make_error("set_position needs the numbers x and y"));
            return;
        }
        with_window(host, reply, [&](MainWindow& w) {
            w.move_to(at["x"].get<int>(), at["y"].get<int>());
            return Result<Json>(Json());
        });
    }},
};
// clang-format on

// The shell's updater is not what updates the program: the program's own update
// commands do, with the updater settings as data.
constexpr std::string_view kUpdaterBuiltins[] = {"plugin:updater|check", "plugin:updater|download",
                                                  "plugin:updater|download_and_install", "plugin:updater|install"};

}  // namespace

// For example, "app:ready" and "a/b_c-1" pass, while "", "a b" and "a.b" fail.
bool is_valid_event_name(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '/' || c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void run_builtin(const std::string& name, const Json& args, GtkHost& host, BuiltinReply reply) {
    assert_main_thread();
    // This check runs before the table lookup. A name is refused only when a live window exists
    // and is not driven by automation. Without a window the call falls through, and with_window
    // answers "main window not found".
    if (builtin_for_automation_only(name)) {
        const MainWindow* window = live_window(host);
        if (window && !window->driven_by_automation()) {
            reply(make_error(acl_refusal(name)));
            return;
        }
    }
    for (const BuiltinRow& row : kBuiltins) {
        if (row.name == name) {
            row.handler(args, host, reply);
            return;
        }
    }
    // Updater names get their own error so the page learns where updates are handled.
    for (std::string_view updater : kUpdaterBuiltins) {
        if (updater == name) {
            reply(make_error("updates go through the program's own update commands"));
            return;
        }
    }
    reply(make_error("built-in command " + name + " is not available"));
}

}  // namespace voxloom::shell
