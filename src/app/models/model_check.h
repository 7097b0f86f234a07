#pragma once
// check_models: asks model_downloader.py whether one model's files are present and
// intact, and answers its check result (also sent as "model-check-result").
#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

class Host;
struct ModelDownloaderState;

namespace fs = std::filesystem;

inline constexpr const char* kMainModelKey = "x_asr_zh_en";
inline constexpr const char* kModelCheckEvent = "model-check-result";

// How a run of "check KEY" went.
enum class CheckFailure {
    None,        // `result` holds the check result
    NotStarted,  // it could not be started or waited for; `detail` is the system's text
    ExitFailed,  // it ended with another code than 0; `detail` is its standard error whole
    NoJson,      // it ended well but printed no JSON line
};

struct CheckOutcome {
    CheckFailure failure = CheckFailure::None;
    Json result;  // the first JSON line of its output (any JSON value)
    std::string detail;
};

// Runs "check KEY" to its end, outside the program's job.
CheckOutcome run_check_script(const fs::path& engine_dir, const fs::path& script, const std::string& model_key);

// The check result, or one of the texts "启动 sidecar 失败: {}", "sidecar 退出失败: {}" and
// "sidecar 没返回 check_result".
Result<Json> run_model_check(const fs::path& engine_dir, const fs::path& script, const std::string& model_key);

// The command: the key defaults to the main speech model. Fails with "找不到
// model_downloader.py: {}" when the script is missing (no event then); a failed check
// emits an empty object before it fails.
Result<Json> check_models(ModelDownloaderState& state, Host& host, const std::optional<std::string>& model_key);

// "找不到 model_downloader.py: {}" when the state's script is missing.
std::optional<std::string> missing_script_error(const ModelDownloaderState& state);

}  // namespace voxloom::app
