/*
 * Exposes the online import commands to the command table. download_url checks the engine binary,
 * the URL and the save path, claims the single download slot, registers an empty result under a
 * fresh task id and hands a DownloadJob to a detached thread. get_download_result polls that entry
 * and drops it once it is done. delete_temp_audio removes one file under the audio temp root. The
 * busy flag, its start time and the result map are shared with the worker through the handles
 * copied into the job.
 */
#include "app/online/online_commands.h"

#include <system_error>

#include "app/core/app_state.h"
#include "app/online/cookie_browsers.h"
#include "app/online/download_worker.h"
#include "app/online/url_safety.h"
#include "app/online/ytdlp_command.h"
#include "app/online/ytdlp_update.h"
#include "common/clock.h"
#include "common/detached_thread.h"
#include "common/engine_paths.h"
#include "common/logging.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

// A busy flag older than this (one hour) counts as left over by a worker that never cleared it,
// and is taken over.
constexpr std::uint64_t kStaleBusySeconds = 3600;

}  // namespace

std::optional<std::uint64_t> try_begin_download(AppState& state, std::uint64_t now_s) {
    auto busy = state.download_busy->lock();
    if (*busy) {
        const std::uint64_t started = state.download_started_at->load();
        // While busy with a start time of 0, no age can be measured, so the flag is kept.
        if (started == 0) return std::nullopt;
        // Clamped to 0 when the clock went backwards, so such a flag reads as fresh instead of
        // underflowing to a huge age.
        const std::uint64_t age = now_s > started ? now_s - started : 0;
        // For example, started 1000 and now 4700 gives age 3700, so the flag is reset; now 4600
        // gives 3600, so the download still counts as running.
        if (age <= kStaleBusySeconds) return std::nullopt;
        log::warn(log::kAppTarget, "[Voxloom] previous download flagged in-progress for " + std::to_string(age) +
                                       "s, force resetting");
    }
    *busy = true;
    // The start time is also the owner's token, which is passed to the job and to
    // release_busy_flag below.
    state.download_started_at->store(now_s);
    return now_s;
}

Result<Json> download_url(AppState& state, const std::string& url, const std::string& save_path, bool audio_only) {
    const fs::path engine_folder = engine::engine_dir();
    std::error_code ec;
    if (!fs::is_regular_file(engine_ytdlp(engine_folder), ec)) {
        log::error(log::kAppTarget, "[Voxloom] yt-dlp missing; refusing python fallback");
        return make_error("ytdlp_missing: The download engine is missing from this installation. Please reinstall Voxloom.");
    }
    if (!is_safe_download_url(url)) {
        log::warn(log::kAppTarget, "[Voxloom] download_url blocked: unsafe url='" + url + "'");
        return make_error("URL 不安全（仅支持 http/https，且禁止内网/本地地址）");
    }
    if (!is_inside_allowed_roots(fs::path(save_path), allowed_save_roots(state))) {
        log::warn(log::kAppTarget, "[Voxloom] download_url blocked: save_path='" + save_path + "' not in whitelist");
        return make_error("保存路径不在允许列表内: " + save_path);
    }
    log::info(log::kAppTarget, "[Voxloom] download_url called: url='" + url + "', save_path='" + save_path + "'");

    const auto token = try_begin_download(state, now_seconds());
    // A busy refusal is an ordinary reply with _downloading false, not an error.
    if (!token) return Json{{"_downloading", false}, {"error", "下载已在进行中"}};

    std::uint64_t id = 0;
    {
        auto seq = state.download_seq->lock();
        // Ids start at 1 and rise under the lock, so concurrent calls never share one.
        id = ++*seq;
    }
    // The entry exists before the thread starts, so an early poll finds it instead of "Task not
    // found".
    state.download_results->lock()->emplace(id, DownloadResult{});

    DownloadJob job;
    job.url = url;
    job.save_path = save_path;
    job.browser_spec = cookie_browser_spec();
    job.engine_dir = engine_folder;
    job.download_busy = state.download_busy;
    job.download_started_at = state.download_started_at;
    job.download_results = state.download_results;
    job.task_id = id;
    job.audio_only = audio_only;
    job.busy_token = *token;
    try {
        // The lambda owns the job by move, and any std::exception from the worker is logged and
        // stops there.
        start_detached_thread([job = std::move(job)]() mutable {
            try {
                download_worker(std::move(job));
            } catch (const std::exception& e) {
                log::error(log::kAppTarget, std::string("[Voxloom] download worker failed: ") + e.what());
            }
        });
    } catch (const std::system_error& e) {
        // No worker: give the slot and the task id's entry back, and answer no id.
        DownloadBusyGuard::release_busy_flag(*state.download_busy, *state.download_started_at, *token);
        state.download_results->lock()->erase(id);
        log::error(log::kAppTarget, std::string("[Voxloom] download worker thread not started: ") + e.what());
        return make_error(std::string("cannot start the download: ") + e.what());
    }
    return Json{{"_downloading", true}, {"task_id", id}};
}

