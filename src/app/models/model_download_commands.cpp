#include "app/models/model_download_commands.h"

#include "app/core/background_threads.h"
#include "app/models/model_check.h"
#include "app/models/model_downloader_state.h"
#include "app/models/model_sidecar.h"
#include "common/logging.h"

namespace voxloom::app {
namespace {

inline constexpr const char* kDownloadBusy = "下载已在进行中";

// The body of a sidecar thread: its events tell the page the outcome. The slot, when the
// run holds one, is freed by the run or, failing that, when the thread drops it.
void run_on_own_thread(Host& host, SidecarRun run, std::optional<DownloadSlot> slot) {
    background_threads().start(log::kModelManagerTarget, "[ModelMgr] sidecar thread",
                               [&host, run = std::move(run), slot = std::move(slot)]() mutable {
                                   (void)run_sidecar(host, run, slot ? &*slot : nullptr);
                               });
}

SidecarRun sidecar_run(const ModelDownloaderState& state, const char* sub_command, const std::string& key,
                       const char* prefix) {
    return SidecarRun{state.engine_dir, downloader_script(state), {sub_command, key}, prefix};
}

}  // namespace

Result<Json> start_model_download(ModelDownloaderState& state, Host& host, const std::optional<std::string>& model_key) {
    const std::string key = model_key.value_or(kMainModelKey);
    std::optional<DownloadSlot> slot = DownloadSlot::claim(state);
    if (!slot) return make_error(kDownloadBusy);
    // A missing script frees the slot again as `slot` goes.
    if (auto missing = missing_script_error(state)) return make_error(*missing);
    run_on_own_thread(host, sidecar_run(state, "download", key, kDownloadEventPrefix), std::move(slot));
    return Json{{"started", true}, {"model_key", key}};
}

Result<Json> migrate_models(ModelDownloaderState& state, Host& host, const std::optional<std::string>& model_key) {
    const std::string key = model_key.value_or(kAllModelsKey);
    if (auto missing = missing_script_error(state)) return make_error(*missing);
    run_on_own_thread(host, sidecar_run(state, "migrate", key, kMigrateEventPrefix), std::nullopt);
    return Json{{"started", true}};
}

}  // namespace voxloom::app
