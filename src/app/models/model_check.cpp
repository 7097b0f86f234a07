/*
 * Checks one model by running the script's "check" subcommand to its end and sorting the run into
 * a CheckOutcome. run_model_check turns that outcome into the parsed result or an error text, and
 * check_models sends the result to the page as an event. check_models first requires the script to
 * exist, so a missing script fails before any process starts or any event is sent.
 */
#include "app/models/model_check.h"

#include <system_error>

#include "app/core/host.h"
#include "app/models/downloader_run.h"
#include "app/models/model_downloader_state.h"
#include "common/engine_paths.h"
#include "common/text.h"

namespace voxloom::app {

std::optional<std::string> missing_script_error(const ModelDownloaderState& state) {
    const fs::path script = downloader_script(state);
    std::error_code ec;
    // With an error_code, fs::status does not throw, and an unreadable path counts as missing
    // here.
    if (fs::exists(fs::status(script, ec))) return std::nullopt;
    return "找不到 model_downloader.py: " + text::to_valid_utf8(engine::shown_path(script));
}

CheckOutcome run_check_script(const fs::path& engine_dir, const fs::path& script, const std::string& model_key) {
    Result<DownloaderOutput> ran = run_downloader_to_end(engine_dir, script, {"check", model_key});
    if (!ran) return {CheckFailure::NotStarted, Json(), ran.error()};
    const DownloaderOutput& output = ran.value();
    // A status that could not be read means the wait failed; a signal is a failed exit.
    if (!output.status.exit_code && !output.status.signal)
        return {CheckFailure::NotStarted, Json(), output.status.describe()};
    // A non-zero code or a signal both land here, with the whole of standard error as the detail.
    if (!output.status.success()) return {CheckFailure::ExitFailed, Json(), output.stderr_text};
    // On success only the first JSON line counts, whatever its type, and standard error is
    // ignored.
    if (auto result = first_json_value(output.stdout_lines)) return {CheckFailure::None, std::move(*result), ""};
    return {CheckFailure::NoJson, Json(), ""};
}

Result<Json> run_model_check(const fs::path& engine_dir, const fs::path& script, const std::string& model_key) {
    CheckOutcome outcome = run_check_script(engine_dir, script, model_key);
    switch (outcome.failure) {
        case CheckFailure::None: return std::move(outcome.result);
        case CheckFailure::NotStarted: return make_error("启动 sidecar 失败: " + outcome.detail);
        case CheckFailure::ExitFailed: return make_error("sidecar 退出失败: " + outcome.detail);
        // NoJson leaves the switch so that the shared message after it is returned.
        case CheckFailure::NoJson: break;
    }
    return make_error("sidecar 没返回 check_result");
}

Result<Json> check_models(ModelDownloaderState& state, Host& host, const std::optional<std::string>& model_key) {
    if (auto missing = missing_script_error(state)) return make_error(*missing);
    // An empty key is passed on unchanged; kMainModelKey replaces only an absent one.
    Result<Json> result = run_model_check(state.engine_dir, downloader_script(state), model_key.value_or(kMainModelKey));
    host.emit_event(kModelCheckEvent, result.ok() ? result.value() : Json::object());
    return result;
}

}  // namespace voxloom::app