Json get_download_result(AppState& state, std::int64_t task_id) {
    auto results = state.download_results->lock();
    // Ids of zero or below are never issued, so they skip the unsigned cast, where -1 would become
    // a huge id, and are reported as not found.
    auto it = task_id > 0 ? results->find(static_cast<std::uint64_t>(task_id)) : results->end();
    if (it == results->end()) return Json{{"done", true}, {"error", "Task not found"}};
    Json reply = download_result_json(it->second);
    // A finished result is handed out once and then erased, so a later poll gets "Task not found"
    // with done true.
    if (it->second.done) results->erase(it);
    return reply;
}

Status delete_temp_audio(const std::string& path, const fs::path& root_folder) {
    std::error_code ec;
    fs::path root = fs::canonical(root_folder, ec);
    if (ec) root = root_folder;
    // Symlinks and ".." are resolved before the containment check, and a missing file fails here.
    const fs::path resolved = fs::canonical(fs::path(path), ec);
    if (ec) return make_error("cannot resolve " + path + ": " + ec.message());
    if (!path_is_within(resolved, root)) return make_error("refusing to delete outside audio temp: " + resolved.string());
    // A regular file only: never the temp folder or one of its folders.
    if (!fs::is_regular_file(fs::symlink_status(resolved, ec)))
        return make_error("cannot delete " + resolved.string() + ": not a regular file");
    if (!fs::remove(resolved, ec) || ec)
        return make_error("cannot delete " + resolved.string() + ": " + (ec ? ec.message() : "not found"));
    const fs::path parent = resolved.parent_path();
    // The root itself is never removed; a non-empty folder makes remove fail, and that ec is
    // ignored.
    if (parent != root) fs::remove(parent, ec);  // only when empty; a failure is fine
    return Status::success();
}

CommandBodies online_command_bodies() {
    return {
        {"download_url",
         [](CommandCall& call) -> Result<Json> {
             // audio_only is optional and defaults to false.
             return download_url(call.state, call.args.text("url"), call.args.text("save_path"),
                                 call.args.opt_flag("audio_only").value_or(false));
         }},
        {"get_download_result",
         [](CommandCall& call) -> Result<Json> { return get_download_result(call.state, call.args.integer("task_id")); }},
        {"delete_temp_audio",
         [](CommandCall& call) -> Result<Json> {
             auto root = online_audio_root();
             if (!root) return make_error(root.error());
             Status deleted = delete_temp_audio(call.args.text("path"), root.value());
             if (!deleted) return make_error(deleted.error());
             // Success answers JSON null.
             return Json(nullptr);
         }},
        {"ytdlp_version",
         [](CommandCall&) -> Result<Json> {
             auto version = ytdlp_version();
             if (!version) return make_error(version.error());
             return Json(version.value());
         }},
        {"update_ytdlp",
         [](CommandCall&) -> Result<Json> {
             auto reply = update_ytdlp();
             if (!reply) return make_error(reply.error());
             return Json(reply.value());
         }},
    };
}

}  // namespace voxloom::app
