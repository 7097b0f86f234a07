#pragma once
// The start every voxl command shares: its words read against its option table; a bad word
// (usage error, exit 2; "-h" is one) or "--help" (the help on standard output, exit 0) ends it there;
// a flag the table does not know is named in a warning and otherwise ignored.
//
//   auto start = voxl::start_command(words, kOptions, help_text);
//   if (!start.args) return start.exit_code;
//   const voxl::ParsedArgs& args = *start.args;
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voxl/console/command_args.h"

namespace voxl {

struct CommandStart {
    // The parsed words when the command goes on.
    std::optional<ParsedArgs> args;
    // What the command returns when it ends here.
    int exit_code = 0;
};

// `help` is asked for only when the help is printed.
CommandStart start_command(const std::vector<std::string>& words, std::span<const OptionSpec> table,
                           const std::function<std::string()>& help);

}  // namespace voxl
