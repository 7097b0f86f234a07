#pragma once
// The update commands: the scripted check, the native check and install, the restart
// after an install, and the start-up check.
#include <chrono>
#include <filesystem>
#include <optional>

#include "app/core/command_api.h"
#include "app/updates/updater.h"

namespace voxloom::app {

class Host;

CommandBodies update_command_bodies();

// check_update: runs update_check.py of `engine_folder` (with the active endpoints, CA
// and version in its environment) and compares its `latest` with the current version.
Json check_update_with_script(const std::filesystem::path& engine_folder, const UpdaterConfig& config,
                              std::chrono::milliseconds deadline = std::chrono::seconds(60));

// The reply for the first JSON value of the script's output (or nothing).
Json check_update_reply(const std::optional<Json>& answer, const std::string& current);

Json check_update_native(const UpdaterConfig& config);

// install_update. An installed update runs from the next start on; the page restarts the
// program into it (restart_into_update) once the user's work allows.
Json install_update(const UpdaterConfig& config, Host& host);

// restart_into_update: asks `host` to restart the program when an install of this run has
// replaced the tree; otherwise answers ok false, status "not-installed".
Json restart_into_update(Host& host);

// update_check.json in com.voxloom.app of the local data folder; nothing without one.
std::optional<std::filesystem::path> update_check_file();

// The time of the last check in a file's text, when it is a non-negative integer.
std::optional<std::uint64_t> last_check_ms(std::string_view text);

// Whether a last check at `last_ms` makes the check at `now_ms` skip (less than 12 hours
// before, and not in the future).
bool skips_update_check(std::optional<std::uint64_t> last_ms, std::uint64_t now_ms);

struct StartupUpdateTiming {
    std::chrono::milliseconds delay{10000};
};

// The start-up thread body: waits, skips when checked within 12 hours, else checks,
// records the time and announces a newer version with "update-available".
void startup_update_check(Host& host, const std::optional<std::filesystem::path>& file, StartupUpdateTiming timing = {});

// Removes the old trees earlier installs left behind, now that the new program runs
// (those a program still runs from stay), and what stopped installs left.
void remove_update_leftovers();

// Starts it among the background threads, after remove_update_leftovers.
void spawn_startup_update_check(Host& host, StartupUpdateTiming timing = {});

}  // namespace voxloom::app
