#pragma once
// The shell's built-in commands that the page may call. A built-in is named
// "plugin:<plugin>|<command>"; every other name is one of the program's own commands and
// goes to the dispatcher, outside this grant.
#include <span>
#include <string>
#include <string_view>

namespace voxloom::shell {

// Whether the name is a built-in command's ("plugin:" prefix).
bool is_builtin_command(std::string_view name);

// Whether the page of the main window may call this built-in.
bool builtin_granted(std::string_view full_name);

// Whether a granted built-in is answered only while WebDriver drives the view (the program's
// automation mode, which the window tests run): a query of the window's own that only those
// tests read. Any other page gets `acl_refusal`.
bool builtin_for_automation_only(std::string_view full_name);

// The refusal of a built-in outside the grant: "Command plugin:window|set_title not allowed by ACL".
std::string acl_refusal(std::string_view full_name);

// Every granted built-in, in the grant's order.
std::span<const std::string_view> granted_builtins();

}  // namespace voxloom::shell
