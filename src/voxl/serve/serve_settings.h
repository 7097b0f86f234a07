#pragma once
// What voxl serve is told at start-up and keeps for its whole life.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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
    // How long one model check of "/health" or "/v1/models" may take; a check that takes
    // longer counts as failed (the model as not installed).
    std::chrono::milliseconds model_check_limit{5'000};
};

}  // namespace voxl::serve
