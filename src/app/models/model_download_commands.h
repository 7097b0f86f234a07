#pragma once
// start_model_download and migrate_models: each starts model_downloader.py on a thread of
// its own and answers at once; the rest reaches the page as the sidecar's events
// (model_sidecar.h). One download at a time; moves are not limited and never end a
// download's claim.
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

class Host;
struct ModelDownloaderState;

inline constexpr const char* kAllModelsKey = "all";

// {"started": true, "model_key": KEY}; fails with "下载已在进行中" while a download runs
// and with "找不到 model_downloader.py: {}" when the script is missing. The key (default
// the main speech model) is passed on as given, the empty text too.
Result<Json> start_model_download(ModelDownloaderState& state, Host& host, const std::optional<std::string>& model_key);

// {"started": true}; fails with "找不到 model_downloader.py: {}". The key defaults to "all".
Result<Json> migrate_models(ModelDownloaderState& state, Host& host, const std::optional<std::string>& model_key);

}  // namespace voxloom::app
