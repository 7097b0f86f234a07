/*
 * Keeps the program's single model-manager state and the claim and release of the one download
 * slot, all through the recovering lock on the running flag.
 */
#include "app/models/model_downloader_state.h"

#include <utility>

#include "common/engine_paths.h"

namespace voxloom::app {

RecoveringMutex<bool>::Guard recover_model_state_lock(ModelDownloaderState& state) { return state.running.lock(); }

ModelDownloaderState& model_downloader_state() {
    static ModelDownloaderState state(engine::engine_dir());
    return state;
}

fs::path downloader_script(const ModelDownloaderState& state) { return state.engine_dir / kModelDownloaderScript; }

std::optional<DownloadSlot> DownloadSlot::claim(ModelDownloaderState& state) {
    auto running = recover_model_state_lock(state);
    // The test and the set happen under one lock, so two callers cannot both see false.
    if (*running) return std::nullopt;
    *running = true;
    return DownloadSlot(state);
}

DownloadSlot::DownloadSlot(DownloadSlot&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}

void DownloadSlot::release() {
    // exchange clears state_ first, so a second release, or the destructor after one, changes
    // nothing.
    if (ModelDownloaderState* state = std::exchange(state_, nullptr)) *recover_model_state_lock(*state) = false;
}

bool download_running(ModelDownloaderState& state) { return *recover_model_state_lock(state); }

}  // namespace voxloom::app
