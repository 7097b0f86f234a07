/*
 * Works out Cairnvault's state on this machine and starts its desktop program. detect_cairnvault
 * reads the companion's config.json under the roaming data folder, searches for the executable
 * with find_cairnvault_exe, checks the vault folder and scans running processes. It folds all of
 * that into a CairnvaultStatus, which to_json turns into ordered JSON. cairn_open reuses the same
 * executable search before spawning the program detached.
 */
#include "app/companions/cairnvault_detect.h"

#include "app/companions/daxo_status.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/process/process.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// An unset optional becomes JSON null rather than being left out, so every key of the status is
// present.
OrderedJson text_or_null(const std::optional<std::string>& value) {
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

OrderedJson CairnvaultStatus::to_json() const {
    return OrderedJson{{"installed", installed},         {"ready", ready},       {"running", running},
                {"auto_ingest", auto_ingest},     {"binary", text_or_null(binary)},
                {"vault", text_or_null(vault)},   {"data_dir", text_or_null(data_dir)},
                {"config", text_or_null(config)}, {"reason", reason}};
}

std::optional<std::filesystem::path> find_cairnvault_exe(const CompanionRoots& roots) {
    // Each folder is paired with each of the three names, so every name is tried in one folder
    // before the next folder. Desktop entries are consulted only when none of these paths is a
    // regular executable.
    static constexpr const char* kNames[] = {"cairnvault-desktop", "Cairnvault", "cairnvault"};
    std::vector<std::filesystem::path> candidates;
    std::vector<std::filesystem::path> folders;
    if (roots.user_programs) {
        folders.push_back(*roots.user_programs / "Cairnvault");
        folders.push_back(*roots.user_programs / "cairnvault");
    }
    folders.push_back(roots.system_programs / "Cairnvault");
    folders.push_back(roots.system_programs / "cairnvault");
    for (const auto& folder : folders)
        for (const char* name : kNames) candidates.push_back(folder / name);
    if (auto found = first_executable(candidates)) return found;
    return program_from_desktop_entries(roots,
                                        {"cairnvault-desktop.desktop", "cairnvault.desktop", "Cairnvault.desktop"});
}

bool cairnvault_running(const std::filesystem::path& proc) {
    // The names end where ".exe" would: "cairnvault-desktop", "cairnvault", and any name
    // that ends in one of them.
    return program_running(
        [](std::string_view name) { return name.ends_with("cairnvault") || name.ends_with("cairnvault-desktop"); },
        proc);
}

CairnvaultStatus detect_cairnvault(const CompanionRoots& roots) {
    CairnvaultStatus status;
    std::optional<Json> settings;
    // Records only that config.json exists as a regular file. A file that cannot be read or parsed
    // still makes Cairnvault count as installed.
    bool settings_file = false;
    if (auto roaming = folders::roaming_data()) {
        const auto folder = *roaming / "cairnvault";
        const auto config = folder / "config.json";
        status.config = text::to_valid_utf8(config.string());
        status.data_dir = text::to_valid_utf8((folder / "data").string());
        std::error_code ec;
        settings_file = std::filesystem::is_regular_file(config, ec);
        // Unreadable, non-UTF-8, unparsable or non-object content leaves settings empty. The vault
        // then stays unset, and auto_ingest keeps its default of true.
        if (auto bytes = files::read_all(config); bytes && text::is_valid_utf8(*bytes)) {
            settings = json::parse(*bytes);
            if (settings && !settings->is_object()) settings.reset();
        }
    }
    if (settings) {
        status.vault = json::string_member(*settings, "vault_path");
        // data_dir_override replaces the default "data" folder only when it is a string member.
        if (auto data_dir = json::string_member(*settings, "data_dir_override")) status.data_dir = *data_dir;
        status.auto_ingest = json::bool_member(*settings, "auto_ingest").value_or(true);
    }
    if (auto binary = find_cairnvault_exe(roots)) status.binary = text::to_valid_utf8(binary->string());
    status.installed = status.binary.has_value() || settings_file;
    if (!status.installed) {
        status.reason = "not_installed";
    } else {
        std::error_code ec;
        // An unset vault, a relative path, or a path that is not an existing directory all give
        // "not_ready". The error_code overload keeps is_directory from throwing.
        const bool vault_ok = status.vault && std::filesystem::path(*status.vault).is_absolute() &&
                              std::filesystem::is_directory(*status.vault, ec);
        status.ready = vault_ok;
        status.reason = vault_ok ? "ok" : "not_ready";
    }
    // Checked whether or not anything was found installed, so running can be true while installed
    // is false.
    status.running = cairnvault_running();
    return status;
}

bool is_desktop_edition(const std::filesystem::path& binary) {
    // Matching is on the lower-cased file name, so "Cairnvault-Desktop" counts. The plain names
    // "Cairnvault" and "cairnvault" that find_cairnvault_exe may return do not count, and
    // cairn_open answers "not_gui" for them.
    return text::ascii_lower(binary.filename().string()).find("desktop") != std::string::npos;
}

Result<Json> cairn_open() {
    const auto roots = CompanionRoots::from_environment();
    const auto binary = find_cairnvault_exe(roots);
    if (!binary) return make_error("not_installed");
    if (!is_desktop_edition(*binary)) return make_error("not_gui");
    ChildCommand command;
    command.program = binary->string();
    auto started = spawn_detached(command);
    // Only the system's text of the failure is passed on, without the process layer's "failed to
    // start PROGRAM: " prefix.
    if (!started) return make_error(system_part_of_start_error(started.error(), command.program));
    // A successful start carries no data, just JSON null.
    return Json(nullptr);
}

}  // namespace voxloom::app
