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
    // How long a request waits for a model check (a run of the model downloader): past it,
    // the last "installed" answer found for the model stands for the check. The check goes
    // on, and its answer is kept for the requests after it, until it has run for
    // model_check_cap; then it is ended.
    std::chrono::milliseconds model_check_limit = VoxlTimings{}.model_check_limit_ms;
    std::chrono::milliseconds model_check_cap = VoxlTimings{}.model_check_cap_ms;
    // How long an "installed" answer is given without a new check, and any answer to the
    // requests that come after it (they share the check).
    std::chrono::milliseconds installed_answer_kept = VoxlTimings{}.installed_answer_kept_ms;
    std::chrono::milliseconds any_answer_kept = VoxlTimings{}.any_model_answer_kept_ms;

    // How a client's pace is judged: only by time the server spent waiting for it. When a
    // newcomer needs a place or body budget, a request that does not keep up with min_rate
    // (bytes a second) once `rate_grace` of its waits is taken off may be made to give its
    // own up (see ConnectionTable); while nobody needs them, any pace will do.
    std::uint64_t min_rate = 64 * 1024;
    std::chrono::milliseconds rate_grace{2'000};
    // What a request's bytes earn (a second of waiting for every `min_rate` bytes) never
    // reaches further ahead than this: a fast start buys no long silence after it.
    std::chrono::milliseconds body_rate_window{10'000};
    // A body that receives nothing for this long ends, with an answer.
    std::chrono::milliseconds body_stall_limit{10'000};
    // An answer whose client takes no byte of it for this long is given up.
    std::chrono::milliseconds answer_stall_limit{10'000};
    // The request bodies held in memory at once, all connections together: two of the
    // largest (512 MiB each). A body beyond it makes room from bodies that fall behind the
    // minimum rate, or is asked to come back later.
    std::uint64_t body_budget_bytes = 2 * 512ull * 1024 * 1024;
    // For tests: a pause before each read of a request, the time a slow server takes.
    std::chrono::milliseconds read_pause{0};
};

}  // namespace voxl::serve
