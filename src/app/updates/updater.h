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
#include "app/updates/kept_entries.h"
#include "app/updates/package_manager.h"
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
    std::filesystem::path dpkg_info = kDpkgInfoDir;  // where the package manager lists what it installed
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
// "ca_file": "...", "tree": "...", "dpkg_info": "..."}; members left out keep their
// built-in values.
Result<UpdaterConfig> updater_config_from_file(const std::filesystem::path& file);

// Whether an updater can be built from the configuration: an error naming what is
// missing (no update server or no update key in this build) or what is wrong with the key.
Status updater_ready(const UpdaterConfig& config);

struct NoUpdate {};
using CheckOutcome = std::variant<NoUpdate, UpdateManifest>;

// The first endpoint that answers decides: 204 is no update, a valid manifest is an
// update when its version is newer. Both failing: an error with both reasons.
Result<CheckOutcome> check_for_update(const UpdaterConfig& config);

// Why an install failed: `reason` names the kind with a code the page has its own words
// for ("not-release", "package-manager", "owner", "folder", "group", "root-group",
// "others-folder", "tree-moved", "unlisted-owner", "signature", "download", "busy",
// "package", "files", "interrupted"), `error` says it in English for the log, and
// `folder` and `group` fill in what the words of "folder" and "group" name.
struct InstallError {
    std::string reason;
    std::string error;
    std::string folder;
    std::string group;
};

// Downloads the manifest's package beside the tree, verifies its signature against the
// key (the trusted comment must name the manifest's version and this platform), and
// installs it. Nothing when it is installed (with, in `groups_not_kept`, the groups of
// kept entries whose copies could not keep them); else what failed, and the tree is
// unchanged.
[[nodiscard]] std::optional<InstallError> download_and_install(const UpdaterConfig& config,
                                                               const UpdateManifest& update,
                                                               const PieceCallback& on_piece,
                                                               std::vector<KeptGroup>* groups_not_kept = nullptr);

// Whether the tree can take an update, as an error text (for a failure before the download).
std::optional<std::string> install_refusal(const UpdaterConfig& config);

// Why an update of the tree is not offered to this user: the package manager installed it
// (it updates it too), it belongs to another user who alone can write it (such as root:
// its owner installs updates), or this user cannot write a folder the install changes
// (their own tree made read-only, or the folder that holds the tree), or the tree belongs
// to a group this user is not in (the new tree could not belong to it).
// administrators_group: the tree's group is root's (the administrators'), which nobody
// is sent to join: an administrator installs.
// others_folder: root's own tree where another user may change a folder on the way to it.
// tree_moved: for root, the tree's path goes through a link, or names another folder than
// the one the program started from. unlisted_owner: for root, the tree's owner is not a
// user the system lists (root installs as the owner, with the owner's groups).
enum class InstallBlock {
    package_manager,
    other_owner,
    unwritable,
    foreign_group,
    administrators_group,
    others_folder,
    tree_moved,
    unlisted_owner
};

struct InstallBlocker {
    InstallBlock why;
    std::filesystem::path folder;  // the folder that stands in the way (the tree, for root's refusals of it)
    std::string group;             // foreign_group, administrators_group: the tree's group, by name or number
};

// What keeps this user from installing an update into the tree; nothing when they can,
// or when the tree is no release tree at all (the install says why then).
std::optional<InstallBlocker> install_blocker(const UpdaterConfig& config);

}  // namespace voxloom::app
