/*
 * Holds the updater configuration and performs the check and install. A built-in configuration,
 * replaceable at run time under a mutex, supplies endpoints, key, version and tree.
 * check_for_update asks endpoints in turn for a manifest newer than the current version.
 * install_blocker and refused translate the tree's ownership and permission state into block kinds
 * and error reasons. download_and_install refuses where it must, checks the signature's trusted
 * comment, downloads, verifies and installs, removing the download on every return.
 */
#include "app/updates/updater.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "app/core/updater_settings.h"
#include "app/updates/minisign.h"
#include "app/updates/install_leftovers.h"
#include "app/updates/install_policy.h"
#include "app/updates/release_install.h"
#include "app/updates/tree_ownership.h"
#include "app/updates/update_version.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/text.h"
#include "common/version.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

struct ActiveConfig {
    // Guards replaced, which set_updater_config writes from any thread.
    std::mutex mutex;
    // Empty until set_updater_config runs; while empty, every read builds the built-in
    // configuration afresh.
    std::optional<UpdaterConfig> replaced;
};

ActiveConfig& active() {
    static ActiveConfig instance;
    return instance;
}

}  // namespace

UpdaterConfig builtin_updater_config() {
    UpdaterConfig config;
    for (std::string_view endpoint : kUpdaterSettings.endpoints) config.endpoints.emplace_back(endpoint);
    config.pubkey = std::string(kUpdaterSettings.pubkey);
    config.current_version = kVersion;
    // An unreadable program folder leaves tree empty, which install_refusal refuses and
    // install_blocker passes over.
    config.tree = engine::program_dir_at_start().value_or(fs::path());
    return config;
}

UpdaterConfig active_updater_config() {
    std::lock_guard guard(active().mutex);
    // Returns a copy made under the lock, so callers keep no reference into the shared state.
    return active().replaced ? *active().replaced : builtin_updater_config();
}

void set_updater_config(UpdaterConfig config) {
    std::lock_guard guard(active().mutex);
    active().replaced = std::move(config);
}

Result<UpdaterConfig> updater_config_from_file(const fs::path& file) {
    const auto text = files::read_all(file);
    if (!text) return make_error("cannot read the updater settings " + file.string());
    const auto document = json::parse(*text);
    if (!document || !document->is_object()) return make_error("the updater settings are not a JSON object");
    // Starts from the built-in configuration, so a key absent from the file keeps its built-in
    // value. endpoints, when present, replaces the built-in list entirely, and [] leaves it empty,
    // which updater_ready then rejects.
    UpdaterConfig config = builtin_updater_config();
    if (auto endpoints = document->find("endpoints"); endpoints != document->end()) {
        if (!endpoints->is_array()) return make_error("\"endpoints\" must be a list of texts");
        config.endpoints.clear();
        for (const Json& endpoint : *endpoints) {
            if (!endpoint.is_string()) return make_error("\"endpoints\" must be a list of texts");
            config.endpoints.push_back(endpoint.get<std::string>());
        }
    }
    if (auto pubkey = json::string_member(*document, "pubkey")) config.pubkey = *pubkey;
    if (auto ca_file = json::string_member(*document, "ca_file")) config.ca_file = *ca_file;
    if (auto tree = json::string_member(*document, "tree")) config.tree = *tree;
    if (auto dpkg_info = json::string_member(*document, "dpkg_info")) config.dpkg_info = *dpkg_info;
    return config;
}

// Checks endpoints, then a non-empty key, then that the key parses; the first failure becomes the
// error.
Status updater_ready(const UpdaterConfig& config) {
    if (config.endpoints.empty()) return make_error("no update server is configured in this build");
    if (config.pubkey.empty()) return make_error("no update key is configured in this build");
    if (auto key = parse_minisign_key(config.pubkey); !key) return make_error(key.error());
    return Status::success();
}

