#pragma once
// One connection of voxl serve, from its first byte to its close: the head (within the
// request_head_timeout_ms of voxl_timings(), 30 s), the caller check, "/health", the key, the routes, the body of a
// transcription, exactly one response.
#include <chrono>
#include <string>

#include "common/process/unique_fd.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_worker.h"

namespace voxl::serve {

// Each read of the body, and each write of the response, may wait this long.
inline constexpr std::chrono::seconds kIoTimeout{120};

// Answers the connection and closes it. Messages go to standard error.
void serve_connection(voxloom::UniqueFd connection, const ServeSettings& settings, TranscriptionWorker& worker);

// The bodies of "/health" and "/v1/models" (compact JSON, keys in byte order).
std::string health_body(const ServeSettings& settings);
std::string models_body();

}  // namespace voxl::serve
