#pragma once
// `voxl translate <file|-> [--from zh] [--to en] [-o out.txt]` and `voxl restore <file|->
// [--glossary <terms>] [--context <text>] [-o out.txt]`: read → check → one task on the
// translation engine → print or write the result.
#include <string>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// `args` are the words after the command word; only --quiet of the globals counts.
// Exit code: 0, 1 (unreadable input, blank input, a failed task, an unwritable output), 2 (usage).
int cmd_translate(const std::vector<std::string>& args, const GlobalOptions& globals);
int cmd_restore(const std::vector<std::string>& args, const GlobalOptions& globals);

std::string translate_help_text();
std::string restore_help_text();

}  // namespace voxl
