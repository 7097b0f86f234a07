#pragma once
// What the download command hands to its worker, the guard that frees the busy flag when
// a worker leaves early, and the page's view of a result.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/core/app_state.h"
#include "common/json.h"

namespace voxloom::app {

struct DownloadJob {
    std::string url;
    std::string save_path;
    std::string browser_spec;  // "none" when browser cookies are off or none was found
    std::filesystem::path engine_dir;
    std::shared_ptr<MainLock<bool>> download_busy;
    std::shared_ptr<std::atomic<std::uint64_t>> download_started_at;
    std::shared_ptr<MainLock<std::map<std::uint64_t, DownloadResult>>> download_results;
    std::uint64_t task_id = 0;
    bool audio_only = false;
    // The start time this job's `try_begin_download` stored: the flag is this job's only
    // while that value is still there.
    std::uint64_t busy_token = 0;
};

// Clears the busy flag when dropped unarmed, but only while the flag still belongs to the
// job that set it (a newer download that took over a stale flag keeps its slot).
class DownloadBusyGuard {
public:
    DownloadBusyGuard(std::shared_ptr<MainLock<bool>> busy, std::shared_ptr<std::atomic<std::uint64_t>> started_at,
                      std::uint64_t token)
        : busy_(std::move(busy)), started_at_(std::move(started_at)), token_(token) {}
    ~DownloadBusyGuard() {
        if (!released) release_busy_flag(*busy_, *started_at_, token_);
    }
    DownloadBusyGuard(const DownloadBusyGuard&) = delete;
    DownloadBusyGuard& operator=(const DownloadBusyGuard&) = delete;

    bool released = false;

    // Sets the flag false and the start time to 0 when the start time still is `token`;
    // true when it did.
    static bool release_busy_flag(MainLock<bool>& busy, std::atomic<std::uint64_t>& started_at, std::uint64_t token);

private:
    std::shared_ptr<MainLock<bool>> busy_;
    std::shared_ptr<std::atomic<std::uint64_t>> started_at_;
    std::uint64_t token_;
};

// The reply of get_download_result for a known task: every field, empty ones as null.
Json download_result_json(const DownloadResult& result);

}  // namespace voxloom::app
