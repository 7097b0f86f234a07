/*
 * Runs a downloader subcommand inside the program's job and streams its output to the page as
 * events named with the run's prefix: JSON lines become "-event", stderr lines "-log", a failed
 * start "-error", and the end "-exit". A "complete" line frees the download slot early and records
 * root information. The slot is released again after the run, and the return value tells whether a
 * complete line was seen.
 */
#include "app/models/model_sidecar.h"

#include "app/core/host.h"
#include "app/engine/engine_process.h"
#include "app/engine/json_line.h"
#include "app/models/model_downloader_state.h"
#include "app/models/root_roads.h"
#include "common/engine_paths.h"
#include "common/logging.h"
#include "common/process/child_runner.h"

namespace voxloom::app {
namespace {

using log::kModelManagerTarget;

// ["download", "x_asr_zh_en"]: each argument quoted and escaped as a JSON string.
std::string quoted_args(const std::vector<std::string>& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        // A string Json in compact form gets quotes and escapes, so an argument with a space or a
        // quote stays unambiguous in the log.
        out += json::to_compact(Json(args[i]));
    }
    return out + "]";
}

bool is_complete_line(const Json& value) { return json::string_member(value, "type") == "complete"; }

}  // namespace

std::optional<std::int32_t> exit_event_code(const ExitStatus& status) {
    // A signal becomes its negative, so signal 9 gives -9 and can never be mistaken for an exit
    // code.
    if (status.exit_code) return static_cast<std::int32_t>(*status.exit_code);
    if (status.signal) return -static_cast<std::int32_t>(*status.signal);
    // Neither a code nor a signal means the wait itself failed.
    return std::nullopt;
}

bool run_sidecar(Host& host, const SidecarRun& run, DownloadSlot* slot) {
    log::info(kModelManagerTarget,
              "[ModelMgr] Starting sidecar: " + engine::shown_path(run.script) + " " + quoted_args(run.args));
    ChildCommand command = engine::build_python_command(run.engine_dir, run.script);
    command.args.insert(command.args.end(), run.args.begin(), run.args.end());

    bool complete_seen = false;
    RunOptions options;
    options.job = &ensure_job_object();
    options.on_started = log_child_in_job;
    options.on_stdout_line = [&](std::string_view line) {
        std::optional<Json> value = parse_json_line(line);
        // Non-JSON lines go only to the debug log; the page never sees them.
        if (!value) {
            log::debug(kModelManagerTarget, "[Sidecar non-JSON] " + std::string(line));
            return;
        }
        log::debug(kModelManagerTarget, "[Sidecar event] " + std::string(line));
        if (is_complete_line(*value)) {
            // Releasing here lets a new download be claimed while this process is still finishing.
            if (slot) slot->release();
            complete_seen = true;
            add_root_roads(*value);
        }
        host.emit_event(run.event_prefix + "-event", *value);
    };
    options.on_stderr_line = [&](std::string_view raw) {
        const std::string line = engine::with_shown_paths(raw);
        log::warn(kModelManagerTarget, "[Sidecar stderr] " + line);
        host.emit_event(run.event_prefix + "-log", Json{{"level", "stderr"}, {"message", line}});
    };

    const Result<RunResult> ran = run_process(command, options);
    // The slot is released again after the run, so a run without a complete line, or one that
    // failed to start, still frees it.
    if (slot) slot->release();
    if (!ran) {
        const std::string error = engine::with_shown_paths(ran.error());
        log::error(kModelManagerTarget, "[ModelMgr] Failed to start sidecar: " + error);
        host.emit_event(run.event_prefix + "-error", Json{{"message", "启动 Python 失败: " + error}});
        return false;
    }
    const ExitStatus& status = ran.value().status;
    const std::optional<std::int32_t> code = exit_event_code(status);
    if (!code) {
        log::error(kModelManagerTarget, "[Sidecar] wait error: " + status.describe());
        // A failed wait sends no exit event but still reports whether completion was seen.
        return complete_seen;
    }
    log::info(kModelManagerTarget, "[Sidecar] exited with " + status.describe());
    host.emit_event(run.event_prefix + "-exit", Json{{"code", *code}, {"success", status.success()}});
    return complete_seen;
}

}  // namespace voxloom::app
