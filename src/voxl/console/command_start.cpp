/*
 * Gives every command the same first step: parse, then stop with exit 2 on a bad word, stop with
 * exit 0 after the help, or warn about unknown flags and return the parsed words.
 */
#include "voxl/console/command_start.h"

#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"

namespace voxl {

CommandStart start_command(const std::vector<std::string>& words, std::span<const OptionSpec> table,
                           const std::function<std::string()>& help) {
    auto parsed = parse_command_args(words, table);
    if (!parsed) {
        print_error(parsed.error());
        return {std::nullopt, kExitUsage};
    }
    // The parse error is checked first, so "--help" next to a bad word still ends with exit 2.
    if (wants_help(parsed.value())) {
        print_stdout(help());
        return {std::nullopt, kExitSuccess};
    }
    // A misspelt flag changes nothing, which the user would otherwise never learn.
    for (const std::string& flag : unknown_flags(parsed.value(), table))
        print_warning("unknown option --" + flag + " ignored (see --help)");
    return {std::move(parsed.value()), kExitSuccess};
}

}  // namespace voxl
