#pragma once
// One connection of voxl serve, from its first byte to its close: the head (within the
// request_head_timeout_ms of voxl_timings(), 30 s), the caller check, "/health", the key,
// the routes, the body of a transcription (within request_body_timeout_ms, 60 s, and a
// minimum rate), exactly one response.
#include <chrono>
#include <functional>
#include <string>

#include "common/process/unique_fd.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_worker.h"

namespace voxl::serve {

// Each write of the response may wait this long, and so may each read of the body within
// the body's deadline.
inline constexpr std::chrono::seconds kIoTimeout{120};

// Answers the connection and closes it. Messages go to standard error. `head_over` is
// called once reading the head has ended, however it ended, and before the connection
// closes.
void serve_connection(voxloom::UniqueFd connection, const ServeSettings& settings, TranscriptionWorker& worker,
                      const std::function<void()>& head_over = {});

// The bodies of "/health" and "/v1/models" (compact JSON, keys in byte order).
std::string health_body(const ServeSettings& settings);
std::string models_body();

}  // namespace voxl::serve
