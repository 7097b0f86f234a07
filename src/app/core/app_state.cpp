/*
 * Builds the shared program state and reads and writes the save path. The constructor seeds
 * save_path from config.json through restored_save_path. set_save_path changes the value in memory
 * first and then stores any value that is not blank, so a failed store still leaves the new value
 * in effect for this run.
 */
#include "app/core/app_state.h"

#include "common/config.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

std::string restored_save_path() {
    auto saved = config::load_save_path();
    if (!saved) return "";
    // The stored path is made valid UTF-8 so that it can be logged and returned as a string.
    std::string path = text::to_valid_utf8(saved->string());
    if (!path.empty()) log::info(log::kAppTarget, "[Voxloom] restored save_path from config: '" + path + "'");
    return path;
}

}  // namespace

AppState::AppState()
    : download_busy(std::make_shared<MainLock<bool>>(false)),
      download_started_at(std::make_shared<std::atomic<std::uint64_t>>(0)),
      download_results(std::make_shared<MainLock<std::map<std::uint64_t, DownloadResult>>>()),
      download_seq(std::make_shared<MainLock<std::uint64_t>>(0)),
      save_path(std::make_shared<MainLock<std::string>>(restored_save_path())),
      translation_child(std::make_shared<MainLock<std::shared_ptr<ChildProcess>>>()) {}

std::string get_save_path(AppState& state) { return *state.save_path->lock(); }

void set_save_path(AppState& state, const std::string& path) {
    log::info(log::kAppTarget, "[Voxloom] set_save_path called with: '" + path + "'");
    *state.save_path->lock() = path;
    if (text::is_blank(path)) return;  // in memory only; config.json keeps what it held

    if (auto stored = config::store_save_path(path); stored.ok())
        log::info(log::kAppTarget, "[Voxloom] save_path persisted to config: '" + path + "'");
    else
        log::warn(log::kAppTarget, "[Voxloom] save_path persist failed: " + stored.error());

    // The lock is taken again: another thread may have changed the value meanwhile.
    if (log::enabled(log::Level::Info)) {
        auto current = state.save_path->lock();
        log::info(log::kAppTarget, "[Voxloom] save_path now: '" + *current + "'");
    }
}

}  // namespace voxloom::app
