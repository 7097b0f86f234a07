#pragma once
// The desktop program's own command-line options.
#include <string>
#include <vector>

namespace voxloom::shell {

struct ShellOptions {
    // Driven by WebKitWebDriver: the view belongs to the automation session, nothing is
    // loaded at start, and the program runs as an instance of its own.
    bool automation = false;
    // With --automation only: "--updater-config FILE" replaces the updater's endpoints,
    // key and CA (see app/updates/updater.h). In the automation mode without it, the
    // updater asks no server, so a test never reaches a real address.
    std::string updater_config;
};

// Reads "--automation"; every other argument is left to the single-instance service,
// which hands it to the running instance.
ShellOptions parse_shell_options(const std::vector<std::string>& args);

}  // namespace voxloom::shell
