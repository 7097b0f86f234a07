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
    // Automation only (kAutomationOnly).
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

// The count of key presses the window handed the page, which the window tests hold against
// the keydowns the page saw.
constexpr std::string_view kAutomationOnly[] = {
    "plugin:window|key_presses",
};

}  // namespace

bool is_builtin_command(std::string_view name) { return name.starts_with(kBuiltinPrefix); }

bool builtin_granted(std::string_view full_name) {
    return std::find(std::begin(kGrant), std::end(kGrant), full_name) != std::end(kGrant);
}

bool builtin_for_automation_only(std::string_view full_name) {
    return std::find(std::begin(kAutomationOnly), std::end(kAutomationOnly), full_name) != std::end(kAutomationOnly);
}

std::string acl_refusal(std::string_view full_name) {
    return "Command " + std::string(full_name) + " not allowed by ACL";
}

std::span<const std::string_view> granted_builtins() { return kGrant; }

}  // namespace voxloom::shell
