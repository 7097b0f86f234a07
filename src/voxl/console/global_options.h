#pragma once
// The four global flags of voxl, taken out of the command line wherever they stand.
#include <string>
#include <vector>

namespace voxl {

struct GlobalOptions {
    // --offline: never download anything; fail when a model is missing.
    bool offline = false;
    // -y, --yes: assume yes for downloads and deletions.
    bool yes = false;
    // -q, --quiet: no progress output on standard error.
    bool quiet = false;
    // --json: machine-readable output where the command offers it.
    bool json = false;
};

struct CommandLine {
    GlobalOptions globals;
    // Every word that is not a global flag, in order.
    std::vector<std::string> words;
};

// Removes every word that is exactly one of "--offline", "--yes", "-y", "--quiet", "-q",
// "--json", wherever it stands (also where it would be the value of a command option),
// and sets the matching flag. "--quiet=1" or "-qy" are no global flags and stay.
CommandLine take_global_flags(const std::vector<std::string>& args);

}  // namespace voxl
