#pragma once
// The parameter files that ship in the engine folder, brought up to date in the models
// root: model_downloader.py's "refresh" copies the engine folder's file over an installed
// one that an earlier version of the program left. It downloads nothing and installs no
// file that is missing (the user may have removed it).
#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct ModelDownloaderState;

namespace fs = std::filesystem;

// Sent to the page when the start-up check replaced a file or could not:
// the "refresh_result" line as the script printed it.
inline constexpr const char* kModelRefreshEvent = "model-refresh-result";

// Runs "refresh KEY" to its end and gives its "refresh_result" line (printed also when a
// file could not be replaced: its `results` then name the errors). Errors: the system's
// text of a failed start, "model_downloader.py printed no refresh_result: {stderr}".
Result<Json> run_model_refresh(const fs::path& engine_dir, const fs::path& script, const std::string& model_key);

// Whether a result replaced a file or failed to replace one.
bool refresh_changed_or_failed(const Json& result);

// The command: "refresh" for `model_key`, "all" when none is given. Fails with
// "找不到 model_downloader.py: {}" when the script is missing.
Result<Json> refresh_model_files(const ModelDownloaderState& state, const std::optional<std::string>& model_key);

}  // namespace voxloom::app
