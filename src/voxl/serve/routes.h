#pragma once
// One connection of voxl serve, from its first byte to its close: the head (keeping the
// server waiting at most request_head_timeout_ms of voxl_timings(), 30 s), the caller
// check, "/health", the key, the routes, the body of a transcription (at the pace that
// ServeSettings asks), exactly one response.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/process/unique_fd.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_worker.h"

namespace voxl::serve {

// The whole response is written within this (a client that reads it slower is left with
// what it has read), however steadily its client takes it.
inline constexpr std::chrono::seconds kIoTimeout{120};

// What the connection table hears of a connection: `waiting` each time reading finds the
// socket empty and waits for the client; `progressed` each time bytes of the request
// arrive, with their count (0 for bytes that count for nothing); `reading_over` once reading the request has ended,
// however it ended, and before the connection closes; it answers whether the connection
// was shut down to make room for another (its request is then dropped without an answer).
// Once the answer is written, `lingering` while the connection lingers before it closes,
// and `linger_over` before it closes. `hold_body` as the body's data grows, with its size
// now: whether the body budget lets it hold that much (nothing: no budget); `release_body`
// once it holds none (its body will not be used, or its request has ended).
struct ConnectionHooks {
    std::function<void()> waiting;
    std::function<void(std::size_t bytes)> progressed;
    std::function<bool()> reading_over;
    std::function<void()> lingering;
    std::function<void()> linger_over;
    std::function<bool(std::uint64_t bytes)> hold_body;
    std::function<void()> release_body;
};

// Answers the connection and closes it. Messages go to standard error.
void serve_connection(voxloom::UniqueFd connection, const ServeSettings& settings, TranscriptionWorker& worker,
                      const ConnectionHooks& hooks = {});

// The bodies of "/health" and "/v1/models" (compact JSON, keys in byte order).
std::string health_body(const ServeSettings& settings);
std::string models_body(const ServeSettings& settings);

}  // namespace voxl::serve
