#pragma once
// The model manager's state: the engine folder whose model_downloader.py does the work,
// and whether a model download is running (one at a time).
#include <filesystem>
#include <optional>

#include "common/logging.h"
#include "common/recovering_mutex.h"

namespace voxloom::app {

namespace fs = std::filesystem;

inline constexpr PoisonWarning kModelStateWarning{log::kModelManagerTarget, "[ModelMgr] Mutex poisoned, recovering"};

inline constexpr const char* kModelDownloaderScript = "model_downloader.py";

struct ModelDownloaderState {
    explicit ModelDownloaderState(fs::path engine_folder) : engine_dir(std::move(engine_folder)) {}
    ModelDownloaderState(const ModelDownloaderState&) = delete;
    ModelDownloaderState& operator=(const ModelDownloaderState&) = delete;

    // Taken once, when the state is made.
    const fs::path engine_dir;
    // A model download is running. Held only for one read or update, never across an
    // event or a wait.
    RecoveringMutex<bool> running{kModelStateWarning, false};
};

// The lock of `running`, taken over with a warning after a holder failed.
[[nodiscard]] RecoveringMutex<bool>::Guard recover_model_state_lock(ModelDownloaderState& state);

// The program's one state, made at the first call with the engine folder of that moment.
ModelDownloaderState& model_downloader_state();

// model_downloader.py in the state's engine folder.
fs::path downloader_script(const ModelDownloaderState& state);

// The right to run the one model download. Whoever claims it frees it once: through the
// download's "complete" line or at the end of its run, whichever comes first; a claim
// that is dropped unreleased frees it then. Only the holder can free it, so nothing else
// (a move that prints "complete", an older run) can end another download's claim.
class DownloadSlot {
public:
    // Nothing while another download holds the slot.
    static std::optional<DownloadSlot> claim(ModelDownloaderState& state);

    DownloadSlot(DownloadSlot&& other) noexcept;
    DownloadSlot& operator=(DownloadSlot&&) = delete;
    DownloadSlot(const DownloadSlot&) = delete;
    DownloadSlot& operator=(const DownloadSlot&) = delete;
    ~DownloadSlot() { release(); }

    // Frees the slot; later calls do nothing.
    void release();

private:
    explicit DownloadSlot(ModelDownloaderState& state) : state_(&state) {}
    ModelDownloaderState* state_;  // null once released (or moved from)
};

// Whether a download holds the slot now.
bool download_running(ModelDownloaderState& state);

}  // namespace voxloom::app
