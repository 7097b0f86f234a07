/*
 * Provides `file_exists` and the table of core command bodies, each a lambda keyed by command name
 * that reads its arguments from the call and returns the result as JSON.
 */
#include "app/core/core_commands.h"

#include <filesystem>
#include <system_error>

#include "app/core/app_state.h"
#include "common/network_settings.h"

namespace voxloom::app {

bool file_exists(const std::string& path) {
    // The empty path is refused before it reaches the filesystem.
    if (path.empty()) return false;
    // The error_code overload reports failure through `ec` rather than by throwing, so an
    // unreadable or missing entry just gives false.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

CommandBodies core_command_bodies() {
    return {
        {"get_save_path", [](CommandCall& call) -> Result<Json> { return Json(get_save_path(call.state)); }},
        {"set_save_path",
         [](CommandCall& call) -> Result<Json> {
             set_save_path(call.state, call.args.text("path"));
             // The setter answers with a null JSON value, since there is nothing to return.
             return Json();
         }},
        {"get_network_settings", [](CommandCall&) -> Result<Json> { return network::get_network_settings(); }},
        {"set_network_settings",
         [](CommandCall& call) -> Result<Json> {
             // `browser_cookies` is read as an optional flag, so a call without it passes an
             // absent value.
             return network::set_network_settings(call.args.text("mode"), call.args.text("url"),
                                                  call.args.opt_flag("browser_cookies"));
         }},
        {"file_exists", [](CommandCall& call) -> Result<Json> { return Json(file_exists(call.args.text("path"))); }},
    };
}

}  // namespace voxloom::app
