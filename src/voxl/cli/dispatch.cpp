/*
 * Takes the global flags out of the arguments, looks up the first remaining word in the command
 * table, and runs that row's handler on the rest with its masked flags; an empty or unknown line
 * ends with kExitUsage.
 */
#include "voxl/cli/dispatch.h"

#include "voxl/cli/command_table.h"
#include "voxl/cli/usage.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"

namespace voxl {

int run_command_line(const std::vector<std::string>& args) {
    const CommandLine line = take_global_flags(args);
    if (line.words.empty()) {
        print_stdout(usage_text());
        return kExitUsage;
    }
    const std::string& word = line.words.front();
    const CommandRow* row = find_command(word);
    if (row == nullptr) {
        print_error("unknown command '" + word + "'");
        eprint_line("run 'voxl --help' for usage");
        return kExitUsage;
    }
    const std::vector<std::string> rest(line.words.begin() + 1, line.words.end());
    return row->handler(rest, globals_for(*row, line.globals));
}

}  // namespace voxl
