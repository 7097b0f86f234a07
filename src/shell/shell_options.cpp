/*
 * Builds `ShellOptions` from the arguments; an empty list yields the defaults.
 */
#include "shell/shell_options.h"

#include <algorithm>

namespace voxloom::shell {

ShellOptions parse_shell_options(const std::vector<std::string>& args) {
    ShellOptions options;
    // args[0] is the program.
    options.automation = std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "--automation") != args.end();
    // `--updater-config` is read only under automation. Repeated, the last one with a value wins;
    // a trailing one with no value is ignored.
    for (std::size_t i = 1; options.automation && i + 1 < args.size(); ++i)
        if (args[i] == "--updater-config") options.updater_config = args[i + 1];
    return options;
}

}  // namespace voxloom::shell
