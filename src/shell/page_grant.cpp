#include "shell/page_grant.h"

#include <algorithm>

namespace voxloom::shell {
namespace {

constexpr std::string_view kBuiltinPrefix = "plugin:";

constexpr std::string_view kGrant[] = {
    "plugin:app|name",
    "plugin:app|version",
    "plugin:dialog|message",
    "plugin:dialog|open",
    "plugin:dialog|save",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    // The page's handshake of the event channel: it listens now (event_script.h).
    "plugin:event|ready",
    "plugin:event|unlisten",
    "plugin:log|log",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|download_and_install",
    "plugin:updater|install",
    "plugin:window|close",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_maximized",
    "plugin:window|key_presses",
    "plugin:window|key_releases",
    "plugin:window|maximize",
    "plugin:window|minimize",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|set_position",
    "plugin:window|start_dragging",
    "plugin:window|unmaximize",
};

}  // namespace

bool is_builtin_command(std::string_view name) { return name.starts_with(kBuiltinPrefix); }

bool builtin_granted(std::string_view full_name) {
    return std::find(std::begin(kGrant), std::end(kGrant), full_name) != std::end(kGrant);
}

std::string acl_refusal(std::string_view full_name) {
    return "Command " + std::string(full_name) + " not allowed by ACL";
}

std::span<const std::string_view> granted_builtins() { return kGrant; }

}  // namespace voxloom::shell
