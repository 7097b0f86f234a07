/*
 * Runs the start-up model check. start_delayed_model_check starts a thread that waits, then
 * spawn_auto_check starts another that runs auto_check_on_startup. That function runs
 * model_downloader.py's migrate, refresh and check in that order, each to its end on the same
 * thread, and turns their results into page events. A missing script stops it before any of them,
 * with a single check event. Host and state are captured by reference into the threads, so both
 * must outlive them.
 */
#include "app/models/startup_model_check.h"

#include <system_error>

#include "app/core/background_threads.h"
#include "app/core/host.h"
#include "app/engine/json_line.h"
#include "app/models/downloader_run.h"
#include "app/models/model_check.h"
#include "app/models/model_downloader_state.h"
#include "app/models/model_refresh.h"
#include "common/engine_paths.h"
#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

using log::kModelManagerTarget;

// Shaped like a check result so the page treats a missing downloader like missing models: one
// missing, no files listed.
Json missing_script_result(const std::string& message, const std::string& model_key) {
    return Json{{"all_exist", false},
                {"files", Json::object()},
                {"fatal_error", message},
                {"missing_count", 1},
                {"model_key", model_key}};
}

// "migrate KEY": each "migrate_result" line reaches the page, whatever the exit code.
void startup_migrate(Host& host, const ModelDownloaderState& state, const std::string& model_key) {
    // Only a failure to run returns early. The exit code is not looked at, so lines printed before
    // a failing exit still reach the page.
    Result<DownloaderOutput> ran = run_downloader_to_end(state.engine_dir, downloader_script(state), {"migrate", model_key});
    if (!ran) {
        log::warn(kModelManagerTarget, "[ModelMgr] startup migrate skipped: " + ran.error());
        return;
    }
    for (const std::string& line : ran.value().stdout_lines) {
        const std::optional<Json> value = parse_json_line(line);
        // Non-JSON lines and lines of other types are skipped. Each migrate_result line is logged
        // and emitted on its own.
        if (!value || json::string_member(*value, "type") != "migrate_result") continue;
        log::info(kModelManagerTarget, "[ModelMgr] startup migrate result: " + json::to_compact(*value));
        host.emit_event("model-migrate-event", *value);
    }
}

// "refresh all": the parameter files an earlier version left are replaced from the engine
// folder; the page hears of it when a file was replaced or could not be.
void startup_refresh(Host& host, const ModelDownloaderState& state) {
    Result<Json> result = run_model_refresh(state.engine_dir, downloader_script(state), "all");
    if (!result) {
        log::warn(kModelManagerTarget, "[ModelMgr] startup refresh skipped: " + result.error());
        return;
    }
    log::info(kModelManagerTarget, "[ModelMgr] startup refresh result: " + json::to_compact(result.value()));
    // The result is always logged, but reaches the page only when refresh_changed_or_failed holds.
    if (refresh_changed_or_failed(result.value())) host.emit_event(kModelRefreshEvent, result.value());
}

}  // namespace

void delayed_model_check(Host& host, ModelDownloaderState& state, StartupModelCheckTiming timing) {
    if (!background_threads().pause(timing.delay)) return;  // the program is ending
    spawn_auto_check(host, state, kMainModelKey);
}

void spawn_auto_check(Host& host, ModelDownloaderState& state, const std::string& model_key) {
    // model_key is copied into the closure, since the caller's string may be gone when the thread
    // runs. Host and state are only referenced.
    background_threads().start(kModelManagerTarget, "[ModelMgr] auto_check_on_startup",
                               [&host, &state, model_key] { auto_check_on_startup(host, state, model_key); });
}

void auto_check_on_startup(Host& host, ModelDownloaderState& state, const std::string& model_key) {
    log::info(kModelManagerTarget, "[ModelMgr] auto_check_on_startup: model_key=" + model_key);
    const fs::path script = downloader_script(state);
    std::error_code ec;
    // The link's own status is read, so a link at the script path counts as present even when it
    // leads nowhere.
    if (!fs::exists(fs::symlink_status(script, ec))) {
        const std::string message =
            "找不到模型下载器 model_downloader.py（安装包不完整）: " + text::to_valid_utf8(engine::shown_path(script));
        log::error(kModelManagerTarget, "[ModelMgr] auto_check_on_startup: " + message);
        host.emit_event(kModelCheckEvent, missing_script_result(message, model_key));
        return;
    }

    // Migrate and refresh come before check, so the check sees updated folders. Their failures are
    // only logged and never stop the check.
    startup_migrate(host, state, model_key);
    startup_refresh(host, state);

    const CheckOutcome check = run_check_script(state.engine_dir, script, model_key);
    // Each failure is logged and returns without an event, so the page gets no check result then.
    switch (check.failure) {
        case CheckFailure::None: break;
        case CheckFailure::NotStarted:
            log::error(kModelManagerTarget, "[ModelMgr] auto_check_on_startup: failed to start sidecar: " + check.detail);
            return;
        case CheckFailure::ExitFailed:
            log::error(kModelManagerTarget, "[ModelMgr] auto_check_on_startup: sidecar exit failed: " + check.detail);
            return;
        case CheckFailure::NoJson:
            log::warn(kModelManagerTarget, "[ModelMgr] auto_check_on_startup: no JSON in sidecar output");
            return;
    }
    // A result without all_exist is logged as false. The page gets the result unchanged either
    // way.
    const bool all_exist = json::bool_member(check.result, "all_exist").value_or(false);
    log::info(kModelManagerTarget, std::string("[ModelMgr] auto_check_on_startup: check_models returned, all_exist=") +
                                       (all_exist ? "true" : "false"));
    host.emit_event(kModelCheckEvent, check.result);
}

void start_delayed_model_check(Host& host, StartupModelCheckTiming timing) {
    background_threads().start(kModelManagerTarget, "[ModelMgr] delayed_model_check",
                               [&host, timing] { delayed_model_check(host, model_downloader_state(), timing); });
}

}  // namespace voxloom::app