// Endpoints are tried in order. A 204, or a manifest not newer than current, means NoUpdate at
// once. A fetch or parse failure is appended to reasons and the next endpoint is tried, with parse
// failures prefixed by their endpoint and all joined by "; ".
Result<CheckOutcome> check_for_update(const UpdaterConfig& config) {
    if (config.endpoints.empty()) return make_error("no update server is configured in this build");
    std::string reasons;
    const FetchTls tls{config.ca_file};
    for (const std::string& endpoint : config.endpoints) {
        auto fetched = https_get(endpoint, config.manifest_limits, tls);
        if (!fetched) {
            reasons += (reasons.empty() ? "" : "; ") + fetched.error();
            continue;
        }
        if (fetched.value().status == 204) return CheckOutcome{NoUpdate{}};
        auto manifest = parse_update_manifest(fetched.value().body);
        if (!manifest) {
            reasons += (reasons.empty() ? "" : "; ") + endpoint + ": " + manifest.error();
            continue;
        }
        // The first parsable manifest decides; later endpoints are not asked.
        if (!is_newer_version(manifest.value().version, config.current_version)) return CheckOutcome{NoUpdate{}};
        return CheckOutcome{std::move(manifest).value()};
    }
    return make_error(reasons);
}

std::optional<std::string> install_refusal(const UpdaterConfig& config) {
    if (config.tree.empty()) return "the program's own folder cannot be read";
    return why_not_installable(config.tree, config.dpkg_info);
}

std::optional<InstallBlocker> install_blocker(const UpdaterConfig& config) {
    if (config.tree.empty()) return std::nullopt;
    // The package-manager test comes first, before the tree is even required to hold a VERSION
    // file.
    if (package_manager_lists(config.tree, config.dpkg_info))
        return InstallBlocker{InstallBlock::package_manager, config.tree, {}};
    std::error_code ec;
    // Without a regular VERSION file, no blocker is reported.
    if (!fs::is_regular_file(config.tree / "VERSION", ec)) return std::nullopt;
    if (const auto block = root_block(config.tree)) {
        switch (block->why) {
        case RootRefusal::others_folder: return InstallBlocker{InstallBlock::others_folder, block->folder, {}};
        case RootRefusal::moved: return InstallBlocker{InstallBlock::tree_moved, block->folder, {}};
        case RootRefusal::unlisted_owner: return InstallBlocker{InstallBlock::unlisted_owner, block->folder, {}};
        // An unreadable state from root_block blocks nothing here.
        case RootRefusal::unreadable: return std::nullopt;
        }
    }
    const auto folder = unwritable_folder(config.tree);
    // When every folder is writable, the only remaining block is a tree group foreign to the
    // installer; group 0 is reported as the administrators' group.
    if (!folder) {
        if (const auto group = installers_foreign_tree_group(config.tree))
            return InstallBlocker{*group == 0 ? InstallBlock::administrators_group : InstallBlock::foreign_group,
                                  config.tree, group_name(*group)};
        return std::nullopt;
    }
    // other_owner applies only when the unwritable folder is the tree itself and its owner is not
    // the effective user; a failed stat falls to unwritable.
    struct stat tree_info {};
    const bool others_tree = *folder == config.tree && ::stat(config.tree.c_str(), &tree_info) == 0 &&
                             tree_info.st_uid != ::geteuid();
    return InstallBlocker{others_tree ? InstallBlock::other_owner : InstallBlock::unwritable, *folder, {}};
}

