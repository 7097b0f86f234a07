#pragma once
// What voxl serve is told at start-up and keeps for its whole life.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "voxl/engine/voxl_timings.h"

namespace voxl::serve {

struct ServeSettings {
    std::uint16_t port = 8790;  // on 127.0.0.1
    // The model of requests that name none, and the one "/health" reports.
    std::string default_model = "x_asr_zh_en";
    std::string language = "zh";
    // Bearer key every route but "/health" needs; nothing: no key.
    std::optional<std::string> api_key;
    // Where uploads are saved for the engine (removed after each request).
    std::filesystem::path upload_folder;
    // How long one model check (a run of the model downloader) may take: one that takes
    // longer is ended, and the last "installed" answer found for the model stands for it.
    std::chrono::milliseconds model_check_limit = VoxlTimings{}.model_check_limit_ms;
    // How long an "installed" answer is given without a new check, and any answer to the
    // requests that come after it (they share the check).
    std::chrono::milliseconds installed_answer_kept = VoxlTimings{}.installed_answer_kept_ms;
    std::chrono::milliseconds any_answer_kept = VoxlTimings{}.any_model_answer_kept_ms;
};

}  // namespace voxl::serve
