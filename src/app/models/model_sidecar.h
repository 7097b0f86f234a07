#pragma once
// One long run of model_downloader.py (a download or a move) followed to its end, every
// line of it reaching the page as an event:
//   PREFIX-event  each standard-output line that is JSON, as parsed (the "complete" line of a
//                 download that did not install everything with the models root's state
//                 added: see add_root_roads)
//   PREFIX-log    {"level": "stderr", "message": LINE} for each standard-error line
//   PREFIX-exit   {"success": BOOL, "code": INT} once the process has ended
//   PREFIX-error  {"message": "启动 Python 失败: ..."} when it cannot be started (no -exit then)
// with PREFIX "model-download" or "model-migrate". The child joins the program's job, so
// it ends with the program.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/process/process.h"

namespace voxloom::app {

class Host;
class DownloadSlot;

namespace fs = std::filesystem;

inline constexpr const char* kDownloadEventPrefix = "model-download";
inline constexpr const char* kMigrateEventPrefix = "model-migrate";

struct SidecarRun {
    fs::path engine_dir;
    fs::path script;
    std::vector<std::string> args;  // after the script: a sub-command and a model key
    std::string event_prefix;
};

// Runs the sidecar on the calling thread until it has ended. A run that holds the download
// slot frees it at its "complete" line (before that line's event) or else at its end
// (before its -exit or -error event, so a page that retries on that event is accepted); a
// run without a slot never touches it. True when a "complete" line was seen.
bool run_sidecar(Host& host, const SidecarRun& run, DownloadSlot* slot);

// The `code` of the -exit event: the exit code, or minus the signal that ended the child;
// nothing when the status could not be read.
std::optional<std::int32_t> exit_event_code(const ExitStatus& status);

}  // namespace voxloom::app
