#pragma once
// The desktop program's managed state, made once at start and handed to every command
// that asks for it, and the two commands that read and set the save path.
//
// Each member is a shared handle to its own lock-guarded value (the download start time
// to its own atomic), so that work outliving a command, such as the download worker
// thread, can keep the members it needs. No lock covers two members.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/main_lock.h"

namespace voxloom {
class ChildProcess;  // common/process/process.h
}

namespace voxloom::app {

// The online media import's record of one download task: empty and not done when the
// task starts; the download worker fills it once at its end (app/online). A done result
// holds either `file_path` or `error`; `file_paths` stands beside `file_path` only, and
// only for two or more files.
struct DownloadResult {
    std::optional<std::string> file_path;
    std::optional<std::vector<std::string>> file_paths;
    std::optional<std::string> error;
    std::optional<std::string> error_code;   // a site class, or "download_no_audio"
    std::optional<std::string> cookie_code;  // "cookie_db_locked" / "cookie_decrypt_failed"
    std::optional<std::string> site_zh;
    std::optional<std::string> site_en;
    bool done = false;
};

struct AppState {
    // Restores the save path from config.json (a saved folder that still exists), with an
    // info line when there is one; every other member starts empty.
    AppState();

    // Whether a download is running.
    std::shared_ptr<MainLock<bool>> download_busy;
    // Start of the running download in seconds since the Unix epoch; 0 for none recorded.
    std::shared_ptr<std::atomic<std::uint64_t>> download_started_at;
    // Download results by task id.
    std::shared_ptr<MainLock<std::map<std::uint64_t, DownloadResult>>> download_results;
    // The last download task id issued (the first is 1).
    std::shared_ptr<MainLock<std::uint64_t>> download_seq;
    // The folder for downloads and exports; empty means not set.
    std::shared_ptr<MainLock<std::string>> save_path;
    // The running translation server, or empty.
    std::shared_ptr<MainLock<std::shared_ptr<ChildProcess>>> translation_child;
};

// The current save path, possibly empty. Never fails.
std::string get_save_path(AppState& state);

// Sets the save path as given (untrimmed, not validated) and, when it is not blank,
// stores it in config.json. A failed store is only logged.
void set_save_path(AppState& state, const std::string& path);

}  // namespace voxloom::app