namespace {

// The install error for a tree that takes no update here, told by what keeps it.
InstallError refused(const UpdaterConfig& config, std::string error) {
    // Starts as not-release with the given text. When install_blocker names a kind, the reason
    // becomes that kind's code, matching kBlockedOffers, and folder or group is filled where the
    // kind carries one.
    InstallError refusal{"not-release", std::move(error), {}, {}};
    const auto blocker = install_blocker(config);
    if (!blocker) return refusal;
    switch (blocker->why) {
    case InstallBlock::package_manager: refusal.reason = "package-manager"; break;
    case InstallBlock::other_owner: refusal.reason = "owner"; break;
    case InstallBlock::unwritable:
        refusal.reason = "folder";
        refusal.folder = text::to_valid_utf8(blocker->folder.string());
        break;
    case InstallBlock::foreign_group:
        refusal.reason = "group";
        refusal.group = blocker->group;
        break;
    case InstallBlock::others_folder:
        refusal.reason = "others-folder";
        refusal.folder = text::to_valid_utf8(blocker->folder.string());
        break;
    case InstallBlock::administrators_group:
        refusal.reason = "root-group";
        refusal.group = blocker->group;
        break;
    case InstallBlock::tree_moved:
        refusal.reason = "tree-moved";
        refusal.folder = text::to_valid_utf8(blocker->folder.string());
        break;
    case InstallBlock::unlisted_owner:
        refusal.reason = "unlisted-owner";
        refusal.folder = text::to_valid_utf8(blocker->folder.string());
        break;
    }
    return refusal;
}

InstallError failed(const char* reason, std::string error) { return {reason, std::move(error), {}, {}}; }

}  // namespace

std::optional<InstallError> download_and_install(const UpdaterConfig& config, const UpdateManifest& update,
                                                 const PieceCallback& on_piece, std::vector<KeptGroup>* groups_not_kept) {
    // Refusal is decided before any key or network work, and an interrupted refusal is reported as
    // interrupted rather than as a block.
    if (auto refusal = install_refusal_of(config.tree, config.dpkg_info); refusal && refusal->interrupted)
        return failed("interrupted", refusal->text);
    else if (refusal)
        return refused(config, refusal->text);
    auto key = parse_minisign_key(config.pubkey);
    if (!key) return failed("signature", key.error());
    auto signature = parse_minisign_signature(update.signature);
    if (!signature) return failed("signature", signature.error());
    // The trusted comment is covered by the global signature: a package signed for
    // another version or platform can never pass as this one.
    const std::string& comment = signature.value().trusted_comment;
    // Both fields must match exactly, so a comment lacking either one fails here.
    if (trusted_comment_field(comment, "version") != update.version ||
        trusted_comment_field(comment, "platform") != std::string(kUpdatePlatform))
        return failed("signature", "the signature's trusted comment does not name version " + update.version +
                                       " for " + std::string(kUpdatePlatform));

    // The download path is derived from the normalized tree. From here Cleanup removes the file on
    // every return, success included, and ignores a missing file through the error_code.
    const auto download_path = package_download_path(config.tree.lexically_normal());
    if (!download_path) return failed("files", download_path.error());
    const fs::path& package = download_path.value();
    struct Cleanup {
        fs::path path;
        ~Cleanup() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } cleanup{package};
    auto fetched = https_download(update.url, package, config.package_limits, FetchTls{config.ca_file}, on_piece);
    if (!fetched) return failed("download", fetched.error());
    // The whole downloaded file is verified before install_release sees it.
    if (Status verified = verify_minisign_file(package, signature.value(), key.value()); !verified)
        return failed("signature", verified.error());
    const InstallStatus installed = install_release(config.tree, package, update.version);
    if (installed) {
        // groups_not_kept may be null, in which case the list is dropped.
        if (groups_not_kept) *groups_not_kept = installed.groups_not_kept();
        return std::nullopt;
    }
    switch (installed.failure()) {
    case InstallFailure::refused: return refused(config, installed.error());
    case InstallFailure::busy: return failed("busy", installed.error());
    case InstallFailure::package: return failed("package", installed.error());
    case InstallFailure::interrupted: return failed("interrupted", installed.error());
    // files shares the return below with any value not listed.
    case InstallFailure::files: break;
    }
    return failed("files", installed.error());
}

}  // namespace voxloom::app
