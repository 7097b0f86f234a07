/*
 * Asks for this installation's quota by running relay_quota.py with the device id and the chosen
 * base in its environment. The first JSON line it prints is the answer as it stands; every other
 * outcome becomes a soft failure {ok:false, error}.
 */
#include "app/translation/relay_quota.h"

#include <filesystem>
#include <optional>

#include "app/engine/json_line.h"
#include "common/cloud_settings.h"
#include "common/config.h"
#include "common/engine_paths.h"
#include "common/process/child_runner.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

Json soft_failure(std::string error) { return Json{{"ok", false}, {"error", std::move(error)}}; }

// The base the quota is asked at: own-key mode's base (stored or built in), else the relay's.
std::string quota_base() {
    // In byok mode a stored cloud_byok_base wins over kCloudOwnKeyBase; any other mode uses
    // relay_base, which may be empty.
    if (cloud::cloud_mode() == "byok")
        return config::get_config_string("cloud_byok_base").value_or(cloud::kCloudOwnKeyBase);
    return cloud::relay_base();
}

std::string system_part(const std::string& spawn_error, const std::string& program) {
    // Strips the runner's prefix so only the system's reason is shown: for program "python3",
    // "failed to start python3: No such file" gives "No such file"; other texts pass whole.
    const std::string prefix = "failed to start " + program + ": ";
    return spawn_error.starts_with(prefix) ? spawn_error.substr(prefix.size()) : spawn_error;
}

}  // namespace

Json get_relay_quota(std::chrono::milliseconds deadline) {
    const fs::path folder = engine::engine_dir();
    const fs::path script = folder / "relay_quota.py";
    std::error_code ec;
    // A status error counts as missing too, so an unreadable engine folder also ends here.
    if (fs::status(script, ec).type() == fs::file_type::not_found || ec) return soft_failure("relay_quota.py missing");

    const std::string base = quota_base();
    if (base.empty()) return soft_failure(cloud::kRelayUnavailable);
    ChildCommand command = engine::build_python_command(folder, script);
    command.set_env("VOXLOOM_CLOUD_DEVICE_ID", cloud::device_id());
    command.set_env("VOXLOOM_CLOUD_BASE", base);
    // The script needs no key: whatever our own environment holds stays out of its reach.
    for (const char* name : {"VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_MODEL"})
        command.remove_env(name);

    std::optional<Json> first;
    RunOptions options;
    options.on_stdout_line = [&first](std::string_view line) {
        // Only the first line that parses is kept; later lines are ignored.
        if (!first) first = parse_json_line(line);
    };
    options.deadline = std::chrono::steady_clock::now() + deadline;
    auto run = run_process(command, options);
    if (!run) return soft_failure("启动失败: " + system_part(run.error(), command.program));
    // A printed result wins even when the script was killed at the deadline afterwards.
    if (first) return *first;
    if (run.value().timed_out)
        return soft_failure("timed out after " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(deadline).count()) + " s");
    return soft_failure("no result");
}

}  // namespace voxloom::app
