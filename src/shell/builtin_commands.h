#pragma once
// The shell's built-in commands that the page grant allows (page_grant.h), main thread
// only. Sizes and positions are in logical pixels.
//   plugin:app|name, plugin:app|version            -> "Voxloom", kVersion (common/version.h)
//   plugin:event|ready                             -> how many held-back events it sent
//   plugin:event|listen / unlisten                 -> a listener id / null (listening is the page's)
//   plugin:event|emit / emit_to {event, payload}   -> null; the event goes to the page
//   plugin:log|log {level, message}                -> null; a line of target "webview"
//   plugin:dialog|message {message, title, kind, yes_label, no_label} -> true for yes
//   plugin:dialog|open {multiple, directory, filters, title} -> path, paths or null
//   plugin:dialog|save {filters, defaultPath, title} -> path or null
//   plugin:window|inner_size / outer_size -> {width, height}; outer_position -> {x, y};
//       is_maximized -> bool; key_releases -> the count of key releases handed to the page;
//       key_presses -> the count of key presses handed to the page, answered only while
//       WebDriver drives the view (builtin_for_automation_only, page_grant.h);
//       maximize, unmaximize, minimize, internal_toggle_maximize, close, start_dragging,
//       set_position {x, y} -> null
//   plugin:updater|*                               -> refused: updates are the program's commands
#include <functional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::shell {

class GtkHost;

// Answers one call, once, on the main thread.
using BuiltinReply = std::function<void(Result<Json>)>;

// Runs a granted built-in; a name without a handler here is answered with an error.
void run_builtin(const std::string& name, const Json& args, GtkHost& host, BuiltinReply reply);

// An event name the page may listen to: 1 or more of A-Z a-z 0-9 - / : _.
bool is_valid_event_name(const std::string& name);

}  // namespace voxloom::shell
