#pragma once
// The program's own updater: asks the manifest endpoints in order, and downloads,
// verifies and installs the package a newer manifest offers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/updates/https_fetch.h"
#include "app/updates/update_manifest.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct UpdaterConfig {
    std::vector<std::string> endpoints;
    std::string pubkey;      // the settings' form: base64 of the minisign key file
    std::string ca_file;     // empty: the system's CA store
    std::string current_version;
    std::filesystem::path tree;  // the release tree the program runs from
    FetchLimits manifest_limits{.total_timeout = std::chrono::seconds(30), .max_bytes = 1 << 20};
    FetchLimits package_limits{.total_timeout = std::chrono::seconds(1800), .stall_timeout = std::chrono::seconds(60),
                               .max_bytes = std::uint64_t{512} << 20};
};

// The built-in settings: the build's update endpoints and key (empty unless the packager
// set them), the system CA store, this build's version and the running program's folder.
UpdaterConfig builtin_updater_config();

// The configuration the update commands and the start-up check use: the built-in one
// unless a test harness replaced it.
UpdaterConfig active_updater_config();
void set_updater_config(UpdaterConfig config);

// A test harness's replacement, from a JSON file {"endpoints": [...], "pubkey": "...",
// "ca_file": "...", "tree": "..."}; members left out keep their built-in values.
Result<UpdaterConfig> updater_config_from_file(const std::filesystem::path& file);

// Whether an updater can be built from the configuration: an error naming what is
// missing (no update server or no update key in this build) or what is wrong with the key.
Status updater_ready(const UpdaterConfig& config);

struct NoUpdate {};
using CheckOutcome = std::variant<NoUpdate, UpdateManifest>;

// The first endpoint that answers decides: 204 is no update, a valid manifest is an
// update when its version is newer. Both failing: an error with both reasons.
Result<CheckOutcome> check_for_update(const UpdaterConfig& config);

// Downloads the manifest's package beside the tree, verifies its signature against the
// key (the trusted comment must name the manifest's version and this platform), and
// installs it. The error says what failed; the tree is unchanged then.
Status download_and_install(const UpdaterConfig& config, const UpdateManifest& update, const PieceCallback& on_piece);

// Whether the tree can take an update, as an error text (for a failure before the download).
std::optional<std::string> install_refusal(const UpdaterConfig& config);

// When the tree is a release tree this user cannot replace, the folder they cannot write:
// the tree itself (one installed by another user, such as root, whose owner must install
// updates) or the folder that holds it. No update is offered here then.
std::optional<std::filesystem::path> folder_blocking_install(const UpdaterConfig& config);

}  // namespace voxloom::app
