#include "app/window/window_commands.h"

#include <cmath>

#include "app/core/host.h"
#include "app/engine/engine_process.h"
#include "common/detached_thread.h"
#include "common/process/process.h"

namespace voxloom::app {
namespace {

constexpr std::string_view kHttpsPrefix = "https://";

double at_least(double value, double minimum) { return std::isnan(value) || value < minimum ? minimum : value; }

}  // namespace

WindowSize clamped_window_size(double width, double height) {
    return {at_least(width, kMinWindowWidth), at_least(height, kMinWindowHeight)};
}

Status open_external_url(const std::string& url, const ExternalOpener& opener) {
    if (!std::string_view(url).starts_with(kHttpsPrefix)) return make_error("only https");
    // The link is the one argument: no shell reads it, and as it starts with "https://"
    // the opener cannot take it for an option.
    ChildCommand command;
    command.program = opener.program;
    command.args = {url};
    SpawnOptions options;
    options.stdout_mode = OutputMode::Null;
    options.stderr_mode = OutputMode::Null;
    auto started = spawn_child(command, options);
    if (!started) return make_error(started.error());
    // Reaped when it ends, so no zombie stays behind; nobody waits for it.
    start_detached_thread([child = std::move(started).value()] { (void)child->wait(); });
    return Status::success();
}

CommandBodies window_command_bodies() {
    return {
        {"close_window",
         [](CommandCall& call) -> Result<Json> {
             // The engine and every child of the program's job end before the window
             // closes, even when the window is gone already.
             kill_engine();
             call.host.close_main_window();
             return Json();
         }},
        {"minimize_window",
         [](CommandCall& call) -> Result<Json> {
             call.host.minimize_main_window();
             return Json();
         }},
        {"maximize_window",
         [](CommandCall& call) -> Result<Json> {
             call.host.toggle_maximize_main_window();
             return Json();
         }},
        {"set_window_size",
         [](CommandCall& call) -> Result<Json> {
             const WindowSize size = clamped_window_size(call.args.number("width"), call.args.number("height"));
             if (auto error = call.host.set_main_window_size(size.width, size.height)) return make_error(*error);
             return Json();
         }},
        {"open_external_url",
         [](CommandCall& call) -> Result<Json> {
             if (Status opened = open_external_url(call.args.text("url")); !opened) return make_error(opened.error());
             return Json();
         }},
    };
}

}  // namespace voxloom::app
